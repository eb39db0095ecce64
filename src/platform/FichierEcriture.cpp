#include "platform/FichierEcriture.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/DossierPartage.hpp"
#include "platform/ErreursFichier.hpp"
#include "platform/NomsFichiers.hpp"

namespace noxkrv {
namespace {


const char* const RaisonLienSansCible =
    "C'est un lien symbolique vers un fichier qui n'existe pas : il ne sera pas suivi.";
const char* const RaisonCleHorsFichier =
    "Ce n'est pas un fichier ordinaire : il ne peut pas faire partie d'un jeu de grilles.";

// The folder part of a name, for opening it: "." for a bare name.
std::string DossierOuvrable(const std::string& chemin)
{
    const std::string dossier = PartieDossier(chemin);
    return dossier.empty() ? "." : dossier;
}

bool EstLaSource(const struct stat& etat, const IdentiteFichier* source)
{
    return source && S_ISREG(etat.st_mode) && IdentiteFichier {etat.st_dev, etat.st_ino} == *source;
}

// Twelve hex digits for a temporary's name. They only have to change from
// one try to the next (the temporary is created exclusively) and to make a
// clash with another run unlikely; where the kernel gives no random bytes
// (interrupted twice, or too old for getrandom), the clock, the process and
// a count stand in, so that the tries still differ.
std::string SuffixeAleatoire()
{
    std::uint8_t octets[6] {};
    if (::getrandom(octets, sizeof octets, 0) != static_cast<ssize_t>(sizeof octets)
        && ::getrandom(octets, sizeof octets, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof octets)) {
        static std::atomic<std::uint64_t> compte {0};
        struct timespec maintenant {};
        ::clock_gettime(CLOCK_MONOTONIC, &maintenant);
        std::uint64_t repli = static_cast<std::uint64_t>(maintenant.tv_nsec)
                              ^ static_cast<std::uint64_t>(maintenant.tv_sec) << 30
                              ^ static_cast<std::uint64_t>(::getpid()) << 20 ^ ++compte;
        for (std::uint8_t& octet : octets) {
            octet = static_cast<std::uint8_t>(repli);
            repli >>= 8;
        }
    }
    char texte[2 * sizeof octets + 1];
    for (std::size_t i = 0; i < sizeof octets; ++i)
        std::snprintf(texte + 2 * i, 3, "%02x", octets[i]);
    return texte;
}

// Where the kernel says an open file lies, every link followed; the name as
// given when /proc cannot tell. Another run may have replaced the file since
// it was opened: its name is still the one to replace.
std::string CheminOuvert(const Descripteur& fichier, const std::string& repli)
{
    const std::string lui = "/proc/self/fd/" + std::to_string(fichier.Get());
    std::string chemin(PATH_MAX, '\0');
    const ssize_t n = ::readlink(lui.c_str(), chemin.data(), chemin.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= chemin.size() || chemin[0] != '/')
        return repli;
    chemin.resize(static_cast<std::size_t>(n));
    const std::string remplace = " (deleted)";
    if (chemin.ends_with(remplace))
        chemin.resize(chemin.size() - remplace.size());
    return chemin;
}

Descripteur OuvrirDossier(const std::string& nom, const std::string& dossier)
{
    Descripteur d(::open(dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!d)
        throw ECreationFichier(nom, errno);
    return d;
}

struct stat Etat(const Descripteur& d)
{
    struct stat etat {};
    ::fstat(d.Get(), &etat);
    return etat;
}

// A link planted in a shared folder by someone else is not followed, even
// where the machine's settings would let the kernel follow it.
void RefuserLienEtranger(const std::string& nom)
{
    struct stat lien {}, dossier {};
    if (::lstat(nom.c_str(), &lien) == 0 && S_ISLNK(lien.st_mode)
        && ::stat(DossierOuvrable(nom).c_str(), &dossier) == 0 && LienInterditDeSuivi(lien, dossier))
        throw ECreationFichier(nom, EACCES);
}

bool EstUnLien(const std::string& nom)
{
    struct stat lien {};
    return ::lstat(nom.c_str(), &lien) == 0 && S_ISLNK(lien.st_mode);
}

} // namespace

FichierEcriture::FichierEcriture(const std::string& nom, Protection protection,
                                 const IdentiteFichier* source)
    : nom_(nom)
{
    if (nom.empty())
        throw ECreationFichier(nom, ENOENT);
    RefuserLienEtranger(nom);
    // Only a handle on what the name reaches, with every link followed by
    // the kernel under its own rules: nothing is opened for writing yet.
    const Descripteur chemin(::open(nom.c_str(), O_PATH | O_CLOEXEC));
    if (chemin) {
        OuvrirExistant(chemin, protection, source);
        return;
    }
    if (errno != ENOENT)
        throw ECreationFichier(nom, errno);
    // Writing through a dangling link would create a file wherever the link
    // points, as cp refuses to.
    if (EstUnLien(nom))
        throw ECreationFichier(nom, RaisonLienSansCible);
    OuvrirNouveau(protection);
}

void FichierEcriture::OuvrirExistant(const Descripteur& chemin, Protection protection,
                                     const IdentiteFichier* source)
{
    const struct stat etat = Etat(chemin);
    if (EstLaSource(etat, source))
        throw ECreationFichier(nom_, RaisonMemeFichier);
    if (S_ISDIR(etat.st_mode))
        throw ECreationFichier(nom_, EISDIR);
    if (protection == Protection::Cle && !S_ISREG(etat.st_mode))
        throw ECreationFichier(nom_, RaisonCleHorsFichier);
    existant_ = IdentiteFichier {etat.st_dev, etat.st_ino};

    // Only a link needs asking where the file lies; the name itself stays
    // right even when another run replaces the file meanwhile.
    const std::string ouvert = EstUnLien(nom_) ? CheminOuvert(chemin, nom_) : nom_;
    dossier_ = OuvrirDossier(nom_, DossierOuvrable(ouvert));
    final_ = ouvert.substr(PartieDossier(ouvert).size());
    const struct stat dossier = Etat(dossier_);
    if (OuvertureInterditeParDossierPartage(etat, dossier))
        throw ECreationFichier(nom_, EACCES);

    // The very file reached is opened for writing, as the shell's ">" would
    // open it but without truncating: the kernel applies its permission bits
    // and owner. Not waiting: a pipe with no reader answers at once.
    int essai = Rouvrir(chemin, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (essai < 0 && !(errno == ENXIO && S_ISFIFO(etat.st_mode)))
        throw ECreationFichier(nom_, errno);

    if (!S_ISREG(etat.st_mode)) {
        // Written in place. The user's own pipe waits for its reader, as ">"
        // makes it wait.
        if (essai < 0)
            essai = Rouvrir(chemin, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        else
            ::fcntl(essai, F_SETFL, ::fcntl(essai, F_GETFL) & ~O_NONBLOCK);
        if (essai < 0)
            throw ECreationFichier(nom_, errno);
        descripteur_ = essai;
        return;
    }
    ::close(essai);
    // Renaming over the file is what replaces it, and a shared folder lets
    // only the file's owner or its own do that.
    if (RemplacementInterditParDossierPartage(etat, dossier))
        throw ECreationFichier(nom_, EACCES);
    OuvrirTemporaire(protection == Protection::Cle ? 0600 : 0666);
    // The owner first: a change of owner clears the set-id bits. Who may not
    // give the file away gets it as their own, without the owner's set-user
    // bit (as the kernel clears it when another user writes), and keeps at
    // least its group. Who may not even do that (not one of the group) gets
    // it in their own group, which must not be handed the rights granted to
    // the other: its bits are then no more than everyone else's.
    mode_t mode = etat.st_mode & 07777;
    if ((etat.st_uid != ::geteuid() || etat.st_gid != ::getegid())
        && ::fchown(descripteur_, etat.st_uid, etat.st_gid) != 0) {
        if (etat.st_uid != ::geteuid())
            mode &= ~S_ISUID;
        if (::fchown(descripteur_, static_cast<uid_t>(-1), etat.st_gid) != 0)
            mode &= ~(S_ISGID | (S_IRWXG & ~((mode & S_IRWXO) << 3)));
    }
    ::fchmod(descripteur_, mode);
}

int FichierEcriture::Rouvrir(const Descripteur& chemin, int mode) const
{
    const int ouvert = ::open(("/proc/self/fd/" + std::to_string(chemin.Get())).c_str(), mode);
    if (ouvert >= 0 || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
        return ouvert;
    return ::open(nom_.c_str(), mode); // without /proc, by its name again
}

void FichierEcriture::OuvrirNouveau(Protection protection)
{
    final_ = nom_.substr(PartieDossier(nom_).size());
    if (final_.size() > NAME_MAX)
        throw ECreationFichier(nom_, ENAMETOOLONG); // now, not after the whole run
    dossier_ = OuvrirDossier(nom_, DossierOuvrable(nom_));
    OuvrirTemporaire(protection == Protection::Cle ? 0600 : 0666);
}

FichierEcriture::FichierEcriture(int descripteur, std::string nom, const IdentiteFichier* source)
    : nom_(std::move(nom)), descripteur_(descripteur), proprietaire_(false)
{
    struct stat etat {};
    if (::fstat(descripteur_, &etat) == 0 && EstLaSource(etat, source))
        throw ECreationFichier(nom_, RaisonMemeFichier);
}

std::string FichierEcriture::NomTemporaire() const
{
    // The leading dot hides the temporary from file managers; a long name is
    // cut so that the temporary's name stays within the system's limit.
    std::string nom = ".";
    nom += final_.substr(0, 200);
    return nom + "." + SuffixeAleatoire() + ".tmp";
}

void FichierEcriture::OuvrirTemporaire(mode_t mode)
{
    remplace_ = true;
    // An unnamed file first: it vanishes with the process, so even a run
    // that is killed leaves nothing behind. It gets a name only at commit.
    descripteur_ = ::openat(dossier_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descripteur_ >= 0)
        return;
    // File systems without unnamed files: a hidden named temporary.
    for (int essai = 0; essai < 100; ++essai) {
        temporaire_ = NomTemporaire();
        descripteur_ = ::openat(dossier_.Get(), temporaire_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
        if (::linkat(AT_FDCWD, lui.c_str(), dossier_.Get(), nom.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc, the direct form, which needs more privileges.
        return errno == ENOENT && ::linkat(descripteur_, "", dossier_.Get(), nom.c_str(), AT_EMPTY_PATH) == 0;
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
        ::unlinkat(dossier_.Get(), temporaire_.c_str(), 0);
}

void FichierEcriture::EcrireLentement(const std::uint8_t* octets, std::size_t taille)
{
    Vider();
    if (taille >= TailleTampon) {
        EcrireTout(octets, taille);
        return;
    }
    std::memcpy(tampon_.get(), octets, taille);
    rempli_ = taille;
}

void FichierEcriture::Vider()
{
    std::size_t n = rempli_;
    rempli_ = 0;
    EcrireTout(tampon_.get(), n);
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
        ecrits_ += static_cast<std::uint64_t>(n);
    }
    LancerEcritureDisque();
}

// A file that is synced before it takes its place is handed to the disk
// piece by piece as it is written, so that the sync at the end waits only
// for the last piece rather than for the whole file while the processor
// sits idle. This only starts the writing early: the final fsync alone says
// whether the bytes are safe, and reports any failure. So a system or file
// system that cannot do it (the call fails) simply goes without.
void FichierEcriture::LancerEcritureDisque()
{
#if defined(__linux__)
    constexpr std::uint64_t Morceau = 8u << 20;
    if (!remplace_ || !ecritureDisque_ || ecrits_ - lances_ < Morceau)
        return;
    if (::sync_file_range(descripteur_, static_cast<off_t>(lances_), static_cast<off_t>(ecrits_ - lances_),
                          SYNC_FILE_RANGE_WRITE) != 0)
        ecritureDisque_ = false;
    lances_ = ecrits_;
#endif
}

void FichierEcriture::Achever()
{
    Vider();
    if (!remplace_ || prepare_)
        return;
    if (::fsync(descripteur_) != 0)
        throw EEcritureFichier(nom_, errno);
    if (temporaire_.empty())
        NommerTemporaire();
    int fermeture = ::close(descripteur_);
    descripteur_ = -1;
    if (fermeture != 0)
        throw EEcritureFichier(nom_, errno);
    prepare_ = true;
}

void FichierEcriture::MettreEnPlace()
{
    if (remplace_ && ::renameat(dossier_.Get(), temporaire_.c_str(), dossier_.Get(), final_.c_str()) != 0)
        throw EEcritureFichier(nom_, errno);
    valide_ = true;
}

} // namespace noxkrv
