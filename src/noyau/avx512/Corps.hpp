// The body of the AVX-512 kernel (with VBMI): the same encoder and decoder
// loops as the portable kernel (generique/), on a grid held in registers for
// the length of a chunk. Included inside the kernel's namespace by
// NoyauAvx512.cpp, for the processor, and by the tests' build on emulated
// instructions (tests/emule/), which runs this same code on any
// processor; no #include here for that reason (see NoyauAvx512.cpp).
//
// What it computes. For a fixed schedule record, Permuter(v) is a fixed
// permutation of the 256 positions: after it, cell i holds what cell
// Directe[v][i] held before. Directe is worked out by applying the
// record's exact swap sequence (IndexSegment, in order, Longueur times) to
// the identity, and its inverse by applying the same swaps backwards, so
// any record, overlapping or wrapping segments and any
// Sens included, gives the same permutation as the swaps themselves. The
// exchange of step 2 swaps positions p (where v sits) and q (its partner), a
// permutation t of positions; the whole step is then
//     cells'[i] = cells[t(Directe[v][i])]
//     positions'[u] = Inverse[v][t(positions[u])]
// where Inverse[v] is the inverse of Directe[v]. Applying t to a vector of
// positions is two compares and two masked moves (when p = q both masks are
// the same and the value stays p). Since cells o t is also cells with the
// values v and w = cells[q] swapped, the grid alone can be stepped without
// p: a lookup of cells at Directe[v], then that value swap (see
// VueChiffrement). Looking a vector of 256 indices up in a table of 256
// bytes held in four registers is two two-table byte permutes (VPERMI2B)
// and a blend on the index's top bit. Every operation is exact byte
// arithmetic, so the registers hold the grid and its value-to-position
// index exactly as the swaps would leave them.
//
// The encoder keeps the grid in registers and, in secure mode only, the
// index: its normal mode finds a value's position by comparing it with the
// 256 cells, which costs less than keeping the index current. Since
// cells o Directe differs from cells only where Directe moves a position,
// and a generated record moves at most 32, the encoder looks up only those
// positions, in one vector, and lays them into the four registers with
// one-table permutes (TablesCourtes); a record that moves more (only a
// loaded schedule can hold one) takes the full lookup.
//
// The decoder keeps the grid and index one step behind, in memory, and
// composes the last step into each scalar read (GrilleEnRetard): its four
// lookups then wait for two loads and a select after the plain byte, where
// a whole vector step would stand between the two.
//
// Where it cannot follow. The position index in registers is only an index
// on a grid that is a permutation; a chunk that starts on any other grid (a
// loaded invalid set) runs on the portable kernel, and since a step only
// swaps cells such a grid stays invalid for the whole run. On a valid grid
// no step can fail, and secure mode's test that every cell holds a distinct
// value is cells[positions[u]] = u for every u (which only a permutation
// satisfies), four lookups and four compares; were it ever to fail, the grid
// goes back to memory and the literal check raises its exact message.
//
// The grid goes back to the engine's TKRVGrille when the chunk ends, on
// every path, errors included, so that a caller never sees the registers.
namespace {

// 0, 1, ... 255: the identity permutation, and the index of the identity grid.
alignas(64) constexpr std::uint8_t Rang[256] = {
#define NOXKRV_SEIZE(n) \
    n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9, n + 10, n + 11, n + 12, n + 13, n + 14, n + 15
    NOXKRV_SEIZE(0),   NOXKRV_SEIZE(16),  NOXKRV_SEIZE(32),  NOXKRV_SEIZE(48),  NOXKRV_SEIZE(64),  NOXKRV_SEIZE(80),
    NOXKRV_SEIZE(96),  NOXKRV_SEIZE(112), NOXKRV_SEIZE(128), NOXKRV_SEIZE(144), NOXKRV_SEIZE(160), NOXKRV_SEIZE(176),
    NOXKRV_SEIZE(192), NOXKRV_SEIZE(208), NOXKRV_SEIZE(224), NOXKRV_SEIZE(240),
#undef NOXKRV_SEIZE
};

// Directe and Inverse of one schedule record, worked out the first time a
// run steps with its value and kept for as long as the record's seven bytes
// stay the same (the key, as for the portable kernel's walks): a short run
// pays only for the records it uses, and a schedule loaded or changed
// meanwhile can never meet a stale table.
struct TablesRecord {
    alignas(64) std::uint8_t Directe[256];
    alignas(64) std::uint8_t Inverse[256];
    __mmask64 Haut[4];                      // bit 7 of the lanes of Directe, register by register
    std::uint64_t Cle = ~std::uint64_t {0}; // no record has this key
    // The value's partner in the exchange table and Inverse there, where
    // the exchange leaves the value (see Associer); a record prepared anew
    // has none, since the exchange table may have changed meanwhile too.
    std::uint16_t Partenaire = 256;
    std::uint8_t InversePartenaire = 0;
};

// The same permutation in short, for the encoder, where it moves at most
// PlacesMobiles positions (two segments of at most 16 cells each, as every
// generated record): lane k of Source is Directe at the k-th moved position
// S_k; register j of the grid takes lane Vers[j][l] of a vector looked up
// at Source into its lane l wherever Bouge[j] has that lane, and is left as
// it is elsewhere. The last lane of Source is the value's partner, so that
// the same lookup gives the cell the exchange reads (see Associer). Kept
// apart from TablesRecord, so that the decoder's tables take no more of the
// cache than they need.
struct TablesCourtes {
    alignas(64) std::uint8_t Source[64];
    alignas(64) std::uint8_t Vers[4][64];
    __mmask64 Bouge[4];
    __mmask64 HautSource; // bit 7 of the lanes of Source
    bool Court = false;
};

// The tables of one thread, one of each per schedule value.
struct TablesDuFil {
    TablesRecord Records[256];
    TablesCourtes Courtes[256];
};

constexpr unsigned PlacesMobiles = 63;
constexpr unsigned LanePartenaire = 63;

// The moved positions of Directe in increasing order, in short when they
// fit in Source. Found by compares, a register at a time, and walked bit by
// bit: a record moves few positions, and a short run prepares a record for
// nearly every byte it encrypts.
void Resumer(TablesCourtes& t, const std::uint8_t (&directe)[256]) noexcept
{
    std::memset(t.Source, 0, sizeof t.Source);
    std::memset(t.Vers, 0, sizeof t.Vers);
    unsigned mobiles = 0;
    for (unsigned j = 0; j < 4; ++j) {
        t.Bouge[j] = _mm512_cmpneq_epi8_mask(_mm512_load_si512(directe + 64 * j), _mm512_load_si512(Rang + 64 * j));
        mobiles += static_cast<unsigned>(__builtin_popcountll(_cvtmask64_u64(t.Bouge[j])));
    }
    t.Court = mobiles <= PlacesMobiles;
    if (!t.Court)
        return;
    unsigned k = 0;
    for (unsigned j = 0; j < 4; ++j)
        for (std::uint64_t bits = _cvtmask64_u64(t.Bouge[j]); bits != 0; bits &= bits - 1) {
            const unsigned lane = static_cast<unsigned>(__builtin_ctzll(bits));
            t.Source[k] = directe[64 * j + lane];
            t.Vers[j][lane] = static_cast<std::uint8_t>(k);
            ++k;
        }
}

// The record's swaps applied in order to the identity give Directe (each
// swap of two entries composes the permutation with that transposition on
// the right); the same swaps in reverse order give its inverse.
void Preparer(TablesRecord& t, TablesCourtes& courtes, const TPermutation& record, std::uint64_t cle) noexcept
{
    std::uint8_t a[256], b[256];
    const unsigned n = record.Longueur;
    for (unsigned k = 0; k < n; ++k) {
        a[k] = geometrie::IndexSegment(record.Segments[0], static_cast<std::uint8_t>(k));
        b[k] = geometrie::IndexSegment(record.Segments[1], static_cast<std::uint8_t>(k));
    }
    std::memcpy(t.Directe, Rang, sizeof Rang);
    std::memcpy(t.Inverse, Rang, sizeof Rang);
    for (unsigned k = 0; k < n; ++k)
        std::swap(t.Directe[a[k]], t.Directe[b[k]]);
    for (unsigned k = n; k-- != 0;)
        std::swap(t.Inverse[a[k]], t.Inverse[b[k]]);
    for (unsigned j = 0; j < 4; ++j)
        t.Haut[j] = _mm512_movepi8_mask(_mm512_load_si512(t.Directe + 64 * j));
    Resumer(courtes, t.Directe);
    t.Cle = cle;
    t.Partenaire = 256;
}

// The value's partner for the record's lookups: Inverse there for the
// decoder's, the last lane of Source for the encoder's.
void Associer(TablesRecord& tables, TablesCourtes& courtes, std::uint8_t partenaire) noexcept
{
    tables.Partenaire = partenaire;
    tables.InversePartenaire = tables.Inverse[partenaire];
    courtes.Source[LanePartenaire] = partenaire;
    courtes.HautSource = _mm512_movepi8_mask(_mm512_load_si512(courtes.Source));
}

// The tables of this thread.
TablesDuFil* TablesDeCeFil()
{
    static thread_local std::unique_ptr<TablesDuFil> tables;
    if (!tables)
        tables = std::make_unique<TablesDuFil>();
    return tables.get();
}

// The tables of a value's record, worked out again when its key changed.
inline TablesRecord& TablesDuRecord(TablesDuFil* tables, const TPermutation* liste, std::uint8_t valeur)
{
    const std::uint64_t cle = TKRVGrille::CleDe(liste[valeur]);
    TablesRecord& t = tables->Records[valeur];
    if (t.Cle != cle) [[unlikely]]
        Preparer(t, tables->Courtes[valeur], liste[valeur], cle);
    return t;
}

struct Quatre {
    __m512i R[4];
};

inline Quatre Charger(const std::uint8_t* octets)
{
    return {{_mm512_loadu_si512(octets), _mm512_loadu_si512(octets + 64), _mm512_loadu_si512(octets + 128),
             _mm512_loadu_si512(octets + 192)}};
}

inline void Ranger(const Quatre& q, std::uint8_t* octets)
{
    for (int j = 0; j < 4; ++j)
        _mm512_storeu_si512(octets + 64 * j, q.R[j]);
}

// table[index] for 64 indices 0..255: bit 6 picks the register of a pair,
// bit 7 the pair.
inline __m512i Chercher(const Quatre& table, __m512i index, __mmask64 haut)
{
    const __m512i bas = _mm512_permutex2var_epi8(table.R[0], index, table.R[1]);
    return _mm512_mask_blend_epi8(haut, bas, _mm512_permutex2var_epi8(table.R[2], index, table.R[3]));
}

inline __m512i Chercher(const Quatre& table, __m512i index)
{
    return Chercher(table, index, _mm512_movepi8_mask(index));
}

// t(x) for every byte x: p and q exchanged, every other position kept.
inline __m512i Echanger(__m512i x, __m512i p, __m512i q)
{
    const __mmask64 estP = _mm512_cmpeq_epi8_mask(x, p);
    const __mmask64 estQ = _mm512_cmpeq_epi8_mask(x, q);
    return _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(x, estP, q), estQ, p);
}

