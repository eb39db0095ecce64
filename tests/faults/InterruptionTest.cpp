// A run killed mid-file (SIGKILL: no handler, no clean-up of its own) must
// cost the user nothing: the input and the grid set it started from stay
// byte for byte, and nothing partial appears under the destination's name;
// a destination that existed keeps its old content, and no temporary is left.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "faults/Instantane.hpp"
#include "grid/KRVGrille.hpp"
#include "random/KRVTools.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Programme.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Bytes the process has written so far. The destination's temporary has no
// name while it is written, so the process's own count is what tells.
std::uintmax_t OctetsEcrits(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string cle;
    std::uintmax_t valeur = 0;
    while (io >> cle >> valeur)
        if (cle == "wchar:")
            return valeur;
    return 0;
}

// Starts the run, waits until it has written `avant` bytes of its
// destination, then kills it. False when the run ended first.
bool TuerEnCours(std::vector<std::string> arguments, const std::string& dossier, std::uintmax_t avant)
{
    arguments.insert(arguments.begin(), NOXKRV_BINAIRE);
    const pid_t pid = test::LancerProgramme(arguments, dossier);
    const auto limite = std::chrono::steady_clock::now() + 60s;
    int etat = 0;
    while (OctetsEcrits(pid) < avant) {
        if (::waitpid(pid, &etat, WNOHANG) == pid || std::chrono::steady_clock::now() > limite) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &etat, 0);
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &etat, 0);
    return WIFSIGNALED(etat) && WTERMSIG(etat) == SIGKILL;
}

class InterruptionTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(InterruptionTest, KilledMidFileLeavesEveryFileAsItWas)
{
    const auto [chiffrer, destinationExistante] = GetParam();
    test::DossierTemporaire dossier;
    const std::string D = dossier.Chemin();
    test::SemerGenerateur(11);
    TKRVGrille jeu;
    jeu.Sauver(D, "jeu");

    std::string entree, destination;
    if (chiffrer) {
        // 256 MiB that take no room: a sparse file reads as zeros.
        entree = "gros.txt";
        test::EcrireFichier(D + entree, {});
        fs::resize_file(D + entree, 256u << 20);
        destination = "gros.KRV";
    } else {
        std::vector<std::uint8_t> clair(8u << 20);
        for (auto& o : clair)
            o = Aleatoire(256);
        test::EcrireFichier(D + "source.txt", clair);
        DemandeExecution demande;
        demande.Entree = D + "source.txt";
        demande.Sortie = D + "gros.KRV";
        demande.Grille = D + "jeu.KGL";
        ExecuterChiffrement(demande);
        fs::remove(D + "source.txt");
        entree = "gros.KRV";
        destination = "gros.TXT";
    }
    if (destinationExistante)
        test::EcrireFichier(D + destination, {'a', 'n', 'c', 'i', 'e', 'n'});
    const test::Instantane avant = test::Photographier(D);

    ASSERT_TRUE(
        TuerEnCours({chiffrer ? "chiffrer" : "dechiffrer", entree, "-o", destination, "-g", "jeu.KGL"}, D, 256u << 10))
        << "the run ended before it could be killed";
    EXPECT_EQ(test::Photographier(D), avant) << "not even a temporary is left";
}

INSTANTIATE_TEST_SUITE_P(Fautes, InterruptionTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& parametres) {
                             return std::string(std::get<0>(parametres.param) ? "Chiffrement" : "Dechiffrement")
                                    + (std::get<1>(parametres.param) ? "SurUnFichierExistant"
                                                                     : "VersUnNouveauFichier");
                         });

} // namespace
} // namespace noxkrv
