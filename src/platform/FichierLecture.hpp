#pragma once
// A file opened for reading, closed when the object goes away. Opening a
// folder fails at once rather than at the first read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace noxkrv {

struct IdentiteFichier {
    dev_t Peripherique = 0;
    ino_t Noeud = 0;
    bool operator==(const IdentiteFichier&) const = default;
};

class FichierLecture {
public:
    // Raises EOuvertureFichier with the full path and the system's reason.
    explicit FichierLecture(const std::string& nom);
    // Reads from an descriptor that someone else owns (standard input).
    FichierLecture(int descripteur, std::string nom);
    ~FichierLecture();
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
    int descripteur_ = -1;
    bool proprietaire_ = true;
};

} // namespace noxkrv
