// A long chunk's block draws are made on a second thread. Where no thread
// can be started (a user at the limit of their processes), the draws are
// made on the caller's and the cipher is the same: no error, no other bytes.
#include <gtest/gtest.h>

#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "encrypt/KRVChiffre.hpp"
#include "platform/FichierEcriture.hpp"
#include "platform/FichierLecture.hpp"
#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

// Everything an in-memory file holds.
std::string ContenuDe(int fd)
{
    std::string octets;
    char tampon[65536];
    ssize_t n;
    for (off_t debut = 0; (n = ::pread(fd, tampon, sizeof tampon, debut)) > 0; debut += n)
        octets.append(tampon, static_cast<std::size_t>(n));
    return octets;
}

// The cipher of the input from a generator seeded alike, with the message
// of the run, if any, in front.
std::string Chiffrer(int entree)
{
    test::SemerGenerateur(11);
    TKRVChiffre moteur;
    if (::lseek(entree, 0, SEEK_SET) != 0)
        return "lseek a échoué";
    const int sortie = ::memfd_create("chiffre", MFD_CLOEXEC);
    const std::string erreur = test::MessageDe([&] {
        FichierLecture source(entree, "clair");
        FichierEcriture destination(sortie, "chiffre");
        moteur.ChiffrerFlux(source, destination);
        destination.Valider();
    });
    std::string resultat = erreur + "|" + ContenuDe(sortie);
    ::close(sortie);
    return resultat;
}

TEST(TirageParalleleTest, WithoutASecondThreadTheCipherIsTheSame)
{
    const int entree = ::memfd_create("clair", MFD_CLOEXEC);
    test::SemerGenerateur(3);
    std::string clair(20000, '\0'); // several times the length that takes a thread
    for (char& octet : clair)
        octet = static_cast<char>(Aleatoire(256));
    ASSERT_EQ(::write(entree, clair.data(), clair.size()), static_cast<ssize_t>(clair.size()));

    const std::string avecFil = Chiffrer(entree);
    const std::string sansFil = test::CommeUtilisateur([&] {
        // One process for the user, this one: a thread would be a second.
        const rlimit une {1, 1};
        if (::setrlimit(RLIMIT_NPROC, &une) != 0)
            return std::string("setrlimit a échoué");
        try {
            std::thread([] {}).join();
            return std::string("la limite n'empêche pas les fils");
        } catch (const std::system_error&) {
        }
        return Chiffrer(entree);
    });
    ::close(entree);

    ASSERT_EQ(avecFil.substr(0, 11), "(no error)|");
    ASSERT_GE(avecFil.size(), 11 + 2 * clair.size()); // two to four bytes a plain byte
    EXPECT_EQ(sansFil.size(), avecFil.size()) << sansFil.substr(0, 80);
    EXPECT_TRUE(sansFil == avecFil);
}

} // namespace
} // namespace noxkrv
