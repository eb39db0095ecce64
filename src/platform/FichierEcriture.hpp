#pragma once
// A file written as a whole or not at all. The bytes go to a temporary file
// in the destination's folder, which replaces the destination only when the
// writer commits (`Valider`); a writer destroyed before that removes its
// temporary and leaves any existing destination exactly as it was. So a
// failed run or a crash never leaves half a file, nor destroys the file that
// was there before.
//
// A destination that exists and is not a regular file (/dev/null, a pipe, a
// terminal) is written in place, since it cannot be replaced. A symbolic link
// is followed: the file it points to is replaced, and the link stays.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FichierLecture.hpp"

namespace noxkrv {

enum class Protection {
    // Grid-set files are keys: readable and writable by their owner only.
    Cle,
    // Plain and cipher files: a replaced file keeps its permission bits, a new
    // one gets the usual ones (0666 less the umask).
    Donnees,
};

class FichierEcriture {
public:
    // Raises ECreationFichier naming `nom` when the file cannot be created,
    // or when it is the file `source` (through any name, link or hard link):
    // creating it would destroy the input before it is read.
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
        if (taille <= tampon_.size() - rempli_) {
            std::memcpy(tampon_.data() + rempli_, octets, taille);
            rempli_ += taille;
        } else {
            EcrireLentement(octets, taille);
        }
    }

    // Flushes, makes the bytes durable and puts the file in place. Raises
    // EEcritureFichier on any failure; the destination then stays as it was.
    void Valider();

    const std::string& Nom() const { return nom_; }

private:
    void EcrireLentement(const std::uint8_t* octets, std::size_t taille);
    void Vider();
    void EcrireTout(const std::uint8_t* octets, std::size_t taille);
    std::string NomTemporaire() const;
    void OuvrirTemporaire(Protection protection);
    void NommerTemporaire();

    std::string nom_;        // as the caller gave it, for messages
    std::string final_;      // the file that is replaced (symbolic links followed)
    bool remplace_ = false;  // writes a temporary that replaces the file on commit
    std::string temporaire_; // the temporary's name, once it has one
    int descripteur_ = -1;
    bool proprietaire_ = true;
    bool valide_ = false;
    std::vector<std::uint8_t> tampon_;
    std::size_t rempli_ = 0;
};

} // namespace noxkrv
