// The hot path of the block encoder, compiled once per kernel inside the
// kernel's namespace (see avx512/Debut.hpp): the same draws, in the same
// order, and the same cells as the five builders of TKRVChiffre, the cells
// with no branch on the drawn kind. A block is a row of the table of blocks
// (TablesBlocs.hpp), then a few additions on the plain byte's position.
//
// A grid view `Grille` lends what it holds in registers as a value of type
// Grille::Etat for a slice of steps (Ouvrir) and takes it back after
// (Fermer): a local of the loop, which the compiler keeps in registers. On
// that state it gives Position(etat, valeur), CellulesBloc(etat, forme,
// position, sortie), the four cells of the block of shape `forme` about
// that position (see PositionsBloc) written as four bytes, and
// Evoluer(etat, valeur, position), the step of the plain byte that sits at
// that position; a step that fails hands the state back itself.
//
// No #include here: what this code needs comes from generique/Dependances.hpp,
// included before the kernel's target region opens, so that nothing but
// this file's own code is compiled for the kernel's instructions.

// The positions of the four lanes of the block of the plain byte at
// `position`, as byte lanes of a word (lane i: bits 8i to 8i + 7): four
// byte-wise additions in one word, each without carry into the next lane,
// position + d modulo 256 in every lane, kept under the lane's mask.
inline std::uint32_t PositionsBloc(const codage::TFormeBloc& forme, unsigned position)
{
    const std::uint32_t p = position * 0x01010101u;
    const std::uint32_t somme = ((p & 0x7F7F7F7Fu) + (forme.Decalages & 0x7F7F7F7Fu))
                                ^ ((p ^ forme.Decalages) & 0x80808080u);
    return (p & ~forme.Masques) | (somme & forme.Masques);
}

// Encodes n plain bytes: the block of each, then the grid's step. `sortie`
// moves past each block only once its step is taken, so that after an error
// it marks the end of the blocks of the bytes before the failing one. The
// buffer must hold 4 bytes per plain byte.
//
// The blocks' draws depend on nothing but the generator, so they are drawn
// apart, on another core when the chunk is long enough (TTirageParallele),
// while this loop does the grid's work. A run that fails at a byte leaves
// the generator as the builders would: with the draws of the blocks before
// it, and the kind of its own, or all of its draws when its step failed.
template <class Grille>
inline void ChiffrerMorceau(Grille& grille, const std::uint8_t* clairs, std::size_t n, std::uint8_t*& sortie)
{
    TIARand& hasard = *GenerateurGlobal;
    const TEtatIA depart = TEtatIA::De(hasard);
    codage::TBlocTire* blocs = codage::TamponBlocs(n);
    std::size_t i = 0;
    bool positionTrouvee = false;
    // The end of the blocks in a register, handed back on every way out.
    struct Fin {
        std::uint8_t*& Sortie;
        std::uint8_t* sortie;
        ~Fin() { Sortie = sortie; }
    } fin {sortie, sortie};
    try {
        codage::TTirageParallele tirage(hasard, blocs, n);
        while (i < n) {
            const std::size_t prets = tirage.Attendre(i);
            typename Grille::Etat etat = grille.Ouvrir();
            for (; i < prets; ++i) {
                const std::uint8_t octet = clairs[i];
                positionTrouvee = false;
                const unsigned position = grille.Position(etat, octet);
                positionTrouvee = true;
                const codage::TBlocTire bloc = blocs[i];
                grille.CellulesBloc(etat, codage::TableBlocs.Formes[bloc & ((1u << codage::BitsLigne) - 1)], position,
                                    fin.sortie);
                grille.Evoluer(etat, octet, position);
                fin.sortie += bloc >> codage::BitsLigne;
            }
            grille.Fermer(etat);
        }
    } catch (...) {
        codage::RejouerTirages(hasard, depart, positionTrouvee ? i + 1 : i, !positionTrouvee);
        throw;
    }
}