// Four byte lanes of a word as the first lanes of an index vector, and back.
inline __m512i Index(std::uint32_t quatre)
{
    return _mm512_maskz_set1_epi32(1, static_cast<int>(quatre));
}

inline std::uint32_t Mot(__m512i octets)
{
    return static_cast<std::uint32_t>(_mm512_cvtsi512_si32(octets));
}

// UnBit[x][j]: the lane mask of register j that holds only lane x of a
// 256-lane vector (0 in the three other registers). Masks loaded from this
// table cost a load each, where masks from compares would all queue for
// the one port that also runs the byte permutes.
struct TableUnBit {
    using Ligne = __mmask64[4];
    Ligne Masques[256];
};

constexpr TableUnBit FaireUnBit()
{
    TableUnBit t {};
    for (unsigned x = 0; x < 256; ++x)
        t.Masques[x][x / 64] = __mmask64 {1} << (x % 64);
    return t;
}

alignas(64) constexpr TableUnBit UnBit = FaireUnBit();

// A mask straight from memory into a mask register.
inline __mmask64 LireMasque(const __mmask64& masque)
{
    return _load_mask64(const_cast<__mmask64*>(&masque));
}

inline __m512i Diffuser(std::uint8_t octet)
{
    return _mm512_set1_epi32(static_cast<int>(octet * 0x01010101u));
}

