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
#include "commun/EtatJeu.hpp"
#include "commun/OutilsFuzz.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::fuzz {

// What a freshly made engine holds after the generator was seeded with a
// number: its random set, and the generator's state after drawing it.
struct DepartMoteur {
    std::uint32_t Graine = 0;
    EtatJeu Jeu;
    EtatGenerateur Generateur;
};

// Drawn once per number: the last one is kept, since every engine of a case
// starts from the same number. A whole random set costs a case more than
// its cipher work, and every target makes several engines a case.
const DepartMoteur& DepartDe(std::uint32_t graine);

// Engines are kept from one case to the next rather than made again, since
// making one draws a whole random set: NouveauMoteur puts a kept engine
// back in the state a new one would have. An engine holds nothing else
// between runs but the walks of its schedule's records, each kept under the
// record's own bytes, so that a stale one is never used.
template <typename TMoteur>
struct RendreMoteur {
    void operator()(TMoteur* moteur) const;
};
template <typename TMoteur>
using MoteurPrete = std::unique_ptr<TMoteur, RendreMoteur<TMoteur>>;

template <typename TMoteur>
std::vector<std::unique_ptr<TMoteur>>& MoteursLibres()
{
    static std::vector<std::unique_ptr<TMoteur>> libres;
    return libres;
}

template <typename TMoteur>
void RendreMoteur<TMoteur>::operator()(TMoteur* moteur) const
{
    MoteursLibres<TMoteur>().emplace_back(moteur);
}

// A kept engine, or a new one (whose own draws NouveauMoteur then undoes).
template <typename TMoteur>
MoteurPrete<TMoteur> Prendre()
{
    auto& libres = MoteursLibres<TMoteur>();
    if (libres.empty())
        return MoteurPrete<TMoteur>(new TMoteur);
    MoteurPrete<TMoteur> moteur(libres.back().release());
    libres.pop_back();
    return moteur;
}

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

    // An engine as every engine of a case starts: as if made from the
    // generator seeded with the case's number (a short .KEC or .KPR leaves
    // entries of the engine's own random set in place, so every engine must
    // draw the same), secure mode as asked, on the state-step kernel given
    // (see SurChaqueNoyau), this set loaded.
    template <typename TMoteur>
    MoteurPrete<TMoteur> NouveauMoteur(std::uint32_t graine, bool securise, TNoyau noyau) const
    {
        const DepartMoteur& depart = DepartDe(graine);
        MoteurPrete<TMoteur> moteur = Prendre<TMoteur>();
        depart.Jeu.Remettre(*moteur);
        depart.Generateur.Remettre();
        moteur->Securise = securise;
        moteur->Noyau = noyau;
        moteur->SurProgression = {};
        Charger(*moteur);
        return moteur;
    }
};

} // namespace noxkrv::fuzz
