#pragma once
// The key folder of the command line (-k): a folder of its own for a run's
// grid sets, so that a script encrypting many files can keep each file's
// start set instead of replacing one DEBUT beside them all.
#include <string>
#include <vector>

#include "platform/Descripteur.hpp"

namespace noxkrv {

struct DossierClesAssure {
    std::string Chemin;             // ending in "/", ready for a set's base name
    Descripteur Dossier;            // the folder itself, as it was checked
    std::vector<std::string> Crees; // the folders made for it, parents first
};

// Makes sure that `dossier` is a folder, creating it and its missing parents
// owner-only (0700), since a grid set is a key. The path is walked one folder
// at a time from an opened folder, each step checked on what was opened: a
// link is followed only where the rules of shared sticky folders allow it (a
// link that someone else planted in /tmp is not). Raises an Exception, which
// says what the name is, when it exists and is not a folder, when it is a
// link that is not followed, or when it cannot be created. A folder that
// already exists is used as it is, its permissions untouched.
DossierClesAssure AssurerDossierCles(const std::string& dossier);

// Removes the folders a run created, deepest first, where they are still
// empty: a run that failed leaves no trace of them.
void RetirerDossiersVides(const std::vector<std::string>& crees);

} // namespace noxkrv
