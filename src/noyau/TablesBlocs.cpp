#include "noyau/TablesBlocs.hpp"

#include <initializer_list>
#include <limits>

#include "grid/Geometrie.hpp"

namespace noxkrv::codage {
namespace {

// A cell of a block: its offset from the plain's cell along the row (the
// column varies) or along the column (the row varies).
struct Cellule {
    bool LeLongDeLaLigne;
    unsigned Decalage;
};

TFormeBloc Forme(std::initializer_list<Cellule> cellules)
{
    TFormeBloc forme {0, 0};
    unsigned voie = 0;
    for (const Cellule& c : cellules) {
        const std::uint32_t d = c.LeLongDeLaLigne ? (c.Decalage & 15u) : ((c.Decalage * 16u) & 0xFFu);
        const std::uint32_t m = c.LeLongDeLaLigne ? 0x0Fu : 0xF0u;
        forme.Decalages |= d << (8 * voie);
        forme.Masques |= m << (8 * voie);
        ++voie;
    }
    return forme;
}

std::uint64_t InverseDe(std::uint32_t d)
{
    return d == 1 ? 0 : std::numeric_limits<std::uint64_t>::max() / d + 1;
}

// The rows, in the order of TTableBlocs, from the builders' tables of cells:
// kind 0 Croix (b = 1 + x mod 14, d = 1 + y mod 14), 1 DoubleCroix (mod 13),
// 2 Encadre (s = x mod 2, k = y mod 2 with 0 read as 15), 3 DoubleEncadre
// (the offsets drawn from x and y, then s), 4 Suite (s = x mod 2).
TTableBlocs Construire()
{
    TTableBlocs t {};
    unsigned ligne = 0;
    auto genre = [&](unsigned g, std::uint32_t borne1, std::uint32_t borne2, std::uint16_t pas,
                     std::uint8_t longueur) {
        t.Premiere[g] = static_cast<std::uint16_t>(ligne);
        t.Pas[g] = pas;
        t.Borne1[g] = borne1;
        t.Borne2[g] = borne2;
        t.Inverse1[g] = InverseDe(borne1);
        t.Inverse2[g] = InverseDe(borne2);
        t.Longueur[g] = longueur;
    };
    genre(0, 14, 14, 14, 2);
    for (unsigned x = 0; x < 14; ++x)
        for (unsigned y = 0; y < 14; ++y)
            t.Formes[ligne++] = Forme({{true, 1 + x}, {false, 1 + y}});
    genre(1, 13, 13, 13, 4);
    for (unsigned x = 0; x < 13; ++x)
        for (unsigned y = 0; y < 13; ++y)
            t.Formes[ligne++] = Forme({{true, 1 + x}, {true, 2 + x}, {false, 1 + y}, {false, 2 + y}});
    genre(2, 2, 2, 2, 2);
    for (unsigned s = 0; s < 2; ++s)
        for (unsigned y = 0; y < 2; ++y) {
            const unsigned k = y == 0 ? 15 : 1;
            t.Formes[ligne++] = Forme({{s == 1, k}, {s == 1, 16 - k}});
        }
    genre(3, 4, 4, 8, 4);
    for (unsigned x = 0; x < 4; ++x)
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned s = 0; s < 2; ++s) {
                using geometrie::DecalagesEncadre, geometrie::PartenaireDecalage;
                const std::uint8_t p0 = DecalagesEncadre[x], p2 = DecalagesEncadre[y];
                t.Formes[ligne++] = Forme(
                    {{s == 1, p0}, {s == 1, PartenaireDecalage(p0)}, {s == 1, p2}, {s == 1, PartenaireDecalage(p2)}});
            }
    genre(4, 2, 1, 1, 3);
    for (unsigned s = 0; s < 2; ++s)
        t.Formes[ligne++] = Forme({{s == 1, 0}, {s == 1, 1}, {s == 1, 2}});
    return t;
}

} // namespace

const TTableBlocs TableBlocs = Construire();

} // namespace noxkrv::codage
