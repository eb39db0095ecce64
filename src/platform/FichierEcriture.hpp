#pragma once
// A file written as a whole or not at all. The bytes go to an unnamed
// temporary file in the destination's folder (O_TMPFILE; a hidden named one
// on file systems without it), which gets the destination's name only when
// MiseEnPlace commits it (its states and steps are drawn there); a writer
// destroyed before that leaves nothing behind and any existing destination
// exactly as it was.
//
// The destination is checked on what was opened, never on a name looked at
// before: its folder is opened first, the name is opened in it without
// following a link, and a link is followed only where the rules of shared
// sticky folders allow it (see DossierPartage). An existing destination is
// replaced only where this user could open it for writing (the kernel
// applies its permission bits and owner), and a pipe is written only when it
// is the user's own. A destination that is not a regular file (/dev/null,
// the user's pipe, a terminal) is written in place, since it cannot be
// replaced; a grid-set file must be a regular file.
//
// A replaced data file keeps its permission bits, and its owner and group
// where the user may give them. A key is always a new file, the user's own,
// readable and writable by the user alone (0600), whatever the file it
// replaces was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/Descripteur.hpp"
#include "platform/FichierLecture.hpp"
#include "platform/Temporaire.hpp"

namespace noxkrv {

// Why a destination that is the input is refused.
inline const char* const RaisonMemeFichier = "C'est le fichier à lire : il serait détruit avant d'être lu.";

enum class Protection {
    // Grid-set files are keys: a new one is readable and writable by its
    // owner only, and only a regular file may take a key.
    Cle,
    // Plain and cipher files: a new one gets the usual permission bits (0666
    // less the umask).
    Donnees,
};

// Why a pipe that is not the user's is refused.
inline const char* const RaisonTubeEtranger =
    "C'est un tube nommé qui appartient à un autre utilisateur : il ne sera pas écrit. "
    "« -o - » écrit sur la sortie standard, qu'on peut rediriger vers n'importe quel tube.";

// For the fault tests: called before each step of a commit that changes a
// name (a link made or removed), so that a test can end the process there.
inline void (*AvantChaqueEtape)() = nullptr;

// Where a writer stands in the commit (see the diagram in MiseEnPlace.hpp).
enum class EtatEcriture {
    Ouvert,  // the bytes go to the temporary
    Durable, // flushed and synced: all that may fail for want of room is done
    Laisse,  // the destination already holds these bytes: it stays as it is
    Garde,   // the file it replaces has a second name too (numbered or hidden)
    EnPlace, // the destination's name holds the new file
};

class FichierEcriture {
public:
    // Raises ECreationFichier naming `nom` when the file cannot be created,
    // when this user may not write it, when it is the file `source` (through
    // any name, link or hard link: creating it would destroy the input before
    // it is read) or, for a key, when it is not a regular file. With `base`
    // an open folder, the file is that folder's entry named by `nom`'s last
    // part (the folder part then only serves the messages).
    FichierEcriture(const std::string& nom, Protection protection, const IdentiteFichier* source = nullptr,
                    int base = -100 /* AT_FDCWD */);
    // Writes to a descriptor that someone else owns (standard output). It is
    // refused in the same way when it is the file `source`, which a shell
    // redirection may have made it, and when it is closed.
    FichierEcriture(int descripteur, std::string nom, const IdentiteFichier* source = nullptr);
    ~FichierEcriture();
    FichierEcriture(const FichierEcriture&) = delete;
    FichierEcriture& operator=(const FichierEcriture&) = delete;

    // Buffered; raises EEcritureFichier when the system refuses the bytes or
    // takes fewer than asked (a full disk).
    void Ecrire(const std::uint8_t* octets, std::size_t taille)
    {
        if (taille <= TailleTampon - rempli_) {
            std::memcpy(tampon_.get() + rempli_, octets, taille);
            rempli_ += taille;
        } else {
            EcrireLentement(octets, taille);
        }
    }

    // Flushes and puts the file in place alone, through the same commit as
    // a run's files (MiseEnPlace), keeping no backup: an existing file is
    // replaced in one rename.
    void Valider();

    // The steps of a commit, in the order MiseEnPlace takes them.

