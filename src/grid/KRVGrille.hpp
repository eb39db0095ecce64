#pragma once
// The changing state of the cipher: a 16 x 16 grid holding each byte value in
// one cell, with the two fixed tables that drive its state step. The block
// encoder and decoder both derive from it and take the same step after every
// plain byte, so their grids stay equal byte for byte.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "grid/Geometrie.hpp"
#include "grid/KRVEchange.hpp"
#include "grid/KRVPermutations.hpp"

namespace noxkrv {

class TKRVGrille {
public:
    TKRVGrille(); // a random grid, exchange table and schedule, in that order
    // The identity grid and tables drawn from nothing, for an engine that
    // loads a whole set before any use.
    explicit TKRVGrille(SansTirage);
    virtual ~TKRVGrille();
    TKRVGrille(const TKRVGrille&) = delete;
    TKRVGrille& operator=(const TKRVGrille&) = delete;

    void Echanger(std::uint8_t a, std::uint8_t b) { EchangerPositions(a, b); }

    // The first position, in scan order, whose cell holds `valeur`. Raises
    // EKRVException when no cell holds it (only on an invalid grid).
    std::uint16_t Position(std::uint8_t valeur) const
    {
        if (permutation_)
            return position_[valeur];
        return PositionParBalayage(valeur);
    }

    // Row in the low byte, column in the high byte.
    std::uint16_t Coordonnees(std::uint8_t valeur) const
    {
        const std::uint16_t p = Position(valeur);
        return static_cast<std::uint16_t>((p >> 4) | ((p & 15u) << 8));
    }

    // Row and column must already be reduced to 0..15.
    std::uint8_t Cellule(std::uint8_t ligne, std::uint8_t colonne) const { return cases_[ligne * 16 + colonne]; }

    // Position of the k-th cell of a segment (see geometrie::IndexSegment).
    static std::uint8_t IndexSegment(const TSegment& segment, std::uint8_t k)
    {
        return geometrie::IndexSegment(segment, k);
    }

    void Melanger();
    // dossier + nom + ".KGL", ".KEC", ".KPR", read in that order; the grid
    // is validated before the other two files are opened.
    void Charger(const std::string& dossier, const std::string& nom);

    // Where the bytes of a set's three tables come from: asked for ".KGL",
    // ".KEC" and ".KPR" in that order, each only once the table before it
    // has been applied, for at most `taille` bytes; it raises when a table
    // cannot be had (a file that cannot be opened). Files on disk for the
    // Charger above, memory for the fuzz targets: both meet the same order
    // of effects and errors.
    using LectureTable = std::function<std::vector<std::uint8_t>(const char* extension, std::size_t taille)>;
    void Charger(const LectureTable& lire);
    // The bytes of a .KGL file over the leading cells (bytes past 256 are
    // ignored), then Verifier: an invalid grid stays in place and raises.
    void AppliquerGrille(std::span<const std::uint8_t> octets);
    // dossier + nom + ".KGL", ".KEC", ".KPR", put in place as one set by the
    // commit every written file goes through (see FichierTable): all three
    // replaced, or none.
    void Sauver(const std::string& dossier, const std::string& nom) const;

    // The state step after the plain byte `valeur`.
    void Evoluer(std::uint8_t valeur)
    {
        Echanger(static_cast<std::uint8_t>(Position(valeur)), Echange->Partenaire(valeur));
        Permuter(valeur);
        if (Securise)
            Verifier();
    }

    // The swaps of the value's schedule record (see Permuter(const Parcours&)).
    void Permuter(std::uint8_t valeur) { Permuter(ParcoursDe(valeur)); }

    // Whether every value sits in exactly one cell, as the value-to-position
    // index last found it.
    bool EstPermutation() const { return permutation_; }

