#pragma once
// The files of one run, put in place together and only when the run asks:
// a failed run leaves every one of them as it was. Each file is written to
// its temporary first (see FichierEcriture); committing names every
// temporary, which is where a full disk or a refused folder shows, and only
// then renames them over their destinations, one after the other, while
// holding an advisory lock on the folders that hold grid sets, so that two
// runs committing at the same time never leave a set mixed from both.
#include <memory>
#include <string>
#include <vector>

#include "platform/FichierEcriture.hpp"

namespace noxkrv {

// An advisory lock (flock: LOCK_EX to write a set, LOCK_SH to read one) on a
// folder itself, so that no lock file is ever left behind; released when the
// descriptor is closed. A folder that cannot be opened for reading cannot be
// locked, and is then used without the lock.
Descripteur VerrouillerDossier(const std::string& dossier, int operation);

class MiseEnPlace {
public:
    // Files are put in place in the order they were added; `enPremier`
    // places a file before all those added so far.
    FichierEcriture& Ajouter(std::unique_ptr<FichierEcriture> fichier, bool enPremier = false);

    // The folder (a name's folder part, "" for the current directory) is
    // locked while the files are put in place.
    void Verrouiller(const std::string& dossier);

    // Raises the create error naming the first file added whose destination
    // is the file `source`: putting it in place would replace the input.
    void RefuserSource(const IdentiteFichier& source) const;

    // Prepares every file, then puts each in place. When a rename fails after
    // others succeeded, the error says which files are in place and which
    // were left as they were. Committing twice does nothing more.
    void Valider();

private:
    std::vector<std::unique_ptr<FichierEcriture>> fichiers_;
    std::vector<std::string> dossiers_;
    bool valide_ = false;
};

} // namespace noxkrv
