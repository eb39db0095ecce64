// The hot path of the block decoder, compiled once per kernel inside the
// kernel's namespace (see avx512/Debut.hpp): the five recognisers of
// grid/Geometrie.hpp, tried in their order, with one branch only (two-byte
// block or not). Each recogniser's answer is worked out from the small tables
// of TablesPlage.hpp; the first that accepts is then picked by its index.
//
// A grid view `Grille` gives Positions4(valeurs, positions), the positions
// of four values, Cellule(position) and Evoluer(valeur, position), called
// in that order for each block (Positions4 once, first; Evoluer last, and
// only once the block is recognised).
//
// No #include here: see generique/Codage.hpp.

// The key of one pair (see Paires).
inline unsigned Cle(unsigned a, unsigned b)
{
    return ((b - (a & 0xF0u)) & 0xF0u) | ((b - a) & 0x0Fu);
}

// The position that EstSuite, EstDoubleCroix or EstDoubleEncadre gives, the
// first of them that accepts, for a range whose first two cells are neither
// a Croix nor an Encadre; 256 when none accepts. No branch: each
// recogniser's answer is a bit that says whether it accepts and the
// position it gives.
inline unsigned TroisDerniers(const lecture::TTablesPlage& t, unsigned p0, unsigned p1, unsigned p2, unsigned p3,
                              unsigned f01, std::uint8_t& longueur)
{
    const unsigned f12 = t.Paires[Cle(p1, p2)];
    const unsigned f23 = t.Paires[Cle(p2, p3)];
    const unsigned f02 = t.Paires[Cle(p0, p2)];
    // EstSuite: both pairs steps of 1 along the same row or column; (r0, c0).
    // (x + 12) >> 4 is 1 for x = 4, 8 or 12 and 0 for x = 0.
    const unsigned suite = ((f01 & f12 & (lecture::PasLigne | lecture::PasColonne)) + 12) >> 4;
    // EstDoubleCroix: a row pair then a column pair or the other way round,
    // cells 0 and 2 on different rows and columns; (r0, c2) when r0 = r1,
    // otherwise (r2, c0).
    const unsigned doubleCroix = (((f01 & (f23 >> 4) & (lecture::PasLigne | lecture::PasColonne)) + 12) >> 4) & f02
                                 & lecture::Croix;
    const unsigned r0r1 = (f01 >> 4) & 1u; // MemeLigne
    const unsigned garde = 0x0Fu ^ (0xFFu & (0u - r0r1));
    const unsigned enDoubleCroix = (p0 & garde) | (p2 & ~garde & 0xFFu);
    // EstDoubleEncadre: one row (or one column) and the other axis spread 4
    // about its centre; (r0, centre) when r0 = r1, otherwise (centre, c0).
    const unsigned egales = ((f01 & f12 & f23) >> 4) & 3u; // bit 0: one row, bit 1: one column
    const unsigned decalage = (~egales & 1u) << 2;         // the axis that spreads: columns when one row
    std::uint32_t axe = ((p0 | p1 << 8 | p2 << 16 | p3 << 24) >> decalage) & 0x0F0F0F0Fu;
    axe = (axe | axe >> 4) & 0x00FF00FFu;
    axe = (axe | axe >> 8) & 0xFFFFu;
    const unsigned etalement = t.Etalements[axe];
    const unsigned doubleEncadre = (0b0110u >> egales) & (etalement >> 4) & 1u;
    // Where the centre goes: the column of one row, else the row unless r0 = r1.
    static constexpr std::uint8_t OuCentre[4] = {0xF0, 0x0F, 0x00, 0x0F};
    const unsigned ou = OuCentre[(egales & 1u) | r0r1 << 1];
    const unsigned enDoubleEncadre = (p0 & ~ou & 0xFFu) | ((etalement & 15u) * 0x11u & ou);

    // The first that accepts; bit 3 stands for none.
    const unsigned premier = static_cast<unsigned>(__builtin_ctz(suite | doubleCroix << 1 | doubleEncadre << 2 | 8u));
    static constexpr std::uint8_t Longueurs[4] = {3, 4, 4, 0};
    longueur = Longueurs[premier];
    const std::uint64_t positions = std::uint64_t {p0} | std::uint64_t {enDoubleCroix} << 16
                                    | std::uint64_t {enDoubleEncadre} << 32 | std::uint64_t {256} << 48;
    return static_cast<unsigned>(positions >> (16 * premier)) & 0xFFFFu;
}

