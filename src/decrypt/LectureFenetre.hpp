#pragma once
// The hot path of the block decoder, shared by every kernel (see noyau/): the
// five recognisers of TKRVDechiffre, tried in their order, with no branch on
// which one accepts. Each recogniser's answer is worked out from small
// tables made once from the recognisers themselves; the first that accepts
// is then picked by its index.
//
// A grid view `Grille` gives Position(valeur), Cellule(position) and
// Evoluer(valeur, position). Everything here has internal linkage, so that a
// kernel compiled for other instructions keeps its copy to itself.
#include <cstddef>
#include <cstdint>

#include "platform/Exception.hpp"

namespace noxkrv::lecture {

// What a pair of window bytes a, b says, by the key
// ((rb - ra) mod 16) * 16 + ((cb - ca) mod 16): the recognisers look at two
// cells only through these differences, except for the spreads of
// DoubleEncadre (see TTablesFenetre::Etalements).
enum : std::uint8_t {
    Croix = 1,        // rows differ and columns differ
    Encadre = 2,      // one line at distance 2
    PasLigne = 4,     // one row, columns at distance 1
    PasColonne = 8,   // one column, rows at distance 1
    MemeLigne = 16,
    MemeColonne = 32,
};

struct TTablesFenetre {
    std::uint8_t Paires[256];
    // For an Encadre pair: the plain's cell from the first cell, as a lane
    // of CodageBloc does it (position + Decalage under Masque).
    std::uint8_t MilieuDecalage[256], MilieuMasque[256];
    // Etalement of four indices v0..v3 (key v0 + 16 v1 + 256 v2 + 4096 v3):
    // the centre in the low 4 bits, bit 4 set when the spread is 4.
    std::uint8_t Etalements[65536];
};

// Made on the first call, from TKRVDechiffre's own recognisers.
const TTablesFenetre& TablesFenetre();

[[noreturn]] void ErreurPhase();
[[noreturn]] void ErreurTronque();

static inline unsigned Cle(unsigned a, unsigned b)
{
    return (((b & 0xF0u) - (a & 0xF0u)) & 0xF0u) | ((b - a) & 0x0Fu);
}

// Recognises the block at the front of four window bytes, steps the grid
// with its plain byte and returns it; `longueur` gets the block's length.
template <class Grille>
static inline std::uint8_t DecoderFenetre(Grille& grille, const TTablesFenetre& t, const std::uint8_t* fenetre,
                                          std::uint8_t& longueur)
{
    const unsigned p0 = grille.Position(fenetre[0]);
    const unsigned p1 = grille.Position(fenetre[1]);
    const unsigned p2 = grille.Position(fenetre[2]);
    const unsigned p3 = grille.Position(fenetre[3]);
    const unsigned k01 = Cle(p0, p1);
    const unsigned f01 = t.Paires[k01];
    const unsigned f12 = t.Paires[Cle(p1, p2)];
    const unsigned f23 = t.Paires[Cle(p2, p3)];
    const unsigned f02 = t.Paires[Cle(p0, p2)];

    // EstCroix: (r0, c1).
    const unsigned croix = f01 & Croix;
    const unsigned enCroix = (p0 & 0xF0u) | (p1 & 0x0Fu);
    // EstEncadre: the middle of the pair.
    const unsigned encadre = f01 & Encadre;
    const unsigned m = t.MilieuMasque[k01];
    const unsigned auMilieu = (p0 & ~m) | ((p0 + t.MilieuDecalage[k01]) & m);
    // EstSuite: both pairs steps of 1 along the same row or column; (r0, c0).
    const unsigned suite = f01 & f12 & (PasLigne | PasColonne);
    // EstDoubleCroix: a row pair then a column pair or the other way round,
    // cells 0 and 2 on different rows and columns; (r0, c2) when r0 = r1,
    // otherwise (r2, c0).
    const unsigned f23Croise = ((f23 & PasLigne) << 1) | ((f23 & PasColonne) >> 1);
    const unsigned doubleCroix = (f01 & f23Croise & (PasLigne | PasColonne)) && (f02 & Croix);
    const unsigned r0r1 = (f01 & MemeLigne) ? 0xF0u : 0x0Fu;
    const unsigned enDoubleCroix = (p0 & r0r1) | (p2 & (r0r1 ^ 0xFFu));
    // EstDoubleEncadre: one row (or one column) and the other axis spread 4
    // about its centre; (r0, centre) when r0 = r1, otherwise (centre, c0).
    const unsigned commun = f01 & f12 & f23;
    const bool lignesEgales = commun & MemeLigne;
    const bool colonnesEgales = commun & MemeColonne;
    const unsigned decalage = lignesEgales ? 0u : 4u; // the axis that spreads
    const unsigned cle = ((p0 >> decalage) & 15u) | (((p1 >> decalage) & 15u) << 4) | (((p2 >> decalage) & 15u) << 8)
                         | (((p3 >> decalage) & 15u) << 12);
    const unsigned etalement = t.Etalements[cle];
    const unsigned centre = etalement & 15u;
    const bool doubleEncadre = (lignesEgales != colonnesEgales) && (etalement & 16u);
    const unsigned enDoubleEncadre = lignesEgales ? ((p0 & 0xF0u) | centre)
                                                  : ((f01 & MemeLigne) ? p0 : ((centre << 4) | (p0 & 0x0Fu)));

    const unsigned acceptes = (croix != 0) | (encadre != 0) << 1 | (suite != 0) << 2 | unsigned {doubleCroix != 0} << 3
                              | unsigned {doubleEncadre} << 4;
    if (acceptes == 0) [[unlikely]]
        ErreurPhase();
    const unsigned premier = static_cast<unsigned>(__builtin_ctz(acceptes));
    const std::uint8_t positions[5] = {static_cast<std::uint8_t>(enCroix), static_cast<std::uint8_t>(auMilieu),
                                       static_cast<std::uint8_t>(p0), static_cast<std::uint8_t>(enDoubleCroix),
                                       static_cast<std::uint8_t>(enDoubleEncadre)};
    static constexpr std::uint8_t Longueurs[5] = {2, 2, 3, 4, 4};
    const unsigned position = positions[premier];
    longueur = Longueurs[premier];
    const std::uint8_t clair = grille.Cellule(position);
    grille.Evoluer(clair, position);
    return clair;
}

// Decodes the blocks of octets[debut, fin): while four bytes are left, or,
// for the `dernier` part of the stream (four zero bytes must follow `fin`),
// up to its end. `debut` and `decodes` stay true after an error: the plain
// bytes before the failing block are in clairs[0, decodes).
template <class Grille>
static inline void DechiffrerMorceau(Grille& grille, const std::uint8_t* octets, std::size_t& debut, std::size_t fin,
                                     bool dernier, std::uint8_t* clairs, std::size_t& decodes)
{
    const TTablesFenetre& t = TablesFenetre();
    const std::size_t reserve = dernier ? 1 : 4;
    while (fin - debut >= reserve) {
        std::uint8_t longueur = 0;
        const std::uint8_t clair = DecoderFenetre(grille, t, octets + debut, longueur);
        if (longueur > fin - debut) [[unlikely]]
            ErreurTronque();
        clairs[decodes++] = clair;
        debut += longueur;
    }
}

} // namespace noxkrv::lecture
