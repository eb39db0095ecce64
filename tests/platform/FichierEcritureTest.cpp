// The writer's buffer: whatever the sizes of the pieces handed to it (a
// decoder fed from a pipe writes pieces of any size), the file holds them
// all, in order, once committed.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/FichierEcriture.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

TEST(FichierEcritureTest, PiecesOfAnySizeArriveWholeAndInOrder)
{
    const std::vector<std::vector<std::size_t>> cas {
        // Around the 64 KiB buffer: pieces that fit, one that no longer fits
        // behind them, and one larger than the buffer itself.
        {40000, 30000, 100, 65536, 1, 70000, 65535, 3},
        // Past the 8 MiB pieces handed to the disk before the final sync.
        {9u << 20, 3, (8u << 20) - 2, 70000},
    };
    for (const std::vector<std::size_t>& pieces : cas) {
        const std::size_t total = std::accumulate(pieces.begin(), pieces.end(), std::size_t {0});
        std::vector<std::uint8_t> attendu(total);
        for (std::size_t i = 0; i < total; ++i)
            attendu[i] = static_cast<std::uint8_t>(i * 131 + i / 251);

        test::DossierTemporaire dossier;
        const std::string nom = dossier / "sortie.KRV";
        {
            FichierEcriture fichier(nom, Protection::Donnees);
            std::size_t fait = 0;
            for (std::size_t taille : pieces) {
                fichier.Ecrire(attendu.data() + fait, taille);
                fait += taille;
            }
            fichier.Valider();
        }
        EXPECT_EQ(test::LireFichier(nom), attendu) << total << " bytes";
    }
}

} // namespace
} // namespace noxkrv
