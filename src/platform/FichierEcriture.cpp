#include "platform/FichierEcriture.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ErreursFichier.hpp"
#include "platform/NomsFichiers.hpp"

namespace noxkrv {
namespace {

constexpr std::size_t TailleTampon = 1 << 16;
constexpr int MaxLiens = 40; // as the kernel's own limit on link chains

// The folder that holds a file, for opening it: "." for a bare name.
std::string DossierOuvrable(const std::string& chemin)
{
    const std::string dossier = PartieDossier(chemin);
    return dossier.empty() ? "." : dossier;
}

// The file a name designates once every symbolic link is followed, even when
// that file does not exist yet (a dangling link is written through, as
// opening it for writing would).
std::string SuivreLiens(std::string chemin)
{
    for (int i = 0; i < MaxLiens; ++i) {
        struct stat etat {};
        if (::lstat(chemin.c_str(), &etat) != 0 || !S_ISLNK(etat.st_mode))
            return chemin;
        std::string cible(static_cast<std::size_t>(etat.st_size > 0 ? etat.st_size : 4096), '\0');
        ssize_t n = ::readlink(chemin.c_str(), cible.data(), cible.size());
        if (n < 0)
            return chemin;
        cible.resize(static_cast<std::size_t>(n));
        chemin = (!cible.empty() && cible[0] == '/') ? cible : PartieDossier(chemin) + cible;
    }
    return chemin;
}

const char* const RaisonMemeFichier = "C'est le fichier à lire : il serait détruit avant d'être lu.";

bool EstLaSource(const struct stat& etat, const IdentiteFichier* source)
{
    return source && S_ISREG(etat.st_mode) && IdentiteFichier {etat.st_dev, etat.st_ino} == *source;
}

std::string SuffixeAleatoire()
{
    std::uint8_t octets[6] {};
    if (::getrandom(octets, sizeof octets, 0) != static_cast<ssize_t>(sizeof octets))
        ::getrandom(octets, sizeof octets, GRND_NONBLOCK);
    char texte[2 * sizeof octets + 1];
    for (std::size_t i = 0; i < sizeof octets; ++i)
        std::snprintf(texte + 2 * i, 3, "%02x", octets[i]);
    return texte;
}

} // namespace

FichierEcriture::FichierEcriture(const std::string& nom, Protection protection,
                                 const IdentiteFichier* source)
    : nom_(nom), final_(SuivreLiens(nom)), tampon_(TailleTampon)
{
    if (nom.empty())
        throw ECreationFichier(nom, ENOENT);
    struct stat etat {};
    bool existe = ::stat(final_.c_str(), &etat) == 0;
    if (existe && EstLaSource(etat, source))
        throw ECreationFichier(nom, RaisonMemeFichier);
    if (existe && S_ISDIR(etat.st_mode))
        throw ECreationFichier(nom, EISDIR);

    if (existe && !S_ISREG(etat.st_mode)) {
        descripteur_ = ::open(final_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descripteur_ < 0)
            throw ECreationFichier(nom, errno);
        return;
    }
    if (final_.size() - PartieDossier(final_).size() > NAME_MAX) // the file name itself
        throw ECreationFichier(nom, ENAMETOOLONG); // now, not after the whole run
    OuvrirTemporaire(protection);
    if (existe && protection == Protection::Donnees)
        ::fchmod(descripteur_, etat.st_mode & 07777);
}

FichierEcriture::FichierEcriture(int descripteur, std::string nom, const IdentiteFichier* source)
    : nom_(std::move(nom)), final_(nom_), descripteur_(descripteur), proprietaire_(false),
      tampon_(TailleTampon)
{
    struct stat etat {};
    if (::fstat(descripteur_, &etat) == 0 && EstLaSource(etat, source))
        throw ECreationFichier(nom_, RaisonMemeFichier);
}

std::string FichierEcriture::NomTemporaire() const
{
    // The leading dot hides the temporary from file managers; a long name is
    // cut so that the temporary's name stays within the system's limit.
    const std::string dossier = PartieDossier(final_);
    return dossier + "." + final_.substr(dossier.size(), 200) + "." + SuffixeAleatoire() + ".tmp";
}

void FichierEcriture::OuvrirTemporaire(Protection protection)
{
    const mode_t mode = protection == Protection::Cle ? 0600 : 0666;
    remplace_ = true;
    // An unnamed file first: it vanishes with the process, so even a run
    // that is killed leaves nothing behind. It gets a name only at commit.
    descripteur_ = ::open(DossierOuvrable(final_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descripteur_ >= 0)
        return;
    // File systems without unnamed files: a hidden named temporary.
    for (int essai = 0; essai < 100; ++essai) {
        temporaire_ = NomTemporaire();
        descripteur_ = ::open(temporaire_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descripteur_ >= 0)
            return;
        if (errno != EEXIST)
            break;
    }
    int erreur = errno;
    temporaire_.clear();
    throw ECreationFichier(nom_, erreur);
}

void FichierEcriture::NommerTemporaire()
{
    const std::string lui = "/proc/self/fd/" + std::to_string(descripteur_);
    auto lier = [&](const std::string& nom) {
        if (::linkat(AT_FDCWD, lui.c_str(), AT_FDCWD, nom.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc, the direct form, which needs more privileges.
        return errno == ENOENT && ::linkat(descripteur_, "", AT_FDCWD, nom.c_str(), AT_EMPTY_PATH) == 0;
    };
    for (int essai = 0; essai < 100; ++essai) {
        std::string nom = NomTemporaire();
        if (lier(nom)) {
            temporaire_ = std::move(nom);
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw EEcritureFichier(nom_, errno);
}

FichierEcriture::~FichierEcriture()
{
    if (proprietaire_ && descripteur_ >= 0)
        ::close(descripteur_);
    if (!valide_ && !temporaire_.empty())
        ::unlink(temporaire_.c_str());
}

void FichierEcriture::EcrireLentement(const std::uint8_t* octets, std::size_t taille)
{
    Vider();
    if (taille >= tampon_.size()) {
        EcrireTout(octets, taille);
        return;
    }
    std::memcpy(tampon_.data(), octets, taille);
    rempli_ = taille;
}

void FichierEcriture::Vider()
{
    std::size_t n = rempli_;
    rempli_ = 0;
    EcrireTout(tampon_.data(), n);
}

void FichierEcriture::EcrireTout(const std::uint8_t* octets, std::size_t taille)
{
    while (taille > 0) {
        ssize_t n = ::write(descripteur_, octets, taille);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EEcritureFichier(nom_, n < 0 ? errno : ENOSPC);
        octets += n;
        taille -= static_cast<std::size_t>(n);
    }
}

void FichierEcriture::Valider()
{
    Vider();
    if (!remplace_) {
        valide_ = true;
        return;
    }
    if (::fsync(descripteur_) != 0)
        throw EEcritureFichier(nom_, errno);
    if (temporaire_.empty())
        NommerTemporaire();
    int fermeture = ::close(descripteur_);
    descripteur_ = -1;
    if (fermeture != 0)
        throw EEcritureFichier(nom_, errno);
    if (::rename(temporaire_.c_str(), final_.c_str()) != 0)
        throw EEcritureFichier(nom_, errno);
    valide_ = true;
}

} // namespace noxkrv
