#pragma once
// The cases of the dechiffre target, which noyau-emule reads too (so that it
// starts from that target's corpus): a grid set that loads, a seed, and a
// stream of one of four kinds: any bytes, or a real stream of the case's
// plain bytes, intact, cut or with a few bytes overwritten.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "commun/EntreeFuzz.hpp"
#include "commun/JeuFuzz.hpp"

namespace noxkrv::fuzz {

enum class Flux : std::uint8_t { Quelconque, Intact, Coupe, Endommage };

struct CasDechiffre {
    std::uint8_t Options = 0; // bit 0: secure, bits 1-2: the kind of stream
    JeuFuzz Jeu;
    std::uint32_t Graine = 0;
    // The stream itself (any bytes), or how a real one is made: the plain
    // bytes, where it is cut, which bytes are overwritten.
    std::span<const std::uint8_t> Octets;
    std::uint16_t Coupe = 0;
    std::uint8_t Retouches[8][3] = {};
    int NombreRetouches = 0;

    Flux Sorte() const { return static_cast<Flux>((Options >> 1) & 3); }

    static CasDechiffre Lire(EntreeFuzz& entree);

    // Cuts or damages a real stream of this case as its kind says. Returns
    // the position of the first byte cut off or changed, the stream's size
    // when none is.
    std::size_t Abimer(std::vector<std::uint8_t>& chiffre) const;
};

} // namespace noxkrv::fuzz
