// An encryption that fails in the middle of the input: the blocks of the
// bytes before the failing one are written, the failing byte's is not, and
// the error passes on. A grid that lacks a value makes a byte fail.
#include <gtest/gtest.h>

#include <numeric>
#include <sys/mman.h>
#include <unistd.h>

#include "encrypt/KRVChiffre.hpp"
#include "platform/FichierEcriture.hpp"
#include "platform/FichierLecture.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

// A file in memory, closed at the end.
class Memoire {
public:
    Memoire()
        : fd(::memfd_create("chiffre-echec", MFD_CLOEXEC))
    {
    }
    ~Memoire() { ::close(fd); }
    Memoire(const Memoire&) = delete;
    Memoire& operator=(const Memoire&) = delete;

    std::vector<std::uint8_t> Contenu() const
    {
        std::vector<std::uint8_t> octets(64);
        const ssize_t n = ::pread(fd, octets.data(), octets.size(), 0);
        octets.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return octets;
    }

    const int fd;
};

TEST(ChiffreEchecTest, AByteThatFailsEndsTheRunAfterTheBlocksOfTheBytesBeforeIt)
{
    test::SemerGenerateur(7);
    TKRVChiffre moteur;
    // The identity grid with cell 5 holding 6: value 5 is missing. An
    // exchange table that keeps every value in place and records of length
    // 0, so that the grid does not move.
    std::uint8_t cases[256];
    std::iota(cases, cases + 256, 0);
    cases[5] = 6;
    moteur.DefinirCases(cases, 256);
    std::iota(moteur.Echange->Table, moteur.Echange->Table + 256, 0);
    for (TPermutation& r : moteur.Permutations->Liste)
        r = {};

    Memoire entree, sortie;
    const std::uint8_t clair[] = {1, 2, 5, 3};
    ASSERT_EQ(::write(entree.fd, clair, sizeof clair), static_cast<ssize_t>(sizeof clair));
    ASSERT_EQ(::lseek(entree.fd, 0, SEEK_SET), 0);
    {
        FichierLecture source(entree.fd, "clair");
        FichierEcriture destination(sortie.fd, "chiffre");
        EXPECT_EQ(test::MessageDe([&] { moteur.ChiffrerFlux(source, destination); }),
                  "La valeur cherchée n'est pas dans la grille");
        destination.Valider();
    }
    // Two blocks of 2 to 4 bytes, each pointing at the cell of its byte.
    const auto chiffre = sortie.Contenu();
    EXPECT_GE(chiffre.size(), 4u);
    EXPECT_LE(chiffre.size(), 8u);
}

} // namespace
} // namespace noxkrv
