#include "noyau/TablesPlage.hpp"

#include <memory>

#include "grid/Geometrie.hpp"
#include "platform/Exception.hpp"

namespace noxkrv::lecture {
namespace {

// Two cells, the first at row 0, column 0, the second at the key's
// differences: the recognisers of two cells only compare rows and columns
// and measure distances, modulo 16, so their answer moves with the cells.
TCoordonnees Paire(unsigned cle)
{
    TCoordonnees co {};
    co.Lignes[1] = static_cast<std::uint8_t>(cle >> 4);
    co.Colonnes[1] = static_cast<std::uint8_t>(cle & 15u);
    return co;
}

std::unique_ptr<TTablesPlage> Construire()
{
    auto t = std::make_unique<TTablesPlage>();
    for (unsigned cle = 0; cle < 256; ++cle) {
        const std::uint8_t dl = static_cast<std::uint8_t>(cle >> 4);
        const std::uint8_t dc = static_cast<std::uint8_t>(cle & 15u);
        const TCoordonnees co = Paire(cle);
        std::uint8_t ligne = 0, colonne = 0;
        unsigned drapeaux = 0;
        if (geometrie::EstCroix(co, ligne, colonne)) {
            drapeaux |= Croix;
            // (r0, c1): the first cell's row, so only the column moves.
            t->MilieuDecalage[cle] = colonne;
            t->MilieuMasque[cle] = 0x0Fu;
        }
        if (geometrie::EstEncadre(co, ligne, colonne)) {
            drapeaux |= Encadre;
            // One of the two is 0: the middle lies on the pair's line.
            t->MilieuDecalage[cle] = static_cast<std::uint8_t>(ligne == 0 ? colonne : ligne * 16u);
            t->MilieuMasque[cle] = ligne == 0 ? 0x0Fu : 0xF0u;
        }
        if (dl == 0 && geometrie::Distance(0, dc) == 1)
            drapeaux |= PasLigne | PasLigneCroise;
        if (dc == 0 && geometrie::Distance(0, dl) == 1)
            drapeaux |= PasColonne | PasColonneCroise;
        if (dl == 0)
            drapeaux |= MemeLigne;
        if (dc == 0)
            drapeaux |= MemeColonne;
        t->Paires[cle] = static_cast<std::uint8_t>(drapeaux);
    }
    for (unsigned cle = 0; cle < 65536; ++cle) {
        TCoordonnees co {};
        for (int i = 0; i < 4; ++i)
            co.Colonnes[i] = static_cast<std::uint8_t>((cle >> (4 * i)) & 15u);
        std::uint8_t centre = 0;
        const bool quatre = geometrie::Etalement(co, TAxe::Colonnes, centre) == 4;
        t->Etalements[cle] = static_cast<std::uint8_t>((centre & 15u) | (quatre ? 16u : 0u));
    }
    return t;
}

} // namespace

const TTablesPlage& TablesPlage()
{
    static const std::unique_ptr<TTablesPlage> tables = Construire();
    return *tables;
}

void ErreurPhase()
{
    throw Exception("Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue");
}

void ErreurTronque()
{
    throw Exception("Le fichier chiffré est tronqué : son dernier bloc est incomplet");
}

} // namespace noxkrv::lecture
