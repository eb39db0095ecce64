// noxkrv: the command line over the same run procedures as the two windows.
// Data goes to standard output only; every message goes to standard error.
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <unistd.h>

#include "cli/AffichageProgression.hpp"
#include "cli/Aide.hpp"
#include "cli/Arguments.hpp"
#include "decrypt/ExecutionDechiffrement.hpp"
#include "encrypt/ExecutionChiffrement.hpp"

using namespace noxkrv;

namespace {

constexpr int Reussite = 0;
constexpr int Echec = 1;
constexpr int ErreurUsage = 2;

int Executer(const cli::Arguments& arguments)
{
    DemandeExecution demande = arguments.Demande;
    // Progress is for a person watching a terminal, never for a log.
    std::optional<cli::AffichageProgression> affichage;
    if (::isatty(STDERR_FILENO)) {
        affichage.emplace(STDERR_FILENO);
        demande.SurProgression = affichage->Rappel();
    }
    try {
        const std::int32_t ms = arguments.Quoi == cli::Action::Chiffrer ? ExecuterChiffrement(demande)
                                                                          : ExecuterDechiffrement(demande);
        affichage.reset();
        std::fprintf(stderr, "%s\n", MessageTermine(ms).c_str());
        return Reussite;
    } catch (const std::exception& erreur) {
        affichage.reset();
        std::fprintf(stderr, "%s\n", erreur.what());
        return Echec;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe must fail the run with a message, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);

    const cli::Arguments arguments = cli::LireArguments(argc, argv, ::isatty(STDOUT_FILENO));
    switch (arguments.Quoi) {
    case cli::Action::Aide:
        std::fputs(cli::UsageComplet, stdout);
        return Reussite;
    case cli::Action::Version:
        std::printf("noxkrv %s\n", NOXKRV_VERSION);
        return Reussite;
    case cli::Action::ErreurUsage:
        std::fprintf(stderr, "noxkrv : %s\n%s", arguments.Probleme.c_str(), cli::UsageCourt);
        return ErreurUsage;
    default:
        return Executer(arguments);
    }
}
