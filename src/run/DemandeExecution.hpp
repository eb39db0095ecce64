#pragma once
// What one run of either program needs: the three boxes of its window (or
// the command line's arguments), the secure-mode flag and, optionally, a
// progress callback. The windows and the command line fill one of these and
// call ExecuterChiffrement or ExecuterDechiffrement; they repeat no step of
// the run themselves.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Progression.hpp"

namespace noxkrv {

class TKRVGrille;

struct DemandeExecution {
    std::string Entree; // the file to encrypt, or the cipher file to decrypt
    std::string Sortie; // the file to write
    std::string Grille; // a grid file (.KGL) of the set to start from; for
                        // encryption, empty means a new random set saved as "DEBUT"
    bool Securise = false;
    Progression SurProgression; // may be empty

    // The command line's additions; a window leaves them false.
    bool EntreeStandard = false;   // read standard input; Entree is ignored and
                                   // the grid sets go to the current directory
    bool SortieStandard = false;   // write standard output; Sortie is ignored
    bool Partiel = false;          // on failure, keep what was written before it
    std::string DossierCles;       // the folder for the grid sets (-k); empty:
                                   // beside the input, as the windows do
    bool SauvegarderSortie = true; // an output that replaces a file keeps it
                                   // under a numbered name (never off for a key)

    // Told, in French, what the run did beside its files (the numbered names
    // under which replaced files and sets were kept). Called on the run's
    // thread; may be empty.
    std::function<void(const std::string&)> SurNote;
    // Told, in French, that the run waits for a folder that another run
    // holds locked. Called on the run's thread; may be empty.
    std::function<void(const std::string&)> SurAttente;
};

// "Terminé en %dms", the text shown after a successful run.
std::string MessageTermine(std::int32_t millisecondes);

// The steps that both runs share.

// The set that a grid file belongs to, as its folder part and its name less
// the extension joined, to which ".KGL", ".KEC" and ".KPR" are added; the
// file's own extension does not count.
std::string JeuDuFichier(const std::string& fichierGrille);

// Loads the set that a grid file belongs to, once it is known to be whole
// (see JeuComplet), holding its folder's lock; `surAttente` is told when
// another run holds it.
void ChargerJeuDeGrilles(TKRVGrille& grille, const std::string& fichierGrille,
                         const std::function<void(const std::string&)>& surAttente = {});

} // namespace noxkrv