    // Ouvert -> Durable: flushes and makes the bytes durable; a key is made
    // 0600. Everything that may fail for want of room happens here; the
    // destination stays as it was. Returns false when the file system
    // ignored or refused the key's mode. A file written in place (a pipe, a
    // device, standard output) is only flushed: it goes to EnPlace.
    bool Achever();
    // Looks again at the destination's name, under the folder's lock: a
    // file that another of the user's runs put there since the writer opened
    // it is the one to replace; anyone else's, or anything but a regular
    // file, raises ECreationFichier.
    void Reprendre();
    // Whether the file at the destination holds exactly the bytes written
    // (and, for a key, is the user's own): reads it whole, so the commit
    // asks before the names start changing hands.
    bool Identique();
    // Whether a file that is Identique may stay: a key must be made
    // private (0600) first, as a new one would be.
    bool Laissable();
    // Durable -> Laisse: the destination stays as it is.
    void Laisser() { etat_ = EtatEcriture::Laisse; }
    // Whether an existing file is replaced and must first be kept.
    bool AGarder() const { return etat_ == EtatEcriture::Durable && existant_.has_value(); }
    // The name of the destination in its folder, that folder's handle, and
    // the folder's name for messages ("" for the current directory).
    const std::string& NomFinal() const { return final_; }
    int Dossier() const { return dossier_.Get(); }
    const std::string& NomDossier() const { return nomDossier_; }
    // Whether the commit puts a new file in this folder (not for a file
    // written in place).
    bool ParTemporaire() const { return mode_ == Mode::ParTemporaire; }
    // Durable -> Garde: gives the existing file a second name `sauvegarde`
    // in its folder, a hidden one (`cachee`) when it is not to be kept.
    // False, with errno, when the name is taken or the link refused.
    bool Garder(const std::string& sauvegarde, bool cachee);
    // Removes the second name that Garder gave (once the commit is done, for
    // a file that was not to be kept).
    void OublierSauvegarde();
    // Raises ECreationFichier when the destination's name no longer holds
    // what was opened (a file appeared or was replaced meanwhile).
    void VerifierPlace() const;
    // Durable or Garde -> EnPlace, the step that shows the new file. An
    // existing file (given its second name by Garder first) that is not
    // kept is replaced in one rename, from a hidden name, so that the
    // destination's name holds the old file or the new one at every
    // instant; one that is kept holds the old file under its numbered name
    // while the name changes hands (unlinked, then the new file linked). A
    // new name is linked, never over anything. Raises EEcritureFichier or
    // ECreationFichier.
    void MettreEnPlace();
    // Undoes MettreEnPlace and Garder, as far as they went: EnPlace ->
    // Garde, the old file getting its name back in one rename, then, unless
    // `oublierSauvegarde` is false, Garde -> Durable, its second name
    // removed. Never raises; false when something could not be undone (the
    // old file then keeps its second name).
    bool Defaire(bool oublierSauvegarde = true);

    EtatEcriture Etat() const { return etat_; }
    const std::string& Nom() const { return nom_; }

    // The file that this writer replaces or writes into, when one exists.
    const IdentiteFichier* Existant() const { return existant_ ? &*existant_ : nullptr; }

private:
    // How the bytes reach the destination.
    enum class Mode {
        ParTemporaire, // a temporary that takes the destination's name at commit
        SurPlace,      // the destination itself (a pipe, a device), this writer's own
        Emprunte,      // a descriptor someone else owns (standard output), never closed
    };

    void EcrireLentement(const std::uint8_t* octets, std::size_t taille);
    void Vider();
    void EcrireTout(const std::uint8_t* octets, std::size_t taille);
    void LancerEcritureDisque();
    void OuvrirExistant(Descripteur chemin, bool parLien, const IdentiteFichier* source);
    void OuvrirNouveau();
    // Opens again, with `mode`, the file that `chemin` holds.
    int Rouvrir(const Descripteur& chemin, int mode) const;
    void OuvrirTemporaire();
    bool Lier(const std::string& nom);
    // Gives the new file a hidden name, from which it is renamed.
    void NommerTemporaire();
    // Whether the destination's name holds the new file.
    bool TientLaPlace() const;
    bool MemeContenu();

    std::string nom_; // as the caller gave it, for messages
    Protection protection_ = Protection::Donnees;
    Mode mode_ = Mode::ParTemporaire;
    EtatEcriture etat_ = EtatEcriture::Ouvert;
    std::optional<IdentiteFichier> existant_;
    Descripteur cheminExistant_; // an O_PATH handle on the existing file
    uid_t proprietaireExistant_ = 0;
    Descripteur dossier_;    // the folder of the file that is replaced
    std::string nomDossier_; // its name, for messages
    std::string final_;      // that file's name in dossier_
    std::string temporaire_; // the new file's name in dossier_ while it has one
    int descripteur_ = -1;
    std::string sauvegarde_;        // the existing file's second name, once Garder made it
    bool sauvegardeCachee_ = false; // a hidden name, that goes once the commit is done
    static constexpr std::size_t TailleTampon = 1 << 16;
    // Left unfilled: only the bytes written into it are ever read.
    std::unique_ptr<std::uint8_t[]> tampon_ = std::make_unique_for_overwrite<std::uint8_t[]>(TailleTampon);
    std::size_t rempli_ = 0;
    std::uint64_t ecrits_ = 0;   // bytes written to the file so far
    std::uint64_t lances_ = 0;   // of which handed to the disk already
    bool ecritureDisque_ = true; // while the system takes those hand-overs
};

} // namespace noxkrv
