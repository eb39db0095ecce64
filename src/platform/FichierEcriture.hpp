#pragma once
// A file written as a whole or not at all. The bytes go to an unnamed
// temporary file in the destination's folder (O_TMPFILE; a hidden named one
// on file systems without it), which gets the destination's name only when
// MiseEnPlace commits the run; a writer destroyed before that leaves nothing
// behind and any existing destination exactly as it was.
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

    // Flushes and puts the file in place alone, keeping no backup: the
    // commit of a single file outside a run (MiseEnPlace commits a run).
    void Valider();

    // The steps of a commit, in the order MiseEnPlace takes them.

    // Flushes and makes the bytes durable; a key is made 0600. Everything
    // that may fail for want of room happens here; the destination stays as
    // it was. Returns false when the file system ignored the key's mode.
    bool Achever();
    // Looks again at the destination's name, under the folder's lock: a
    // file that another of the user's runs put there since the writer opened
    // it is the one to replace; anyone else's, or anything but a regular
    // file, raises ECreationFichier.
    void Reprendre();
    // Whether the commit has something to put in place (false for a pipe, a
    // device or standard output, written in place, and for an existing file
    // whose bytes are already those written: it is simply left).
    bool ARemplacer();
    // Whether an existing file is replaced and must first be kept.
    bool AGarder() const { return remplace_ && aRemplacer_ && existant_.has_value(); }
    // The name of the destination in its folder, and that folder's handle.
    const std::string& NomFinal() const { return final_; }
    int Dossier() const { return dossier_.Get(); }
    // Gives the existing file a second name `sauvegarde` in its folder.
    // False, with errno, when the name is taken or the link refused.
    bool Garder(const std::string& sauvegarde);
    // Removes the second name that Garder gave (once the commit is done, for
    // a file that was not to be kept).
    void OublierSauvegarde();
    // Raises ECreationFichier when the destination's name no longer holds
    // what was opened (a file appeared or was replaced meanwhile).
    void VerifierPlace() const;
    // Gives the new file its final name: the existing one (kept by Garder
    // first) is unlinked, and the new file linked in its place, never over
    // anything. Raises EEcritureFichier or ECreationFichier.
    void MettreEnPlace();
    // Undoes MettreEnPlace and Garder, as far as they went: the new file's
    // name is taken back and the kept file gets its name again, its second
    // name removed unless `oublierSauvegarde` is false. Never raises; false
    // when something could not be undone (the file then keeps its second
    // name).
    bool Defaire(bool oublierSauvegarde = true);

    const std::string& Nom() const { return nom_; }

    // The file that this writer replaces or writes into, when one exists.
    const IdentiteFichier* Existant() const { return existant_ ? &*existant_ : nullptr; }

private:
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
    bool MemeContenu();

    std::string nom_; // as the caller gave it, for messages
    Protection protection_ = Protection::Donnees;
    std::optional<IdentiteFichier> existant_;
    Descripteur cheminExistant_; // an O_PATH handle on the existing file
    uid_t proprietaireExistant_ = 0;
    Descripteur dossier_;    // the folder of the file that is replaced
    std::string final_;      // that file's name in dossier_
    bool remplace_ = false;  // writes a temporary that replaces the file on commit
    std::string temporaire_; // a named temporary's name in dossier_ (no O_TMPFILE)
    int descripteur_ = -1;
    bool proprietaire_ = true;
    bool aRemplacer_ = true;
    std::string sauvegarde_; // the existing file's second name, once Garder made it
    bool retire_ = false;    // the existing file's name taken from it
    bool enPlace_ = false;
    static constexpr std::size_t TailleTampon = 1 << 16;
    // Left unfilled: only the bytes written into it are ever read.
    std::unique_ptr<std::uint8_t[]> tampon_ = std::make_unique_for_overwrite<std::uint8_t[]>(TailleTampon);
    std::size_t rempli_ = 0;
    std::uint64_t ecrits_ = 0;   // bytes written to the file so far
    std::uint64_t lances_ = 0;   // of which handed to the disk already
    bool ecritureDisque_ = true; // while the system takes those hand-overs
};

} // namespace noxkrv
