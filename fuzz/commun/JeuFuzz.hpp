#pragma once
// A grid set's three files made from a fuzzer's input. Each file is either
// that of a real random set (drawn from a seed the input gives) or bytes of
// the input itself, of any length, or left out; a real grid may also be cut,
// lengthened or damaged. So the targets meet both the sets the programs write
// and whatever a user may hand them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commun/EntreeFuzz.hpp"
#include "commun/OutilsFuzz.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::fuzz {

struct JeuFuzz {
    // The bytes of each file; no value: the file does not exist.
    std::optional<std::vector<std::uint8_t>> Grille, Echange, Permutations;

    // Reads the set's description from the input. With `chargeable`, the
    // grid is always a whole valid one and every file is present, so that
    // loading succeeds and the case goes on to the cipher; one case in four
    // then starts from a set whose grid never moves (the identity, see
    // JeuInerte), so that cipher bytes are cell positions.
    static JeuFuzz Lire(EntreeFuzz& entree, bool chargeable);

    // Loads the set into the grid from memory, through the grid's own
    // loading: the tables are applied in the order the files are read, and
    // a file left out raises the error of a file that cannot be opened
    // ("jeu.KGL", ".KEC" or ".KPR", not found) when the loading gets to it.
    void Charger(TKRVGrille& grille) const;

    // An engine as every engine of a case starts: made from the generator
    // seeded with the case's number (a short .KEC or .KPR leaves entries of
    // the engine's own random set in place, so every engine must draw the
    // same), secure mode as asked, on the state-step kernel given (see
    // SurChaqueNoyau), this set loaded.
    template <typename TMoteur>
    std::unique_ptr<TMoteur> NouveauMoteur(std::uint32_t graine, bool securise, TNoyau noyau) const
    {
        SemerGenerateur(graine);
        auto moteur = std::make_unique<TMoteur>();
        moteur->Securise = securise;
        moteur->Noyau = noyau;
        Charger(*moteur);
        return moteur;
    }
};

} // namespace noxkrv::fuzz
