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
#include "decrypt/TrouverJeu.hpp"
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
        affichage.emplace(STDERR_FILENO, arguments.Quoi == cli::Action::Chiffrer ? "Chiffrement" : "Déchiffrement");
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

// trouver: the grid files of the sets that decrypt the file, one a line on
// standard output, so that a script can use them as they are.
int Trouver(const cli::Arguments& arguments)
{
    const std::string& chiffre = arguments.Demande.Entree;
    try {
        const JeuxDuChiffre jeux = TrouverJeux(chiffre, arguments.Dossiers, arguments.Demande.Securise);
        for (const EssaiJeu& ecarte : jeux.Ecartes)
            std::fprintf(stderr, "Écarté : %s : %s\n", ecarte.Grille.c_str(), ecarte.Erreur.c_str());
        for (const std::string& grille : jeux.Ouvrent)
            std::printf("%s\n", grille.c_str());
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "La sortie standard est fermée ou pleine : la réponse n'a pas pu être écrite.\n");
            return Echec;
        }
        const std::size_t essayes = jeux.Ouvrent.size() + jeux.Refuses.size() + jeux.Abimes.size();
        if (jeux.Ouvrent.empty()) {
            if (!jeux.Abimes.empty())
                std::fprintf(stderr, "%s\n", MessageAbime(chiffre, jeux).c_str());
            else if (essayes == 0)
                std::fprintf(stderr, "Aucun jeu de grilles (un fichier .KGL avec ses .KEC et .KPR) n'a pu être essayé.\n");
            else
                std::fprintf(stderr, "Aucun des %zu jeux de grilles essayés ne déchiffre « %s ».\n", essayes,
                             chiffre.c_str());
            return Echec;
        }
        if (!jeux.Certain())
            std::fprintf(stderr, "%s\n", MessageIncertain(jeux).c_str());
        return Reussite;
    } catch (const std::exception& erreur) {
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
    case cli::Action::Trouver:
        return Trouver(arguments);
    default:
        return Executer(arguments);
    }
}