// The position of the plain byte of the block whose four range bytes sit
// at `positions`; `longueur` gets the block's length. Raises the phase
// error when no recogniser accepts. One branch, on whether the first two
// cells make a Croix or an Encadre: the two-byte blocks, two in five, need
// nothing more, and the others are worked out without a branch.
inline unsigned PositionDuBloc(const lecture::TTablesPlage& t, const unsigned (&positions)[4], std::uint8_t& longueur)
{
    const unsigned p0 = positions[0], p1 = positions[1], p2 = positions[2], p3 = positions[3];
    const unsigned k01 = Cle(p0, p1);
    const unsigned f01 = t.Paires[k01];
    unsigned position;
    if (f01 & (lecture::Croix | lecture::Encadre)) {
        // EstCroix: (r0, c1); EstEncadre: the middle of the pair. Both
        // from the tables, so that which of the two it is costs no branch.
        const unsigned m = t.MilieuMasque[k01];
        position = ((p0 & ~m) | ((p0 + t.MilieuDecalage[k01]) & m)) & 0xFFu;
        longueur = 2;
    } else {
        position = TroisDerniers(t, p0, p1, p2, p3, f01, longueur);
        if (position > 255) [[unlikely]]
            lecture::ErreurPhase();
    }
    return position;
}

// Recognises the block at the front of four range bytes, steps the grid
// with its plain byte and returns it; `longueur` gets the block's length.
// The four bytes are looked up first, as the literal decoder does (on an
// invalid grid a lookup may fail).
template <class Grille>
inline std::uint8_t DecoderPlage(Grille& grille, const lecture::TTablesPlage& t, const std::uint8_t* plage,
                                 std::uint8_t& longueur)
{
    unsigned positions[4];
    grille.Positions4(plage, positions);
    const unsigned position = PositionDuBloc(t, positions, longueur);
    const std::uint8_t clair = grille.Cellule(position);
    grille.Evoluer(clair, position);
    return clair;
}

// Where a decoder loop stands, as two pointers handed back as counts on
// every way out. Pointers, not counts: with counts and their bases the loop
// had more values to hold than there are registers, and the range's start,
// on the chain from one block to the next, went through memory.
struct CurseursLecture {
    std::size_t& Debut;
    std::size_t& Decodes;
    const std::uint8_t* const octets;
    std::uint8_t* const clairs;
    const std::uint8_t* plage;
    std::uint8_t* sortie;
    ~CurseursLecture()
    {
        Debut = static_cast<std::size_t>(plage - octets);
        Decodes = static_cast<std::size_t>(sortie - clairs);
    }
};

// Decodes the blocks of octets[debut, fin): while four bytes are left, or,
// for the `dernier` part of the stream (four zero bytes must follow `fin`),
// up to its end. `debut` and `decodes` stay true after an error: the plain
// bytes before the failing block are in clairs[0, decodes).
template <class Grille>
inline void DechiffrerMorceau(Grille& grille, const std::uint8_t* octets, std::size_t& debut, std::size_t fin,
                              bool dernier, std::uint8_t* clairs, std::size_t& decodes)
{
    const lecture::TTablesPlage& t = lecture::TablesPlage();
    CurseursLecture c {debut, decodes, octets, clairs, octets + debut, clairs + decodes};
    const std::uint8_t* const bout = octets + fin;
    if (!dernier) {
        // Four bytes or more ahead: every block lies within them.
        while (bout - c.plage >= 4) {
            std::uint8_t longueur = 0;
            *c.sortie++ = DecoderPlage(grille, t, c.plage, longueur);
            c.plage += longueur;
        }
        return;
    }
    while (c.plage < bout) {
        std::uint8_t longueur = 0;
        const std::uint8_t clair = DecoderPlage(grille, t, c.plage, longueur);
        if (longueur > bout - c.plage)
            lecture::ErreurTronque();
        *c.sortie++ = clair;
        c.plage += longueur;
    }
}