// Secure mode's test that every cell holds a distinct value:
// cells[positions[u]] = u for every u, which only a permutation satisfies,
// whatever the index holds.
inline bool ToutesDistinctes(const Quatre& cellules, const Quatre& positions)
{
    __mmask64 faux = 0;
    for (int j = 0; j < 4; ++j)
        faux |= _mm512_cmpneq_epi8_mask(Chercher(cellules, positions.R[j]), _mm512_load_si512(Rang + 64 * j));
    return faux == 0;
}

// Secure mode's check failed (ToutesDistinctes): the grid goes back to the
// engine as the step left it, and the literal check raises its exact message
// on it.
[[noreturn]] void GrilleInvalide(TKRVGrille& grille, const Quatre& cellules)
{
    alignas(64) std::uint8_t octets[256];
    Ranger(cellules, octets);
    grille.DefinirCases(octets, sizeof octets);
    grille.Verifier();                              // raises, with the lists of the literal check
    throw Exception("La grille n'est plus valide"); // not reached: the index alone was wrong
}

// The encoder's view. Its blocks are drawn on another thread (see
// noyau/TirageParallele.hpp), so this loop has only the grid's work, and
// everything it reads comes from registers: the plain's position from
// comparing its value with the 256 cells, the block's cells and the
// partner's value w from lookups in the grid's registers, with no store of
// the grid on the way.
//
// The step works on values: G = cells o Directe, then v and w swapped (see
// the head of this file). Secure mode also keeps the value-to-position
// index, positions' = Inverse[v] o t o positions (t by compares: one-lane
// masks from a table measured no faster), for its check (ToutesDistinctes).
//
// The registers themselves (Etat) are a local of the encoder's loop, taken
// from the view for a slice of steps (Ouvrir) and handed back after it
// (Fermer). The compiler keeps that local in registers; kept in the view's
// members, the grid was stored at every step and one register loaded back,
// on the grid's serial chain.
//
// ToutPret: every record's tables are made ready when the view starts, so
// that a step does not check them again. A long chunk meets nearly every
// value anyway; a short one, a few bytes say, prepares only the records it
// uses, checking each as it goes.
template <bool Securise, bool ToutPret>
class VueChiffrement {
public:
    // The grid, and the index in secure mode only.
    struct Etat {
        Quatre Cases;
        Quatre Positions;
    };

