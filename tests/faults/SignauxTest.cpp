// A signal that ends the program, sent while a run commits its files, takes
// effect only once the commit is done: every name then holds a whole file,
// the new one. The kernel gives a signal sent to the process to any thread
// that does not block it, so the test's run has a second thread, as the
// encoder's drawing thread and a window's workers are. The run is held in
// the middle of its commit until the signals have been sent.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "decrypt/KRVDechiffre.hpp"
#include "platform/FichierEcriture.hpp"
#include "platform/Signaux.hpp"
#include "random/KRVTools.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "support/Enfant.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

using namespace std::chrono_literals;

struct CasSignaux {
    const char* Nom;
    bool CommeUneFenetre;     // every signal ends a window; the command line's rule otherwise
    std::vector<int> Signaux; // sent in this order while the commit is held
    int Fin;                  // the signal that ends the process
};

void PrintTo(const CasSignaux& cas, std::ostream* flux)
{
    *flux << cas.Nom;
}

// The command line's rule: the first SIGINT, SIGTERM or SIGHUP asks the run
// to stop, a second one or SIGQUIT ends the process.
std::atomic<int> demande {0};

bool CommeLaLigneDeCommande(int signal)
{
    int aucune = 0;
    return signal == SIGQUIT || !demande.compare_exchange_strong(aucune, signal);
}

int versParent = -1, depuisParent = -1;

// At the commit's first step: tells the parent, then waits for its word.
void Tenir()
{
    static bool tenu = false;
    if (std::exchange(tenu, true))
        return;
    char octet = 'c';
    if (::write(versParent, &octet, 1) != 1 || ::read(depuisParent, &octet, 1) != 1)
        test::FinirEnfant(7);
}

#ifdef NOXKRV_SOUS_EMULATEUR
constexpr bool SousEmulateur = true;
#else
constexpr bool SousEmulateur = false;
#endif

class SignauxTest : public ::testing::TestWithParam<CasSignaux> {};

TEST_P(SignauxTest, ASignalDuringTheCommitEndsTheProcessOnlyOnceTheCommitIsDone)
{
    const CasSignaux& cas = GetParam();
    // qemu-user ends a process on a signal that dumps core by stopping its
    // other threads, then sending the signal to the whole process: the
    // facility's thread, waiting for that very signal, takes it, and the
    // emulator waits for ever. On a kernel, raise() sends the signal to the
    // calling thread alone, which ends the process at once.
    if (SousEmulateur && cas.Fin == SIGQUIT)
        GTEST_SKIP() << "qemu-user cannot end a process on SIGQUIT while a thread waits for it";
    test::DossierTemporaire dossier;
    const std::string D = dossier.Chemin();
    test::SemerGenerateur(5);
    std::vector<std::uint8_t> clair(3000);
    for (auto& o : clair)
        o = Aleatoire(256);
    test::EcrireFichier(D + "one.txt", clair);
    test::EcrireFichier(D + "one.KRV", {'a', 'n', 'c', 'i', 'e', 'n'});

    int aller[2], retour[2];
    ASSERT_EQ(::pipe(aller), 0);
    ASSERT_EQ(::pipe(retour), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit sansCoeur {0, 0}; // SIGQUIT's default action leaves no core file here
        ::setrlimit(RLIMIT_CORE, &sansCoeur);
        ::alarm(60);
        versParent = retour[1];
        depuisParent = aller[0];
        InstallerSignaux(cas.CommeUneFenetre ? SurSignal() : SurSignal(CommeLaLigneDeCommande));
        // A thread that takes every signal it does not block.
        std::thread([] {
            for (;;)
                ::pause();
        }).detach();
        AvantChaqueEtape = Tenir;
        try {
            DemandeExecution d;
            d.Entree = D + "one.txt";
            d.Sortie = D + "one.KRV";
            ExecuterChiffrement(d);
        } catch (...) {
            test::FinirEnfant(1);
        }
        test::FinirEnfant(0);
    }
    ::close(aller[0]);
    ::close(retour[1]);
    char octet = 0;
    ASSERT_EQ(::read(retour[0], &octet, 1), 1) << "the run never reached its commit";
    for (int signal : cas.Signaux) {
        ::kill(pid, signal);
        std::this_thread::sleep_for(50ms);
    }
    // Long enough for a signal to have ended a process that did not hold it.
    std::this_thread::sleep_for(300ms);
    int etat = 0;
    EXPECT_EQ(::waitpid(pid, &etat, WNOHANG), 0) << "ended mid-commit";
    ASSERT_EQ(::write(aller[1], "v", 1), 1);
    ::close(aller[1]);
    ::close(retour[0]);
    ASSERT_EQ(::waitpid(pid, &etat, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == cas.Fin) << etat;

    // The commit is whole: the new cipher file under its name, decrypted by
    // the DEBUT set; the old one kept under its numbered name.
    EXPECT_EQ(test::LireFichier(D + "one.~1~.KRV"), (std::vector<std::uint8_t> {'a', 'n', 'c', 'i', 'e', 'n'}));
    TKRVDechiffre moteur;
    moteur.Charger(D, "DEBUT");
    moteur.DechiffrerFichier(D + "one.KRV", D + "rendu.TXT");
    EXPECT_EQ(test::LireFichier(D + "rendu.TXT"), clair);
    TKRVDechiffre fin;
    EXPECT_NO_THROW(fin.Charger(D, "FIN-CHIFFRE"));
}

INSTANTIATE_TEST_SUITE_P(Fautes, SignauxTest,
                         ::testing::Values(CasSignaux {"Quitter", false, {SIGQUIT}, SIGQUIT},
                                           CasSignaux {"DeuxiemeCtrlC", false, {SIGINT, SIGINT}, SIGINT},
                                           CasSignaux {"RaccrocherPuisTerminer", false, {SIGHUP, SIGTERM}, SIGTERM},
                                           CasSignaux {"TerminerUneFenetre", true, {SIGTERM}, SIGTERM}),
                         [](const auto& p) { return std::string(p.param.Nom); });

// Without the facility (a library's caller that did not install it), the
// section holds the signals on its own thread, and the one that came
// meanwhile ends the process when the section ends.
TEST(SignauxTest, WithoutTheFacilityASectionHoldsTheSignalsOnItsOwnThread)
{
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(60);
        {
            const SectionSansSignal section;
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(100ms);
            // Reached only while the signal waits.
            if (!SignauxInstalles() && ::write(tube[1], "s", 1) != 1)
                test::FinirEnfant(2);
        }
        test::FinirEnfant(0);
    }
    ::close(tube[1]);
    char octet = 0;
    EXPECT_EQ(::read(tube[0], &octet, 1), 1) << "ended inside the section";
    ::close(tube[0]);
    int etat = 0;
    ASSERT_EQ(::waitpid(pid, &etat, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == SIGTERM) << etat;
}

} // namespace
} // namespace noxkrv
