/*
 * Seeds, fills and refills the generator's state, and copies that state out and back. Reseed
 * zeroes every field, gathers system bytes into Results used as a 1024-byte pool, then calls Init.
 * Init scrambles eight words with Mix, folds first the pool and then Memory itself into Memory,
 * and makes the first batch of 256 results. Each later batch comes from Generate, which runs Tour
 * 256 times and carries Accumulator from one batch to the next. Next hands out a batch from its
 * last word down to its first, and TEtatIA holds a copy of the same five fields.
 */
#include "random/IARand.hpp"

#include <cstring>

namespace noxkrv {
namespace {

constexpr std::uint32_t NombreOr = 0x9E3779B9;

} // namespace

void EffacerSurement(void* zone, std::size_t taille)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(zone);
    while (taille--)
        *p++ = 0;
}

TIARand::TIARand()
{
    Reseed();
}

TIARand::~TIARand()
{
    Clear();
}

void TIARand::Clear()
{
    EffacerSurement(Results, sizeof Results);
    EffacerSurement(Memory, sizeof Memory);
    EffacerSurement(&Remaining, sizeof Remaining);
    EffacerSurement(&Accumulator, sizeof Accumulator);
    EffacerSurement(&SeedIndex, sizeof SeedIndex);
}

void TIARand::Reseed()
{
    // Clear resets SeedIndex to 0 and the pool to zero, so the pool holds only what this gathering
    // adds.
    Clear();
    GatherEntropy();
    Init();
}

void TIARand::AddByte(std::uint8_t valeur)
{
    // Past byte 1023 the index wraps, so later bytes are added onto the earliest ones again rather
    // than lost.
    if (SeedIndex > 1023)
        SeedIndex = 0;
    const int mot = SeedIndex / 4;
    const int decalage = 8 * (SeedIndex % 4);
    // The new byte is added to the one already there, modulo 256, instead of replacing it; for
    // SeedIndex 5 this is byte 1 of Results[1], at shift 8.
    const std::uint32_t octet = ((Results[mot] >> decalage) + valeur) & 0xFFu;
    Results[mot] = (Results[mot] & ~(0xFFu << decalage)) | (octet << decalage);
    ++SeedIndex;
}

void TIARand::AddInteger(std::uint32_t valeur)
{
    AddByte(static_cast<std::uint8_t>(valeur >> 24));
    AddByte(static_cast<std::uint8_t>(valeur >> 16));
    AddByte(static_cast<std::uint8_t>(valeur >> 8));
    AddByte(static_cast<std::uint8_t>(valeur));
}

void TIARand::AddBuffer(void* tampon, std::int32_t longueur)
{
    if (longueur <= 0)
        return;
    auto* octets = static_cast<std::uint8_t*>(tampon);
    for (std::int32_t i = 0; i < longueur; ++i)
        AddByte(octets[i]);
    EffacerSurement(tampon, static_cast<std::size_t>(longueur));
}

void TIARand::Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, std::uint32_t& e,
                  std::uint32_t& f, std::uint32_t& g, std::uint32_t& h)
{
    a ^= b << 11;
    d += a;
    b += c;
    b ^= c >> 2;
    e += b;
    c += d;
    c ^= d << 8;
    f += c;
    d += e;
    d ^= e >> 16;
    g += d;
    e += f;
    e ^= f << 10;
    h += e;
    f += g;
    f ^= g >> 4;
    a += f;
    g += h;
    g ^= h << 8;
    b += g;
    h += a;
    h ^= a >> 9;
    c += h;
    a += b;
}

void TIARand::Init()
{
    // The first batch starts its running value at 0.
    Accumulator = 0;
    std::uint32_t a, b, c, d, e, f, g, h;
    a = b = c = d = e = f = g = h = NombreOr;
    for (int i = 0; i < 4; ++i)
        Mix(a, b, c, d, e, f, g, h);

    auto passe = [&](const std::uint32_t* source) {
        for (int i = 0; i < 256; i += 8) {
            a += source[i];
            b += source[i + 1];
            c += source[i + 2];
            d += source[i + 3];
            e += source[i + 4];
            f += source[i + 5];
            g += source[i + 6];
            h += source[i + 7];
            Mix(a, b, c, d, e, f, g, h);
            Memory[i] = a;
            Memory[i + 1] = b;
            Memory[i + 2] = c;
            Memory[i + 3] = d;
            Memory[i + 4] = e;
            Memory[i + 5] = f;
            Memory[i + 6] = g;
            Memory[i + 7] = h;
        }
    };
    passe(Results); // over the seed pool
    // This pass reads the words the first pass has just written.
    passe(Memory);  // over the state just made, carrying a..h on

    Generate();
    // Next decrements before reading, so the first draw after seeding returns Results[255].
    Remaining = 256;
}

void TIARand::Generate()
{
    // Tour rewrites Memory in place and updates b at every turn; storing b back lets the next
    // batch continue from where this one ended.
    std::uint32_t b = Accumulator;
    for (unsigned i = 0; i < 256; ++i)
        Results[i] = Tour(Memory, i, b);
    Accumulator = b;
}

TEtatIA TEtatIA::De(const TIARand& generateur)
{
    TEtatIA etat;
    std::memcpy(etat.Results, generateur.Results, sizeof etat.Results);
    std::memcpy(etat.Memory, generateur.Memory, sizeof etat.Memory);
    // Copying Remaining lets a restored generator resume at the very same draw.
    etat.Remaining = generateur.Remaining;
    etat.Accumulator = generateur.Accumulator;
    etat.SeedIndex = generateur.SeedIndex;
    return etat;
}

void TEtatIA::Remettre(TIARand& generateur) const
{
    std::memcpy(generateur.Results, Results, sizeof Results);
    std::memcpy(generateur.Memory, Memory, sizeof Memory);
    generateur.Remaining = Remaining;
    generateur.Accumulator = Accumulator;
    generateur.SeedIndex = SeedIndex;
}

TEtatIA::~TEtatIA()
{
    EffacerSurement(this, sizeof *this);
}

} // namespace noxkrv