    explicit VueChiffrement(TKRVGrille& grille)
        : grille_(grille)
        , tables_(TablesDeCeFil())
        , liste_(grille.Permutations->Liste)
        , partenaires_(grille.Echange->Table)
    {
        if constexpr (ToutPret) {
            for (unsigned v = 0; v < 256; ++v)
                Apprete(static_cast<std::uint8_t>(v));
        }
        Etat etat;
        etat.Cases = Charger(grille.Cases());
        if constexpr (Securise) {
            alignas(64) std::uint8_t positions[256];
            for (unsigned v = 0; v < 256; ++v)
                positions[v] = static_cast<std::uint8_t>(grille.Position(static_cast<std::uint8_t>(v)));
            etat.Positions = Charger(positions);
        }
        Fermer(etat);
    }
    ~VueChiffrement() { Rendre(); }
    VueChiffrement(const VueChiffrement&) = delete;
    VueChiffrement& operator=(const VueChiffrement&) = delete;

    Etat Ouvrir() const
    {
        Etat etat;
        etat.Cases = Quatre {{c0_, c1_, c2_, c3_}};
        if constexpr (Securise)
            etat.Positions = p_;
        return etat;
    }
    void Fermer(const Etat& etat)
    {
        const Quatre& c = etat.Cases;
        c0_ = c.R[0];
        c1_ = c.R[1];
        c2_ = c.R[2];
        c3_ = c.R[3];
        if constexpr (Securise)
            p_ = etat.Positions;
    }

