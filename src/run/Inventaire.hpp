#pragma once
// Which set opens which file, for a whole folder. Runs pile sets up where
// files are encrypted (DEBUT, FIN-CHIFFRE, their backups DEBUT.~1~ and so
// on), and neither a set nor a cipher file names the other, so a user who
// wants to delete the sets no longer needed cannot tell which. The
// inventory runs TrouverJeux on every cipher file of the folder against the
// sets of that same folder, writing nothing, and gathers the sets that open
// none of them. Such a set may still open a file kept elsewhere.
#include <string>
#include <vector>

#include "run/TrouverJeu.hpp"

namespace noxkrv {

struct ChiffreInventorie {
    std::string Chiffre; // the cipher file, as the folder given + its name
    // Its search. Ouvrent names every set that opens it under each of the
    // set's names in the folder (TrouverJeux tries a set once, under the
    // first), in the order of the names.
    JeuxDuChiffre Jeux;
    std::string Erreur; // why it could not be searched, empty when it was
};

struct Inventaire {
    std::vector<ChiffreInventorie> Chiffres; // in the order of their names
    // The grid files of the sets that every cipher file was tried with and
    // refused, in the order of their names: all of them when there is no
    // cipher file. Not among them: a set that did not load (it was not
    // tried), a set that decodes the start of a damaged file (that file's
    // key), and any set when a cipher file could not be searched (it might
    // be that file's key).
    std::vector<std::string> SansChiffre;
    std::vector<EssaiJeu> Ecartes; // sets that do not load, each once
    bool Complet() const;          // whether every cipher file was searched
};

// `dossier` is a folder's name, with or without its final "/"; the names
// given back start with it as given, as those of TrouverJeux do. Raises
// EOuvertureFichier when the folder cannot be read; a cipher file that
// cannot be read is only marked so (Erreur).
Inventaire DresserInventaire(const std::string& dossier, bool securise = false);

} // namespace noxkrv
