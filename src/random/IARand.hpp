#pragma once
// The IA pseudo-random generator (Bob Jenkins' ISAAC family, single pass),
// seeded from the state of the running system. Every random choice of the
// cipher goes through one instance of it (see KRVTools).
#include <cstdint>

namespace noxkrv {

class TIARand {
public:
    TIARand(); // seeds itself: Reseed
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
    static void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                    std::uint32_t& e, std::uint32_t& f, std::uint32_t& g, std::uint32_t& h);

    // Pool byte k of the seed, which overlays Results little-endian.
    std::uint8_t PoolByte(int k) const
    {
        return static_cast<std::uint8_t>(Results[k / 4] >> (8 * (k % 4)));
    }

    std::uint32_t Results[256];
    std::uint32_t Memory[256];
    std::int32_t Remaining;
    std::uint32_t Accumulator;
    std::int32_t SeedIndex;
};

} // namespace noxkrv