    // From the index where there is one; otherwise the one cell that holds
    // the value (the grid is a permutation): its bit in one of four masks,
    // the others empty.
    static unsigned Position(const Etat& etat, std::uint8_t valeur)
    {
        if constexpr (Securise)
            return Mot(Chercher(etat.Positions, Index(valeur))) & 0xFFu;
        const __m512i v = Diffuser(valeur);
        const Quatre& c = etat.Cases;
        const std::uint64_t m0 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(c.R[0], v));
        const std::uint64_t m1 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(c.R[1], v));
        const std::uint64_t m2 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(c.R[2], v));
        const std::uint64_t m3 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(c.R[3], v));
        const unsigned colonne = static_cast<unsigned>(__builtin_ctzll(m0 | m1 | m2 | m3));
        return colonne + 64u * ((m1 | m3) != 0) + 128u * ((m2 | m3) != 0);
    }
    // PositionsBloc in vector lanes: a byte-wise addition has no carry
    // between lanes, and the choice under the mask is one ternary-logic
    // operation, so the position reaches the lookup's index through three
    // operations instead of the word's eight and its move to a vector.
    static void CellulesBloc(const Etat& etat, const codage::TFormeBloc& forme, unsigned position,
                             std::uint8_t* sortie)
    {
        const __m512i p = _mm512_set1_epi8(static_cast<char>(position));
        const __m512i decalages = _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(forme.Decalages)));
        const __m512i masques = _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(forme.Masques)));
        // masques ? p + decalages : p, bit by bit; only the first four
        // lanes are set, and only their lookups are kept
        const __m512i index = _mm512_ternarylogic_epi32(masques, _mm512_add_epi8(p, decalages), p, 0xCA);
        const std::uint32_t cellules = Mot(Chercher(etat.Cases, index));
        std::memcpy(sortie, &cellules, 4); // lane i is byte i: x86 is little-endian
    }

    void Evoluer(Etat& etat, std::uint8_t valeur, unsigned position)
    {
        if constexpr (!ToutPret)
            Apprete(valeur);
        const TablesRecord& tables = tables_->Records[valeur];
        const TablesCourtes& courtes = tables_->Courtes[valeur];
        const unsigned q = partenaires_[valeur];
        const __m512i v = Diffuser(valeur);
        const std::uint8_t versQ = tables.InversePartenaire;
        const Quatre& cases = etat.Cases;
        // G = cells o Directe, and w in every lane.
        Quatre g;
        __m512i wPartout;
        if (courtes.Court) [[likely]] {
            // Only the moved positions are looked up, with the partner's
            // cell in the last lane; each register then takes its moved
            // lanes from that one vector (a one-table permute, half the
            // cost of a two-table one).
            const __m512i lus = Chercher(cases, _mm512_load_si512(courtes.Source), LireMasque(courtes.HautSource));
            wPartout = _mm512_maskz_permutexvar_epi8(~__mmask64 {0}, _mm512_set1_epi8(LanePartenaire), lus);
            for (int j = 0; j < 4; ++j)
                g.R[j] = _mm512_mask_permutexvar_epi8(cases.R[j], LireMasque(courtes.Bouge[j]),
                                                      _mm512_load_si512(courtes.Vers[j]), lus);
        } else {
            wPartout = Chercher(cases, _mm512_set1_epi8(static_cast<char>(q)));
            for (int j = 0; j < 4; ++j)
                g.R[j] = Chercher(cases, _mm512_load_si512(tables.Directe + 64 * j), LireMasque(tables.Haut[j]));
        }
        // v where w went (Inverse[q]), w where v went: the compare reads G
        // as it was, so that both moves wait for one operation only.
        for (int j = 0; j < 4; ++j) {
            const __mmask64 ouV = _mm512_cmpeq_epi8_mask(g.R[j], v);
            g.R[j] = _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(g.R[j], LireMasque(UnBit.Masques[versQ][j]), v), ouV,
                                          wPartout);
        }
        etat.Cases = g;
        if constexpr (Securise) {
            EvoluerIndex(etat.Positions, tables, position, q);
            Verifier(etat);
        }
    }

