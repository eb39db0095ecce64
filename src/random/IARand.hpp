#pragma once
// The IA pseudo-random generator (Bob Jenkins' ISAAC family, single pass),
// seeded from the state of the running system. Every random choice of the
// cipher goes through one instance of it (see KRVTools).
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace noxkrv {

// Zeroing that the compiler may not drop as a dead store: for anything that
// held the generator's state.
void EffacerSurement(void* zone, std::size_t taille);

class TIARand {
public:
    TIARand();          // seeds itself: Reseed
    virtual ~TIARand(); // zeroes the whole state before it is released
    TIARand(const TIARand&) = delete;
    TIARand& operator=(const TIARand&) = delete;

    std::uint32_t Next()
    {
        if (Remaining > 0)
            --Remaining;
        else {
            Generate();
            Remaining = 255;
        }
        return Results[Remaining];
    }

    // The steps of seeding. They are public so that a caller (a test, a
    // reproducible run) can seed the generator from a pool of its own.
    void Clear();
    void Reseed();
    void GatherEntropy();
    void AddByte(std::uint8_t valeur);
    void AddInteger(std::uint32_t valeur);
    // Adds the first `longueur` bytes of the buffer, then zeroes them: the
    // caller's copy of what was gathered must not outlive the seeding.
    void AddBuffer(void* tampon, std::int32_t longueur);
    void Init();
    void Generate();
    // Turn i of Generate on `memoire` (the state being made, updated in
    // place) with the running value b: result i of the new batch. Shared by
    // Generate and by the encoder, which makes the next batch a few turns
    // at a time between its blocks (see encrypt/FluxTirages.hpp).
    static std::uint32_t Tour(std::uint32_t* memoire, std::size_t i, std::uint32_t& b)
    {
        const std::uint32_t x = memoire[i];
        const std::uint32_t y = memoire[x % 256] + b;
        memoire[i] = y; // written before the look-up below, which may read it
        b = MemoireEn(memoire, y) + x;
        return b;
    }
    // Memory[(y >> 8) % 256], addressed by its byte offset: one shift and
    // one mask on the generator's serial chain instead of three steps.
    static std::uint32_t MemoireEn(const std::uint32_t* memoire, std::uint32_t y)
    {
        std::uint32_t valeur;
        std::memcpy(&valeur, reinterpret_cast<const unsigned char*>(memoire) + ((y >> 6) & 0x3FCu), sizeof valeur);
        return valeur;
    }
    static void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, std::uint32_t& e,
                    std::uint32_t& f, std::uint32_t& g, std::uint32_t& h);

    // Pool byte k of the seed, which overlays Results little-endian.
    std::uint8_t PoolByte(int k) const { return static_cast<std::uint8_t>(Results[k / 4] >> (8 * (k % 4))); }

    std::uint32_t Results[256];
    std::uint32_t Memory[256];
    std::int32_t Remaining;
    std::uint32_t Accumulator;
    std::int32_t SeedIndex;
};

// A copy of a generator's whole state, to put it back later exactly as it
// was (a run that fails replays its draws from one). Zeroed when it goes.
struct TEtatIA {
    std::uint32_t Results[256];
    std::uint32_t Memory[256];
    std::int32_t Remaining;
    std::uint32_t Accumulator;
    std::int32_t SeedIndex;

    static TEtatIA De(const TIARand& generateur);
    void Remettre(TIARand& generateur) const;
    ~TEtatIA();
};

} // namespace noxkrv
