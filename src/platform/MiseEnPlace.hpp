#pragma once
// The one commit: every file that the programs write takes its name here,
// a run's files together, a single file alone (FichierEcriture::Valider),
// and a failure leaves every one of them as it was. Each file is written to
// an unnamed temporary first (see FichierEcriture), one writer per file,
// in groups: a grid set's three files are one group, compared, kept,
// put in place and given back together; any other file is a group alone.
//
// One writer's states (EtatEcriture), and the step that takes each arrow:
//
//   Ouvert --Achever (flush, fsync)--> Durable --Laisser--> Laisse
//     |                                 |  ^      (its group's files all
//     | Achever (a pipe, a device,      |  |       hold these bytes already)
//     | standard output: written        |  |
//     | in place)               Garder  |  |  Defaire (second name removed)
//     v                                 v  |
//   EnPlace                            Garde
//                                       |  ^
//                        MettreEnPlace  |  |  Defaire (the old file's
//                                       v  |  name back, in one rename)
//                                     EnPlace
//
// and Durable --MettreEnPlace--> EnPlace where no file was there (one link,
// never over anything). Garde gives the file replaced a second name:
// numbered ("DEBUT.~1~.KGL") when it is kept, hidden when it is not.
// MettreEnPlace is the one step that shows the result: a file not kept is
// replaced in one rename from a hidden name, so that its name holds the old
// file or the new one at every instant; a kept one is unlinked, then the new
// file linked, the old one under its numbered name in between.
//
// Valider, the commit:
//   1. every writer Achever; then every folder written is locked, in the
//      order of their device and inode numbers (two runs cannot wait on
//      each other), and each name is looked at again (Reprendre);
//   2. a group whose files all hold their new bytes already is left
//      (Laisser); this whole-file comparison is done now, before the
//      signals are held;
//   3. SIGINT, SIGTERM, SIGHUP and SIGQUIT held (SectionSansSignal): each
//      replaced file gets its second name, a group's under one number, and
//      every name is checked to hold what the run opened;
//   4. in the order the groups were added, each writer MettreEnPlace; any
//      failure, of any kind, undoes every step back to step 3's start and
//      passes on;
//   5. the hidden second names go, the signals are released, the folders
//      synced, and only then is the user told what was kept (SurNote).
// So whatever instant the process dies, every file that was there is whole
// on disk under its name or its numbered one, a set's three files under one
// number, and nothing unnamed is lost but the new bytes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FichierEcriture.hpp"

namespace noxkrv {

// How long a run waits for a folder that another run holds locked.
inline constexpr int SecondesAttenteVerrou = 3;

// An advisory lock (flock: LOCK_EX to write a set, LOCK_SH to read one) on a
// folder itself, so that no lock file is ever left behind; released when the
// descriptor is closed. A folder held by another run is waited for
// SecondesAttenteVerrou seconds at most, `surAttente` told once that the run
// waits; then an Exception names the folder. A folder that exists but cannot
// be opened for reading cannot be locked and is refused; a missing folder
// gives an empty descriptor (there is nothing in it to read or replace).
Descripteur VerrouillerDossier(const std::string& dossier, int operation,
                               const std::function<void(const std::string&)>& surAttente = {});
// The same on a folder already opened (any handle, O_PATH included): the
// lock is taken on that very folder, `dossier` naming it in the messages.
Descripteur VerrouillerDossierOuvert(int ouvert, const std::string& dossier, int operation,
                                     const std::function<void(const std::string&)>& surAttente = {});

// A set's or a file's numbered name: "DEBUT.~2~.KGL" for "DEBUT.KGL" and 2.
std::string NomSauvegarde(const std::string& nom, unsigned numero);

class MiseEnPlace {
public:
    // The three files of a set, one unit: left only when all three are
    // identical to what would replace them, otherwise all three replaced
    // and, with `garder`, all three kept under one number. `jeu` is the
    // set's name for messages ("DEBUT").
    void AjouterJeu(std::vector<std::unique_ptr<FichierEcriture>> fichiers, const std::string& jeu,
                    bool garder = true);
    // One file; with `garder` false an existing file that it replaces is
    // not kept (it goes once the new one is in place).
    FichierEcriture& AjouterFichier(std::unique_ptr<FichierEcriture> fichier, bool garder = true);
    // The same for a writer that the caller keeps.
    void AjouterFichier(FichierEcriture& fichier, bool garder);

    // Raises the create error naming the first file added whose destination
    // is the file `source`: putting it in place would replace the input.
    void RefuserSource(const IdentiteFichier& source) const;

    // Told, in French, what the commit did beside putting the files in place
    // (the names under which replaced files were kept, a key that could not
    // be made private), once it has succeeded.
    std::function<void(const std::string&)> SurNote;
    // Told, in French, that the commit waits for a folder's lock.
    std::function<void(const std::string&)> SurAttente;

    // Commits (see above). Raises, every file then as it was unless the
    // message says otherwise. Committing twice does nothing more.
    void Valider();

private:
    struct Groupe {
        std::vector<FichierEcriture*> Fichiers;
        std::string Nom; // the set's name, empty for a single file
        bool Garder = true;
        std::vector<FichierEcriture*> Gardes; // kept by this commit
    };
    std::vector<Descripteur> VerrouillerDossiers() const;
    static void Laisser(Groupe& groupe);
    void Garder(Groupe& groupe, std::vector<std::string>& notes);
    void Defaire(const std::vector<FichierEcriture*>& places, std::vector<FichierEcriture*>& restes);

    std::vector<std::unique_ptr<FichierEcriture>> possedes_;
    std::vector<FichierEcriture*> fichiers_;
    std::vector<Groupe> groupes_;
    bool valide_ = false;
};

} // namespace noxkrv