private:
    static void EvoluerIndex(Quatre& positions, const TablesRecord& tables, unsigned position, unsigned q)
    {
        const __m512i versQ = _mm512_set1_epi8(static_cast<char>(q));
        const __m512i versP = _mm512_set1_epi8(static_cast<char>(position));
        const Quatre inverse = Charger(tables.Inverse);
        for (int j = 0; j < 4; ++j)
            positions.R[j] = Chercher(inverse, Echanger(positions.R[j], versP, versQ));
    }

    // The state stays this view's, so that its destructor hands back the
    // grid as the failing step left it.
    void Verifier(const Etat& etat)
    {
        if (ToutesDistinctes(etat.Cases, etat.Positions)) [[likely]]
            return;
        Fermer(etat);
        GrilleInvalide(grille_, etat.Cases);
    }

    // The value's tables, made again if its record or its partner changed.
    void Apprete(std::uint8_t valeur)
    {
        TablesRecord& tables = TablesDuRecord(tables_, liste_, valeur);
        if (tables.Partenaire != partenaires_[valeur]) [[unlikely]]
            Associer(tables, tables_->Courtes[valeur], partenaires_[valeur]);
    }

    void Rendre()
    {
        alignas(64) std::uint8_t cellules[256];
        Ranger(Quatre {{c0_, c1_, c2_, c3_}}, cellules);
        grille_.DefinirCases(cellules, sizeof cellules);
    }

    TKRVGrille& grille_;
    TablesDuFil* tables_;
    const TPermutation* liste_;
    const std::uint8_t* partenaires_;
    // The state between two slices. The grid as four members, copied one by
    // one: copied as one aggregate, the loop's local went back to memory at
    // every step.
    __m512i c0_, c1_, c2_, c3_;
    Quatre p_;
};

// From this many bytes on, a chunk meets nearly every one of the 256 values,
// and its view makes all their tables ready first.
constexpr std::size_t MorceauLong = 4096;

template <bool Securise, bool ToutPret>
void ChiffrerAvec(TKRVGrille& grille, const std::uint8_t* clairs, std::size_t n, std::uint8_t*& sortie)
{
    VueChiffrement<Securise, ToutPret> vue(grille);
    ChiffrerMorceau(vue, clairs, n, sortie);
}

void Chiffrer(TKRVGrille& grille, const std::uint8_t* clairs, std::size_t n, std::uint8_t*& sortie)
{
    if (!grille.EstPermutation()) {
        noxkrv::noyau_portable::Fonctions.Chiffrer(grille, clairs, n, sortie);
        return;
    }
    const bool toutPret = n >= MorceauLong;
    if (grille.Securise)
        (toutPret ? ChiffrerAvec<true, true> : ChiffrerAvec<true, false>)(grille, clairs, n, sortie);
    else
        (toutPret ? ChiffrerAvec<false, true> : ChiffrerAvec<false, false>)(grille, clairs, n, sortie);
}

