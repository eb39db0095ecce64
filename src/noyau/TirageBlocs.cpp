#include "noyau/TirageBlocs.hpp"

#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "noyau/TablesBlocs.hpp"

namespace noxkrv::codage {
namespace {

__extension__ typedef unsigned __int128 Entier128;

// n mod d without a division (Lemire's remainder by multiplication, exact
// for every 32-bit n and d; inverse = 2^64 / d rounded up, 0 for d = 1).
inline std::uint32_t Reste(std::uint32_t n, std::uint64_t inverse, std::uint32_t d)
{
    return static_cast<std::uint32_t>((static_cast<Entier128>(inverse * n) * d) >> 64);
}

// n mod 5, the kind of a block, as Reste does it.
constexpr std::uint64_t InverseCinq = ~std::uint64_t {0} / 5 + 1;

// A block's draws after its kind: its row of the table and its kind.
struct TTirageBloc {
    unsigned Genre;
    unsigned Ligne;
};

// Kind 3 (DoubleEncadre) whose first four second offsets all lay on the
// side of the first: one in sixteen of its blocks. Its kind, x and those
// four are taken; the builder's loop goes on one draw at a time. Inlined,
// rare as it is: as a call, it would send the cursor back to memory.
[[gnu::always_inline]] inline unsigned FinirDoubleEncadre(CurseurTirages& tirages, std::uint32_t x)
{
    tirages.Prendre(6);
    std::uint32_t y;
    do
        y = tirages.Next();
    while (((y % 4) >> 1) == ((x % 4) >> 1));
    const std::uint32_t s = tirages.Next() % 2;
    return TableBlocs.Premiere[3] + (x % 4) * 8 + (y % 4) * 2 + s;
}

// Kind 3's second offsets: the first of draws 2 to 5 ahead whose offset
// lies on the other side of x's (bit 1 of a draw is the side of its
// offset), less 2; 4 when none of them does.
inline int PremierAutreCote(const CurseurTirages& tirages, std::uint32_t x)
{
#if defined(__SSE2__)
    // The four draws are side by side in memory, the last one first: one
    // load, bit 1 of each against x's, and their signs as a mask, bit 3 - k
    // for draw 2 + k. The first is then the highest bit set.
    const __m128i quatre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tirages.Adresse(5)));
    const __m128i ecart = _mm_slli_epi32(_mm_xor_si128(quatre, _mm_set1_epi32(static_cast<int>(x))), 30);
    const unsigned parLaFin = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(ecart)));
    return __builtin_clz(parLaFin << 1 | 1u) - 27;
#else
    unsigned bits = 16;
    for (int k = 0; k < 4; ++k)
        bits |= (((tirages.Devant(2 + k) ^ x) >> 1) & 1u) << k;
    return __builtin_ctz(bits);
#endif
}

// Kind 3's row, its draws taken: x (drawn already), the second offsets
// up to the first on the other side, and the direction s.
[[gnu::always_inline]] inline unsigned TirerDoubleEncadre(CurseurTirages& tirages, std::uint32_t x)
{
    const int j = PremierAutreCote(tirages, x);
    if (j == 4) [[unlikely]]
        return FinirDoubleEncadre(tirages, x);
    const unsigned ligne = TableBlocs.Premiere[3] + (x % 4) * 8 + (tirages.Devant(2 + j) % 4) * 2
                           + tirages.Devant(3 + j) % 2;
    tirages.Prendre(j + 4);
    return ligne;
}

// Takes the draws of one block, kind first, in the builders' order, and
// gives its row: kinds 0, 1 and 2 take x and y, kind 4 takes x, and kind 3
// takes x, then second offsets until one lies on the other side of the
// plain's cell (offsets 1, 2 | 14, 15), then its direction s. The draws are
// read ahead, so that the number taken is worked out rather than looped
// for. Kind 3, one block in five, has a branch of its own: its side test
// and row cost more than the other kinds' work, and when every block
// worked them out beside its own (the two chosen by masks, without a
// branch) the draws took 18 % longer than with the branch, its missed
// predictions included. Only a kind 3 that needs more than four second
// offsets draws one at a time. Inlined into its loops, as the kind 3 path
// is, so that the cursor stays in registers.
[[gnu::always_inline]] inline TTirageBloc TirerBloc(CurseurTirages& tirages)
{
    const TTableBlocs& t = TableBlocs;
    const std::uint32_t x = tirages.Devant(1);
    const unsigned genre = Reste(tirages.Devant(0), InverseCinq, 5);
    if (genre == 3) [[unlikely]]
        return {genre, TirerDoubleEncadre(tirages, x)};
    const unsigned ligne = t.Premiere[genre] + Reste(x, t.Inverse1[genre], t.Borne1[genre]) * t.Pas[genre]
                           + Reste(tirages.Devant(2), t.Inverse2[genre], t.Borne2[genre]);
    tirages.Prendre(static_cast<int>(3 - (genre == 4)));
    return {genre, ligne};
}

} // namespace

static_assert(TTableBlocs::Lignes < 1u << BitsLigne, "a row and a length share 16 bits");

void TirerBlocs(TIARand& hasard, TBlocTire* blocs, std::size_t n)
{
    FluxTirages flux(hasard);
    TirerBlocs(flux, blocs, n);
}

void TirerBlocs(FluxTirages& flux, TBlocTire* blocs, std::size_t n)
{
    CurseurTirages tirages(flux);
    for (std::size_t i = 0; i < n; ++i) {
        tirages.Preparer();
        const TTirageBloc bloc = TirerBloc(tirages);
        blocs[i] = static_cast<TBlocTire>(bloc.Ligne | TableBlocs.Longueur[bloc.Genre] << BitsLigne);
        tirages.Avancer();
    }
}

void RejouerTirages(TIARand& hasard, const TEtatIA& depart, std::size_t blocs, bool genreEnPlus)
{
    depart.Remettre(hasard);
    FluxTirages flux(hasard);
    CurseurTirages tirages(flux);
    for (std::size_t i = 0; i < blocs; ++i) {
        tirages.Preparer();
        TirerBloc(tirages);
    }
    if (genreEnPlus)
        tirages.Next();
}

TBlocTire* TamponBlocs(std::size_t n)
{
    thread_local std::unique_ptr<TBlocTire[]> tampon;
    thread_local std::size_t taille = 0;
    if (taille < n) {
        tampon = std::make_unique_for_overwrite<TBlocTire[]>(n);
        taille = n;
    }
    return tampon.get();
}

} // namespace noxkrv::codage