    // For the kernels' loops (see noyau/), which run on a grid that is a
    // permutation, with a schedule that does not change while they run: the
    // walks of all records worked out once, then steps that neither look the
    // position up again nor check the walk.
    void PreparerParcours()
    {
        for (unsigned v = 0; v < 256; ++v)
            ParcoursDe(static_cast<std::uint8_t>(v));
    }
    // A schedule record's seven bytes as one word: what is worked out from a
    // record stays good for as long as its key is the same. Read as two
    // overlapping words straight from the record: a copy of seven bytes into
    // a word goes through the stack as two stores, and the load of the whole
    // word then waits for both (a failed store forwarding, a dozen cycles on
    // every step).
    static std::uint64_t CleDe(const TPermutation& record)
    {
        std::uint32_t debut, fin; // bytes 0-3 and 3-6
        std::memcpy(&debut, &record, 4);
        std::memcpy(&fin, reinterpret_cast<const unsigned char*>(&record) + 3, 4);
        return std::uint64_t {debut} | std::uint64_t {fin} << 24; // byte 3 is in both, equal
    }
    // position_[valeur], trusted: only on a permutation.
    std::uint8_t PositionConnue(std::uint8_t valeur) const { return position_[valeur]; }
    // Evoluer(valeur) where `valeur` sits at `position`, after PreparerParcours.
    void EvoluerEnPosition(std::uint8_t valeur, std::uint8_t position)
    {
        EchangerPositions(position, Echange->Partenaire(valeur));
        Permuter(parcours_[valeur]);
        if (Securise)
            Verifier();
    }
    // EvoluerEnPosition as the portable kernel takes it: the partner, the
    // group count and, for a record of at most PairesFixes swaps, its whole
    // list of pairs (four words of four pairs) are read before the first
    // store and held in registers through the swaps. Every swap stores the
    // index at addresses that are values it has just loaded; read after
    // those stores, each pair's load waits, on a processor that does not
    // let a load pass an earlier store whose address is not known yet, for
    // the swap before it, and the step's swaps run one after another.
    void EvoluerEnPositionParMots(std::uint8_t valeur, std::uint8_t position)
    {
        const Parcours& p = parcours_[valeur];
        const std::size_t partenaire = Echange->Partenaire(valeur);
        const unsigned groupes = p.Groupes; // none for a longer record
        std::uint64_t groupe0 = MotDePaires(p.Paires + 0);
        std::uint64_t groupe1 = MotDePaires(p.Paires + 4);
        std::uint64_t groupe2 = MotDePaires(p.Paires + 8);
        std::uint64_t groupe3 = MotDePaires(p.Paires + 12);
        // Left to itself the compiler copies the four words to the stack
        // and reads them back after the stores, which is what this step
        // is there to avoid: an empty asm that takes them in registers
        // holds them there.
        asm("" : "+r"(groupe0), "+r"(groupe1), "+r"(groupe2), "+r"(groupe3));
        EchangerPositions(position, partenaire);
        for (unsigned g = groupes; g != 0; --g) {
            EchangerGroupe(groupe0);
            groupe0 = groupe1;
            groupe1 = groupe2;
            groupe2 = groupe3;
        }
        // Longer records, which only a loaded schedule holds, have no
        // groups and walk their segments here. Their length is read after
        // the stores, but only for a branch that is predicted: no swap
        // waits for that load.
        if (p.Longueur > PairesFixes) [[unlikely]]
            EchangerSegments({p.Paires[0][0], p.PasA}, {p.Paires[0][1], p.PasB}, p.Longueur);
        if (Securise)
            Verifier();
    }

    // Raises EKRVException listing the missing and repeated values when the
    // grid is not a permutation of 0..255.
    void Verifier() const;

    // The cells, by position. Writes go through DefinirCases so that the
    // value-to-position index stays true.
    const std::uint8_t (&Cases() const)[256] { return cases_; }
    // Replaces the first `taille` cells (at most 256), the others keep theirs.
    void DefinirCases(const std::uint8_t* octets, std::size_t taille);

    bool Securise = false;
    std::unique_ptr<TKRVEchange> Echange;
    std::unique_ptr<TKRVPermutations> Permutations;

private:
    // Positions 0..255 in a machine word: the swap loop then needs no
    // conversions.
    void EchangerPositions(std::size_t a, std::size_t b)
    {
        const std::uint8_t va = cases_[a];
        const std::uint8_t vb = cases_[b];
        cases_[a] = vb;
        cases_[b] = va;
        position_[vb] = static_cast<std::uint8_t>(a);
        position_[va] = static_cast<std::uint8_t>(b);
    }