// The full grid and index of the decoder's view, held twice: a step is read
// from one copy and written to the other. They live apart from the view, so
// that the view's few scalars can stay in registers.
struct GrilleTableaux {
    alignas(64) std::uint8_t Cellules[256];
    alignas(64) std::uint8_t Positions[256];
};

// The decoder's view, one step behind. The chain that bounds
// the decoder runs from a plain byte to the positions of the next range's
// four values and on to the next plain byte; stepping the whole grid and
// index before those lookups put the vector step on that chain. Here the
// full grid and index in memory lag one step, and the last step stays
// pending: its Directe and Inverse tables, p (where its value sat) and q
// (the partner). Every answer composes the pending step on the fly with a
// few scalar loads and a select, as the formulas of the head comment read
// for one lane:
//     positions'[u] = Inverse[t(positions[u])], cells'[i] = cells[t(Directe[i])]
// and the vector step of the full arrays, which nothing waits for until one
// block later, runs beside the chain. It runs at the start of the next
// block, from one copy of the arrays into the other, so that it comes before
// that block's branch in program order: work after a missed prediction is
// thrown away and done again, and the next block would wait for it. A chunk
// starts with the identity pending (Rang for both tables, p = q = 0); the
// pending step is applied before the grid goes back to the engine, on every
// way out.
//
// Secure mode checks every step at its own byte, so there the step of the
// full arrays is taken as soon as the plain byte is known, in Evoluer, from
// the newest copy into the other, and checked; the lookups still read the
// copy one step behind with the step pending, and nothing on the chain
// waits for the vector step or its check (a predicted branch).
template <bool Securise>
class GrilleEnRetard {
public:
    GrilleEnRetard(TKRVGrille& grille, GrilleTableaux (&tableaux)[2])
        : lu_(&tableaux[0])
        , ecrit_(&tableaux[1])
        , grille_(grille)
        , tables_(TablesDeCeFil())
        , liste_(grille.Permutations->Liste)
        , partenaires_(grille.Echange->Table)
        , attente_ {&Identite(), 0, 0}
    {
        std::memcpy(lu_->Cellules, grille.Cases(), 256);
        for (unsigned v = 0; v < 256; ++v)
            lu_->Positions[v] = grille.PositionConnue(static_cast<std::uint8_t>(v));
        if constexpr (Securise)
            Appliquer(); // the identity: both copies hold the grid
    }

    // In secure mode the newest copy has every step taken already.
    ~GrilleEnRetard()
    {
        if constexpr (!Securise)
            Appliquer();
        grille_.DefinirCases(ecrit_->Cellules, 256);
    }

    GrilleEnRetard(const GrilleEnRetard&) = delete;
    GrilleEnRetard& operator=(const GrilleEnRetard&) = delete;

    // The first call of a block: its lookups, then, in normal mode, the
    // pending step into the other copy of the full arrays (the lookups
    // first, so that after a missed prediction they need not wait for the
    // step's instructions to be fetched again).
    void Positions4(const std::uint8_t* valeurs, unsigned (&positions)[4])
    {
        // Inverse[t(x)], with the loads of Inverse at x, p and q all
        // waiting only for the value of the pending step, not for its
        // partner first.
        const TablesRecord& t = *attente_.Tables;
        const unsigned p = attente_.P, q = attente_.Q;
        const unsigned versQ = t.InversePartenaire, versP = t.Inverse[p];
        for (unsigned i = 0; i < 4; ++i) {
            const unsigned x = lu_->Positions[valeurs[i]];
            const unsigned y = x == q ? versP : t.Inverse[x];
            positions[i] = x == p ? versQ : y;
        }
        if constexpr (!Securise)
            Appliquer();
    }
    std::uint8_t Cellule(unsigned position) const
    {
        return lu_->Cellules[Echange(attente_.Tables->Directe[position])];
    }

