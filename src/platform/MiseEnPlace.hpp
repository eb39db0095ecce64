#pragma once
// The files of one run, put in place together and only when the run asks:
// a failed run leaves every one of them as it was. Each file is written to
// an unnamed temporary first (see FichierEcriture). Committing makes every
// temporary durable, then, holding an advisory lock on the folders that hold
// grid sets (so that two runs never leave a set mixed from both):
//   1. gives each existing file that is replaced a second, numbered name,
//      the three files of a set under one number ("DEBUT.~1~.KGL", .KEC,
//      .KPR; "rapport.~1~.KRV"), and checks that every name still holds
//      what the run opened at its start;
//   2. then, in the order the files were added, takes each name from the
//      old file and gives it to the new one, never over anything.
// So whatever instant the process dies, every file that was there is whole
// on disk under its name or its numbered one, and nothing unnamed is lost
// but the new bytes. A failure in step 2 (a file appeared meanwhile, a full
// folder) undoes what was put in place; SIGINT, SIGTERM, SIGHUP and SIGQUIT
// wait for the commit's end. An existing file whose bytes are those that
// would replace it is simply left (no copy of a copy).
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

// A set's or a file's numbered name: "DEBUT.~2~.KGL" for "DEBUT.KGL" and 2.
std::string NomSauvegarde(const std::string& nom, unsigned numero);

class MiseEnPlace {
public:
    // The three files of a set, kept under one number and put in place one
    // after the other. `jeu` is the set's name for messages ("DEBUT").
    void AjouterJeu(std::vector<std::unique_ptr<FichierEcriture>> fichiers, const std::string& jeu);
    // One file; with `garder` false an existing file that it replaces is
    // not kept (it goes once the new one is in place).
    FichierEcriture& AjouterFichier(std::unique_ptr<FichierEcriture> fichier, bool garder = true);

    // The folder (a name's folder part, "" for the current directory) is
    // locked while the files are put in place.
    void Verrouiller(const std::string& dossier);

    // Raises the create error naming the first file added whose destination
    // is the file `source`: putting it in place would replace the input.
    void RefuserSource(const IdentiteFichier& source) const;

    // Told, in French, what the commit did beside putting the files in place
    // (the names under which replaced files were kept, a key that could not
    // be made private).
    std::function<void(const std::string&)> SurNote;
    // Told, in French, that the commit waits for a folder's lock.
    std::function<void(const std::string&)> SurAttente;

    // Commits (see above). Raises an Exception, every file then as it was,
    // unless the message says otherwise. Committing twice does nothing more.
    void Valider();

private:
    struct Groupe {
        std::vector<FichierEcriture*> Fichiers;
        std::string Nom; // the set's name, empty for a single file
        bool Garder = true;
        std::vector<FichierEcriture*> Gardes; // kept by this commit
    };
    void Garder(Groupe& groupe);
    void Noter(const std::string& note) const
    {
        if (SurNote)
            SurNote(note);
    }

    std::vector<std::unique_ptr<FichierEcriture>> fichiers_;
    std::vector<Groupe> groupes_;
    std::vector<std::string> dossiers_;
    bool valide_ = false;
};

} // namespace noxkrv
