#pragma once
// A file opened for reading, closed when the object goes away. Opening a
// folder fails at once rather than at the first read.
//
// Every file is opened without waiting and judged on what was opened, never
// on an earlier look at its name: in a folder that others may write, a pipe
// can take a file's place between a look and an open, and opening a pipe
// that no one writes waits for ever. Files that only a regular file can be
// (a grid set's, a cipher file) refuse anything else; the plain input may
// be a pipe, and then waits for its writer as the shell's "<" does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "platform/Descripteur.hpp"

namespace noxkrv {

struct IdentiteFichier {
    dev_t Peripherique = 0;
    ino_t Noeud = 0;
    bool operator==(const IdentiteFichier&) const = default;
};

// What a file opened by name may be.
struct Ouverture {
    // Empty: any file (a pipe, a device) is read as it comes. Otherwise only
    // a regular file is, and anything else is refused with
    // "Le fichier "<full path>" n'est pas un fichier ordinaire : <this>".
    std::string SiPasOrdinaire;
    // False for names the program found itself (the sets of a folder): a
    // link there is refused rather than followed.
    bool SuivreLien = true;
};

class FichierLecture {
public:
    // Raises EOuvertureFichier with the full path and the system's reason,
    // or an Exception for a file that `ouverture` refuses.
    explicit FichierLecture(const std::string& nom, const Ouverture& ouverture = {});
    // Reads from an descriptor that someone else owns (standard input).
    FichierLecture(int descripteur, std::string nom);
    FichierLecture(const FichierLecture&) = delete;
    FichierLecture& operator=(const FichierLecture&) = delete;

    // Reads up to `taille` bytes, fewer only at the end of the file. Returns
    // the count read, 0 at the end. Raises ELectureFichier on a failed read.
    std::size_t Lire(std::uint8_t* tampon, std::size_t taille);

    // The size of a regular file, 0 when it cannot be known (a pipe).
    std::uint64_t Taille() const;
    IdentiteFichier Identite() const;
    const std::string& Nom() const { return nom_; }

private:
    std::string nom_;
    Descripteur possede_; // empty for a descriptor that someone else owns
    int descripteur_ = -1;
};

} // namespace noxkrv