    // In normal mode, Positions4 of the same block has applied the pending
    // step already.
    void Evoluer(std::uint8_t valeur, unsigned position)
    {
        std::swap(lu_, ecrit_);
        const TablesRecord& tables = TablesDe(valeur);
        if (tables.Partenaire != partenaires_[valeur]) [[unlikely]]
            Associer(tables_->Records[valeur], tables_->Courtes[valeur], partenaires_[valeur]);
        attente_ = {&tables, position, tables.Partenaire};
        if constexpr (Securise) {
            // lu_ holds the newest copy now, ecrit_ the one before it.
            Appliquer();
            Verifier();
        }
    }

private:
    struct Etape {
        const TablesRecord* Tables;
        unsigned P, Q;
    };

    static const TablesRecord& Identite()
    {
        static const TablesRecord identite = [] {
            TablesRecord t;
            std::memcpy(t.Directe, Rang, sizeof Rang);
            std::memcpy(t.Inverse, Rang, sizeof Rang);
            for (unsigned j = 0; j < 4; ++j)
                t.Haut[j] = j < 2 ? 0 : ~__mmask64 {0};
            t.Partenaire = 0; // the pending exchange of p = q = 0
            t.InversePartenaire = 0;
            return t;
        }();
        return identite;
    }

    // t(x): the pending exchange of p and q, without a branch.
    unsigned Echange(unsigned x) const
    {
        const unsigned y = x == attente_.Q ? attente_.P : x;
        return x == attente_.P ? attente_.Q : y;
    }

    // The pending step, from the copy read into the other, on positions
    // (see the head of this file), each register stored as soon as it is
    // made.
    void Appliquer()
    {
        const TablesRecord& t = *attente_.Tables;
        const __m512i p = _mm512_set1_epi8(static_cast<char>(attente_.P));
        const __m512i q = _mm512_set1_epi8(static_cast<char>(attente_.Q));
        const Quatre cellules = Charger(lu_->Cellules);
        const Quatre inverse = Charger(t.Inverse);
        for (int j = 0; j < 4; ++j) {
            const __m512i x = Echanger(_mm512_load_si512(lu_->Positions + 64 * j), p, q);
            _mm512_store_si512(ecrit_->Positions + 64 * j, Chercher(inverse, x));
            const __m512i d = Echanger(_mm512_load_si512(t.Directe + 64 * j), p, q);
            _mm512_store_si512(ecrit_->Cellules + 64 * j, Chercher(cellules, d));
        }
    }

    void Verifier()
    {
        const Quatre cellules = Charger(ecrit_->Cellules);
        if (ToutesDistinctes(cellules, Charger(ecrit_->Positions))) [[likely]]
            return;
        GrilleInvalide(grille_, cellules);
    }

    const TablesRecord& TablesDe(std::uint8_t valeur) { return TablesDuRecord(tables_, liste_, valeur); }

    GrilleTableaux* lu_;    // the grid and index before the pending step
    GrilleTableaux* ecrit_; // the same after it, once Appliquer has run
    TKRVGrille& grille_;
    TablesDuFil* tables_;
    const TPermutation* liste_;
    const std::uint8_t* partenaires_;
    Etape attente_;
};

void Dechiffrer(TKRVGrille& grille, const std::uint8_t* octets, std::size_t& debut, std::size_t fin, bool dernier,
                std::uint8_t* clairs, std::size_t& decodes)
{
    if (!grille.EstPermutation()) {
        noxkrv::noyau_portable::Fonctions.Dechiffrer(grille, octets, debut, fin, dernier, clairs, decodes);
        return;
    }
    GrilleTableaux tableaux[2];
    if (grille.Securise) {
        GrilleEnRetard<true> vue(grille, tableaux);
        DechiffrerMorceau(vue, octets, debut, fin, dernier, clairs, decodes);
    } else {
        GrilleEnRetard<false> vue(grille, tableaux);
        DechiffrerMorceau(vue, octets, debut, fin, dernier, clairs, decodes);
    }
}

} // namespace

const TFonctionsNoyau Fonctions {Chiffrer, Dechiffrer};
