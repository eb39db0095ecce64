#pragma once
// A file written as a whole or not at all. The bytes go to a temporary file
// in the destination's folder, which replaces the destination only when the
// writer commits (`Valider`, or `Achever` then `MettreEnPlace` when several
// files are put in place together); a writer destroyed before that removes
// its temporary and leaves any existing destination exactly as it was. So a
// failed run or a crash never leaves half a file, nor destroys the file that
// was there before.
//
// An existing destination is replaced only where this user could open it for
// writing: the kernel follows the name's links under its own rules, the file
// it reached is opened for writing (the kernel applies its permission bits
// and owner), the rules of shared sticky folders are applied as opening it
// for creation would (see DossierPartage), and the writer then works from
// that file (a link stays, the file it points to is replaced). The replaced file keeps its permission bits, and its owner and
// group where the user may give them. A destination that is not a regular
// file (/dev/null, a pipe, a terminal) is written in place, since it cannot
// be replaced; a grid-set file must be a regular file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/Descripteur.hpp"
#include "platform/FichierLecture.hpp"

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

class FichierEcriture {
public:
    // Raises ECreationFichier naming `nom` when the file cannot be created,
    // when this user may not write it, when it is the file `source` (through
    // any name, link or hard link: creating it would destroy the input before
    // it is read) or, for a key, when it is not a regular file.
    FichierEcriture(const std::string& nom, Protection protection,
                    const IdentiteFichier* source = nullptr);
    // Writes to a descriptor that someone else owns (standard output). It is
    // refused in the same way when it is the file `source`, which a shell
    // redirection may have made it.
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

    // Flushes, makes the bytes durable and puts the file in place. Raises
    // EEcritureFichier on any failure; the destination then stays as it was.
    void Valider()
    {
        Achever();
        MettreEnPlace();
    }

    // Valider in two steps. Achever does all that may fail for want of
    // room or rights (flushing, syncing, naming the temporary) and leaves the
    // destination as it was; MettreEnPlace is the one rename that replaces it.
    void Achever();
    void MettreEnPlace();

    const std::string& Nom() const { return nom_; }

    // The file that this writer replaces or writes into, when one exists.
    const IdentiteFichier* Existant() const { return existant_ ? &*existant_ : nullptr; }

private:
    void EcrireLentement(const std::uint8_t* octets, std::size_t taille);
    void Vider();
    void EcrireTout(const std::uint8_t* octets, std::size_t taille);
    void LancerEcritureDisque();
    void OuvrirExistant(const Descripteur& chemin, Protection protection, const IdentiteFichier* source);
    void OuvrirNouveau(Protection protection);
    // Opens again, with `mode`, the file that `chemin` holds.
    int Rouvrir(const Descripteur& chemin, int mode) const;
    std::string NomTemporaire() const;
    void OuvrirTemporaire(mode_t mode);
    void NommerTemporaire();

    std::string nom_;        // as the caller gave it, for messages
    std::optional<IdentiteFichier> existant_;
    Descripteur dossier_;    // the folder of the file that is replaced
    std::string final_;      // that file's name in dossier_
    bool remplace_ = false;  // writes a temporary that replaces the file on commit
    std::string temporaire_; // the temporary's name in dossier_, once it has one
    int descripteur_ = -1;
    bool prepare_ = false;
    bool proprietaire_ = true;
    bool valide_ = false;
    static constexpr std::size_t TailleTampon = 1 << 16;
    // Left unfilled: only the bytes written into it are ever read.
    std::unique_ptr<std::uint8_t[]> tampon_ = std::make_unique_for_overwrite<std::uint8_t[]>(TailleTampon);
    std::size_t rempli_ = 0;
    std::uint64_t ecrits_ = 0;    // bytes written to the file so far
    std::uint64_t lances_ = 0;    // of which handed to the disk already
    bool ecritureDisque_ = true;  // while the system takes those hand-overs
};

} // namespace noxkrv
