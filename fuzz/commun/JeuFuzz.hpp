#pragma once
// A grid set's three files made from a fuzzer's input. Each file is either
// that of a real random set (drawn from a seed the input gives) or bytes of
// the input itself, of any length, or left out; a real grid may also be cut,
// lengthened or damaged. So the targets meet both the sets the programs write
// and whatever a user may hand them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commun/EntreeFuzz.hpp"

namespace noxkrv::fuzz {

struct JeuFuzz {
    // The bytes of each file; no value: the file does not exist.
    std::optional<std::vector<std::uint8_t>> Grille, Echange, Permutations;

    // Reads the set's description from the input. With `chargeable`, the
    // grid is always a whole valid one and every file is present, so that
    // loading succeeds and the case goes on to the cipher.
    static JeuFuzz Lire(EntreeFuzz& entree, bool chargeable);

    // Writes the files present as dossier + nom + ".KGL", ".KEC", ".KPR" and
    // removes those absent.
    void Ecrire(const std::string& dossier, const std::string& nom) const;
};

} // namespace noxkrv::fuzz
