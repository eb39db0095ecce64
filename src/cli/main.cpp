// noxkrv: the command line over the same run procedures as the two windows.
// Data goes to standard output only; every message goes to standard error.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "cli/AffichageInventaire.hpp"
#include "cli/AffichageProgression.hpp"
#include "cli/Aide.hpp"
#include "cli/Arguments.hpp"
#include "platform/Exception.hpp"
#include "platform/Signaux.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "run/TrouverJeu.hpp"

using namespace noxkrv;

namespace {

constexpr int Reussite = 0;
constexpr int Echec = 1;
constexpr int ErreurUsage = 2;

// The signal that asked the run to stop (SIGINT, SIGTERM, SIGHUP), 0 before.
std::atomic<int> interruption {0};

// A run stops at its next step and undoes what it wrote. A second signal,
// or SIGQUIT, ends the process (a run waiting on a pipe that never writes),
// leaving nothing named behind. Either way a commit under way finishes
// first (see SectionSansSignal).
bool Interrompre(int signal)
{
    int aucune = 0;
    return signal == SIGQUIT || !interruption.compare_exchange_strong(aucune, signal);
}

int Executer(const cli::Arguments& arguments)
{
    DemandeExecution demande = arguments.Demande;
    // Progress is for a person watching a terminal, never for a log.
    std::optional<cli::AffichageProgression> affichage;
    Progression montrer;
    if (::isatty(STDERR_FILENO)) {
        affichage.emplace(STDERR_FILENO, arguments.Quoi == cli::Action::Chiffrer ? "Chiffrement" : "Déchiffrement");
        montrer = affichage->Rappel();
    }
    demande.SurProgression = [&montrer](std::uint64_t fait, std::uint64_t total) {
        if (interruption != 0)
            throw EOperationAnnulee();
        if (montrer)
            montrer(fait, total);
    };
    demande.SurNote = [&affichage](const std::string& note) {
        if (affichage)
            affichage->Effacer();
        std::fprintf(stderr, "%s\n", note.c_str());
    };
    demande.SurAttente = demande.SurNote;
    try {
        const std::int32_t ms = arguments.Quoi == cli::Action::Chiffrer ? ExecuterChiffrement(demande)
                                                                        : ExecuterDechiffrement(demande);
        affichage.reset();
        std::fprintf(stderr, "%s\n", MessageTermine(ms).c_str());
        return Reussite;
    } catch (const std::exception& erreur) {
        affichage.reset();
        std::fprintf(stderr, "%s\n", erreur.what());
        return interruption != 0 ? 128 + interruption.load() : Echec;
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
                std::fprintf(stderr,
                             "Aucun jeu de grilles (un fichier .KGL avec ses .KEC et .KPR) n'a pu être essayé.\n");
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

// A standard stream that the caller closed (">&-") is opened on /dev/null,
// so that no file the run opens takes its number; whether standard output
// was closed is what the answer tells.
bool ReserverFluxStandard()
{
    const bool sortieFermee = ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
    for (int flux : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(flux, F_GETFD) == -1) {
            const int nul = ::open("/dev/null", O_RDWR);
            if (nul >= 0 && nul != flux) {
                ::dup2(nul, flux);
                ::close(nul);
            }
        }
    return sortieFermee;
}

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe must fail the run with a message, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    const bool sortieFermee = ReserverFluxStandard();

    const cli::Arguments arguments = cli::LireArguments(argc, argv, ::isatty(STDOUT_FILENO));
    switch (arguments.Quoi) {
    case cli::Action::Aide: std::fputs(cli::UsageComplet, stdout); return Reussite;
    case cli::Action::Version: std::printf("noxkrv %s\n", NOXKRV_VERSION); return Reussite;
    case cli::Action::ErreurUsage:
        std::fprintf(stderr, "noxkrv : %s\n%s", arguments.Probleme.c_str(), cli::UsageCourt);
        return ErreurUsage;
    default:
        // trouver and inventaire answer on standard output, as a run with
        // -o - writes there.
        const bool ecritSurSortie = arguments.Quoi == cli::Action::Trouver || arguments.Quoi == cli::Action::Inventaire
                                    || arguments.Demande.SortieStandard;
        if (sortieFermee && ecritSurSortie) {
            std::fprintf(stderr, "Impossible d'écrire sur la sortie standard : elle est fermée.\n");
            return Echec;
        }
        // Before any thread: the encoder's drawing thread must inherit the
        // mask that keeps signals out of it. A search writes nothing and
        // simply ends on a signal.
        if (arguments.Quoi == cli::Action::Inventaire) {
            InstallerSignaux();
            return cli::AfficherInventaire(arguments.Dossiers[0], arguments.Demande.Securise);
        }
        if (arguments.Quoi == cli::Action::Trouver) {
            InstallerSignaux();
            return Trouver(arguments);
        }
        InstallerSignaux(Interrompre);
        return Executer(arguments);
    }
}
