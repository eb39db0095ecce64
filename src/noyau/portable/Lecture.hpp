// The portable kernel's decoder loop, compiled inside its namespace after
// generique/Lecture.hpp: the same blocks, steps, errors and partial output
// as DechiffrerMorceau, with the four-byte range held as one word, and the
// next range read before the block's step rather than after it. The
// range's start is on the chain from one block to the next; read after the
// step, its load waits behind the step's stores, whose addresses are values
// just loaded. Read before, it waits only for the block's length.
//
// A grid view gives, beyond what DechiffrerMorceau asks, PositionsMot(plage,
// positions): the positions of a word's four bytes, lane i (bits 8i to
// 8i + 7) the range's byte i, looked up in their order.
//
// No #include here: see generique/Codage.hpp.

namespace lecture_mots {

// The four bytes at `octets` as one word, byte i in lane i.
inline std::uint32_t Plage(const std::uint8_t* octets)
{
    std::uint32_t mot;
    std::memcpy(&mot, octets, sizeof mot);
    if constexpr (std::endian::native == std::endian::big)
        mot = __builtin_bswap32(mot);
    return mot;
}

} // namespace lecture_mots

// DechiffrerMorceau (see generique/Lecture.hpp), on the same arguments.
// While eight bytes or more are left, every block and the range after it
// lie within them: no block is cut and the next range can be read at once.
// The last ones, and a part too short to begin with, go through
// DechiffrerMorceau, which knows a stream's end.
template <class Grille>
inline void DechiffrerMorceauParMots(Grille& grille, const std::uint8_t* octets, std::size_t& debut, std::size_t fin,
                                     bool dernier, std::uint8_t* clairs, std::size_t& decodes)
{
    if (fin - debut >= 8) {
        const lecture::TTablesPlage& t = lecture::TablesPlage();
        CurseursLecture c {debut, decodes, octets, clairs, octets + debut, clairs + decodes};
        const std::uint8_t* const bout = octets + fin;
        std::uint32_t plage = lecture_mots::Plage(c.plage);
        do {
            unsigned positions[4];
            grille.PositionsMot(plage, positions);
            std::uint8_t longueur = 0;
            const unsigned position = PositionDuBloc(t, positions, longueur);
            const std::uint8_t clair = grille.Cellule(position);
            plage = lecture_mots::Plage(c.plage + longueur);
            grille.Evoluer(clair, position);
            *c.sortie++ = clair;
            c.plage += longueur;
        } while (bout - c.plage >= 8);
    }
    DechiffrerMorceau(grille, octets, debut, fin, dernier, clairs, decodes);
}
