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
    PasColonneCroise = 64, // PasColonne and PasLigne again, each in the other's
    PasLigneCroise = 128,  // place four bits up (see EstDoubleCroix)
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

// The keys of the pairs (0, 1), (1, 2), (2, 3) and (0, 2) at once, one per
// byte: rows and columns subtracted lane by lane, modulo 16, with no borrow
// from one lane into the next.
static inline std::uint32_t Cles(std::uint32_t p, std::uint32_t q)
{
    constexpr std::uint32_t Hauts = 0xF0F0F0F0u, Bas = 0x0F0F0F0Fu, Signes = 0x80808080u;
    const std::uint32_t qh = q & Hauts, ph = p & Hauts;
    const std::uint32_t lignes = ((qh | Signes) - (ph & ~Signes)) ^ ((qh ^ ~ph) & Signes);
    const std::uint32_t colonnes = ((q & Bas) | 0x10101010u) - (p & Bas);
    return (lignes & Hauts) | (colonnes & Bas);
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
    const std::uint32_t cles = Cles(p0 | p1 << 8 | p2 << 16 | p0 << 24, p1 | p2 << 8 | p3 << 16 | p2 << 24);
    const unsigned k01 = cles & 0xFFu;
    const unsigned f01 = t.Paires[k01];
    const unsigned f12 = t.Paires[(cles >> 8) & 0xFFu];
    const unsigned f23 = t.Paires[(cles >> 16) & 0xFFu];
    const unsigned f02 = t.Paires[cles >> 24];

    // Each recogniser's answer, computed without a branch: a bit that says
    // whether it accepts, and the position it gives.
    // EstCroix: (r0, c1).
    const unsigned croix = f01 & Croix;
    const unsigned enCroix = (p0 & 0xF0u) | (p1 & 0x0Fu);
    // EstEncadre: the middle of the pair.
    const unsigned encadre = f01 & Encadre;
    const unsigned m = t.MilieuMasque[k01];
    const unsigned auMilieu = (p0 & ~m) | ((p0 + t.MilieuDecalage[k01]) & m);
    // EstSuite: both pairs steps of 1 along the same row or column; (r0, c0).
    // (x + 12) >> 4 is 1 for x = 4, 8 or 12 and 0 for x = 0.
    const unsigned suite = ((f01 & f12 & (PasLigne | PasColonne)) + 12) >> 4;
    // EstDoubleCroix: a row pair then a column pair or the other way round,
    // cells 0 and 2 on different rows and columns; (r0, c2) when r0 = r1,
    // otherwise (r2, c0).
    const unsigned doubleCroix = (((f01 & (f23 >> 4) & (PasLigne | PasColonne)) + 12) >> 4) & f02 & Croix;
    const unsigned r0r1 = (f01 >> 4) & 1u; // MemeLigne
    const unsigned garde = 0x0Fu ^ (0xFFu & (0u - r0r1));
    const unsigned enDoubleCroix = (p0 & garde) | (p2 & ~garde & 0xFFu);
    // EstDoubleEncadre: one row (or one column) and the other axis spread 4
    // about its centre; (r0, centre) when r0 = r1, otherwise (centre, c0).
    const unsigned egales = ((f01 & f12 & f23) >> 4) & 3u; // bit 0: one row, bit 1: one column
    const unsigned decalage = (~egales & 1u) << 2;        // the axis that spreads: columns when one row
    std::uint32_t axe = ((p0 | p1 << 8 | p2 << 16 | p3 << 24) >> decalage) & 0x0F0F0F0Fu;
    axe = (axe | axe >> 4) & 0x00FF00FFu;
    axe = (axe | axe >> 8) & 0xFFFFu;
    const unsigned etalement = t.Etalements[axe];
    const unsigned doubleEncadre = (0b0110u >> egales) & (etalement >> 4) & 1u;
    // Where the centre goes: the column of one row, else the row unless r0 = r1.
    static constexpr std::uint8_t OuCentre[4] = {0xF0, 0x0F, 0x00, 0x0F};
    const unsigned ou = OuCentre[(egales & 1u) | r0r1 << 1];
    const unsigned enDoubleEncadre = (p0 & ~ou) | ((etalement & 15u) * 0x11u & ou);

    const unsigned acceptes = croix | encadre | suite << 2 | doubleCroix << 3 | doubleEncadre << 4;
    if (acceptes == 0) [[unlikely]]
        ErreurPhase();
    const unsigned premier = static_cast<unsigned>(__builtin_ctz(acceptes));
    const std::uint64_t positions = (enCroix & 0xFFu) | (auMilieu & 0xFFu) << 8 | std::uint64_t {p0} << 16
                                    | std::uint64_t {enDoubleCroix} << 24 | std::uint64_t {enDoubleEncadre & 0xFFu} << 32;
    static constexpr std::uint8_t Longueurs[5] = {2, 2, 3, 4, 4};
    const unsigned position = static_cast<unsigned>(positions >> (8 * premier)) & 0xFFu;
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
    // Counters in registers, handed back on every way out.
    struct Compteurs {
        std::size_t& Debut;
        std::size_t& Decodes;
        std::size_t debut, decodes;
        ~Compteurs()
        {
            Debut = debut;
            Decodes = decodes;
        }
    } n {debut, decodes, debut, decodes};
    while (fin - n.debut >= reserve) {
        std::uint8_t longueur = 0;
        const std::uint8_t clair = DecoderFenetre(grille, t, octets + n.debut, longueur);
        if (longueur > fin - n.debut) [[unlikely]]
            ErreurTronque();
        clairs[n.decodes++] = clair;
        n.debut += longueur;
    }
}

} // namespace noxkrv::lecture