    // Four pairs of positions as one word, pair k in bits 16k to 16k + 15,
    // its first position in the low byte.
    static std::uint64_t MotDePaires(const std::uint8_t (*paires)[2])
    {
        std::uint64_t mot;
        std::memcpy(&mot, paires, sizeof mot);
        if constexpr (std::endian::native == std::endian::big)
            mot = __builtin_bswap64(mot);
        return mot;
    }
    // The four swaps of a word of pairs (see MotDePaires), in their order.
    void EchangerGroupe(std::uint64_t paires)
    {
        for (unsigned k = 0; k < 4; ++k) {
            EchangerPositions(paires & 0xFFu, (paires >> 8) & 0xFFu);
            // The word shifted in place, pair after pair, so that each pair
            // is its two low bytes: left to itself, the compiler shifts a
            // copy of the whole word for every byte.
            paires >>= 16;
            asm("" : "+r"(paires));
        }
    }

    // A segment as its first position and the distance to the next one.
    struct Marche {
        std::size_t Debut;
        std::size_t Pas;
    };

    static constexpr unsigned PairesFixes = 16;

    // The walk of one schedule record, worked out once and reused for as
    // long as the record's seven bytes stay the same: the schedule may be
    // loaded or changed at any time, and the key makes a stale walk
    // impossible.
    struct Parcours {
        std::uint64_t Cle = ~std::uint64_t {0}; // no record has this key
        // Paires[k]: the positions of swap k; past Longueur, a cell and itself.
        std::uint8_t Paires[PairesFixes][2] = {};
        std::uint8_t PasA = 0, PasB = 0, Longueur = 0;
        // Of four swaps: Longueur / 4 rounded up, none past PairesFixes.
        std::uint8_t Groupes = 0;
    };

    const Parcours& ParcoursDe(std::uint8_t valeur)
    {
        const TPermutation& record = Permutations->Liste[valeur];
        Parcours& p = parcours_[valeur];
        const std::uint64_t cle = CleDe(record);
        if (p.Cle != cle)
            Preparer(p, record, cle);
        return p;
    }

    // The swaps of the record, worked out once as pairs of positions, run by
    // groups of four: the swaps past Longueur, up to the end of its last
    // group, swap a cell with itself, which changes nothing (see Preparer
    // for which cells). A loop of at most four turns costs the processor one
    // missed prediction where one of Longueur turns (or of Longueur / 2)
    // would miss more, and the padding costs fewer instructions than a fixed
    // 16 swaps.
    void Permuter(const Parcours& p)
    {
        if (p.Longueur <= PairesFixes) [[likely]] {
            const std::uint8_t(*paire)[2] = p.Paires;
            for (unsigned g = p.Groupes; g != 0; --g, paire += 4) {
                EchangerPositions(paire[0][0], paire[0][1]);
                EchangerPositions(paire[1][0], paire[1][1]);
                EchangerPositions(paire[2][0], paire[2][1]);
                EchangerPositions(paire[3][0], paire[3][1]);
            }
            return;
        }
        const Marche a {p.Paires[0][0], p.PasA};
        const Marche b {p.Paires[0][1], p.PasB};
        EchangerSegments(a, b, p.Longueur);
    }

    static Marche MarcheSegment(const TSegment& segment);
    static void Preparer(Parcours& p, const TPermutation& record, std::uint64_t cle);

    // n swaps along two segments, in 8-bit arithmetic: a walk that passes
    // position 255 goes on at 0. Only records of a loaded schedule longer
    // than PairesFixes come here.
    void EchangerSegments(Marche a, Marche b, unsigned n)
    {
        std::size_t pa = a.Debut;
        std::size_t pb = b.Debut;
        for (; n != 0; --n) {
            EchangerPositions(pa, pb);
            pa = (pa + a.Pas) & 0xFFu;
            pb = (pb + b.Pas) & 0xFFu;
        }
    }

    std::uint16_t PositionParBalayage(std::uint8_t valeur) const;
    void ReconstruireIndex();

    std::uint8_t cases_[256];
    // position_[v] is where v sits; kept current by Echanger. Trusted only
    // while the grid is a permutation; otherwise Position scans, so that an
    // invalid grid answers exactly as the plain scan does.
    std::uint8_t position_[256];
    bool permutation_ = true;
    Parcours parcours_[256];
};

} // namespace noxkrv
