#include "grid/Geometrie.hpp"

#include <algorithm>

namespace noxkrv::geometrie {
namespace {

// The index between two indices at distance 2 on a line.
std::uint8_t Milieu(std::uint8_t a, std::uint8_t b)
{
    if (b == ((a + 2) & 15))
        return static_cast<std::uint8_t>((a + 1) & 15);
    return static_cast<std::uint8_t>((b + 1) & 15);
}

} // namespace

std::uint8_t Distance(std::uint8_t a, std::uint8_t b)
{
    // min(|a - b|, 16 - |a - b|), by the difference modulo 16.
    static constexpr std::uint8_t ParEcart[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1};
    return ParEcart[(a - b) & 15];
}

std::uint8_t Etalement(TCoordonnees co, TAxe axe, std::uint8_t& centre)
{
    // A copy rather than a pointer into `co`, so that the coordinates of the
    // hot path can stay in registers.
    std::uint8_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = axe == TAxe::Lignes ? co.Lignes[i] : co.Colonnes[i];
    unsigned somme = 0;
    unsigned sousDouze = 0;
    for (int i = 0; i < 4; ++i) {
        somme += v[i];
        sousDouze += v[i] < 12;
    }
    const auto [plusPetit, plusGrand] = std::minmax({v[0], v[1], v[2], v[3]});
    if (plusPetit <= 1 && plusGrand >= 14) // the values straddle the wrap from 15 to 0
        somme += 16 * sousDouze;
    centre = static_cast<std::uint8_t>((somme / 4) % 16);

    std::uint8_t d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = Distance(centre, v[i]);
    std::uint8_t premier = 0;
    int indicePremier = -1;
    for (int i = 0; i < 4; ++i)
        if (d[i] > premier) {
            premier = d[i];
            indicePremier = i;
        }
    std::uint8_t second = 0;
    for (int i = 0; i < 4; ++i)
        if (i != indicePremier)
            second = std::max(second, d[i]);
    return static_cast<std::uint8_t>(premier + second);
}

bool EstCroix(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    if (r[0] == r[1] || c[0] == c[1])
        return false;
    ligne = r[0];
    colonne = c[1];
    return true;
}

bool EstEncadre(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    if (r[0] == r[1] && Distance(c[0], c[1]) == 2) {
        ligne = r[0];
        colonne = Milieu(c[0], c[1]);
        return true;
    }
    if (c[0] == c[1] && Distance(r[0], r[1]) == 2) {
        ligne = Milieu(r[0], r[1]);
        colonne = c[0];
        return true;
    }
    return false;
}

bool EstSuite(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    const bool surLaLigne = r[0] == r[1] && r[1] == r[2] && Distance(c[0], c[1]) == 1 && Distance(c[1], c[2]) == 1;
    const bool surLaColonne = c[0] == c[1] && c[1] == c[2] && Distance(r[0], r[1]) == 1 && Distance(r[1], r[2]) == 1;
    if (!surLaLigne && !surLaColonne)
        return false;
    ligne = r[0];
    colonne = c[0];
    return true;
}

bool EstDoubleCroix(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    const bool ligneDAbord = r[0] == r[1] && c[2] == c[3] && Distance(c[0], c[1]) == 1 && Distance(r[2], r[3]) == 1;
    const bool colonneDAbord = c[0] == c[1] && r[2] == r[3] && Distance(r[0], r[1]) == 1 && Distance(c[2], c[3]) == 1;
    if (!(ligneDAbord || colonneDAbord) || c[0] == c[2] || r[0] == r[2])
        return false;
    if (r[0] == r[1]) {
        ligne = r[0];
        colonne = c[2];
    } else {
        ligne = r[2];
        colonne = c[0];
    }
    return true;
}

bool EstDoubleEncadre(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    // A spread of 0 means four equal values, so only the other axis needs its
    // spread and centre; when all four cells are one cell neither spread is 4.
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    const bool lignesEgales = r[0] == r[1] && r[1] == r[2] && r[2] == r[3];
    const bool colonnesEgales = c[0] == c[1] && c[1] == c[2] && c[2] == c[3];
    if (lignesEgales == colonnesEgales)
        return false;
    std::uint8_t centre = 0;
    if (Etalement(co, lignesEgales ? TAxe::Colonnes : TAxe::Lignes, centre) != 4)
        return false;
    // The answer is chosen by r0 = r1, as written, even where the rows are
    // not all equal: the centre of four equal columns is that column.
    if (r[0] == r[1]) {
        ligne = r[0];
        colonne = lignesEgales ? centre : c[0];
    } else {
        ligne = centre;
        colonne = c[0];
    }
    return true;
}

} // namespace noxkrv::geometrie
