#include "platform/FichierEcriture.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <dirent.h>
#include <csignal>
#include <sys/random.h>
#include <vector>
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

struct stat Etat(const Descripteur& d)
{
    struct stat etat {};
    ::fstat(d.Get(), &etat);
    return etat;
}

const char* const RaisonApparu =
    "Un autre fichier est apparu sous ce nom pendant l'exécution : il n'a pas été remplacé.";

bool EstLaSourceIdentite(const struct stat& etat, const IdentiteFichier* source)
{
    return EstLaSource(etat, source);
}

} // namespace

void RetirerTemporairesAbandonnes(int dossier)
{
    const int lisible = ::openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lisible < 0)
        return;
    DIR* liste = ::fdopendir(lisible);
    if (!liste) {
        ::close(lisible);
        return;
    }
    std::vector<std::string> abandonnes;
    while (const dirent* entree = ::readdir(liste)) {
        // ".NAME.<pid>.<12 hex digits>.tmp", as NomTemporaire makes them.
        const std::string nom = entree->d_name;
        if (nom.size() < 20 || nom[0] != '.' || !nom.ends_with(".tmp"))
            continue;
        const std::string reste = nom.substr(0, nom.size() - 4);
        const auto point = reste.rfind('.');
        const auto pointPid = point == std::string::npos || point == 0 ? std::string::npos
                                                                       : reste.rfind('.', point - 1);
        if (pointPid == std::string::npos || reste.size() - point - 1 != 12)
            continue;
        const std::string pid = reste.substr(pointPid + 1, point - pointPid - 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9)
            continue;
        // Only ours, and only those of a process that is gone.
        struct stat etat {};
        if (::fstatat(dossier, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(etat.st_mode)
            || etat.st_uid != ::geteuid())
            continue;
        const pid_t numero = static_cast<pid_t>(std::stol(pid));
        if (numero == ::getpid() || ::kill(numero, 0) == 0 || errno != ESRCH)
            continue;
        abandonnes.push_back(nom);
    }
    ::closedir(liste);
    for (const std::string& nom : abandonnes)
        ::unlinkat(dossier, nom.c_str(), 0);
}

FichierEcriture::FichierEcriture(const std::string& nom, Protection protection, const IdentiteFichier* source,
                                 int base)
    : nom_(nom)
    , protection_(protection)
{
    if (nom.empty())
        throw ECreationFichier(nom, ENOENT);
    final_ = nom.substr(PartieDossier(nom).size());
    if (final_.empty() || final_ == "." || final_ == "..")
        throw ECreationFichier(nom, EISDIR);
    if (final_.size() > NAME_MAX)
        throw ECreationFichier(nom_, ENAMETOOLONG); // now, not after the whole run
    // The folder first, then the name in it, without following a link: what
    // is checked is what was opened, whatever the name becomes meanwhile.
    // A folder the caller opened is the name's folder itself; the name's
    // folder part then only serves the messages.
    dossier_ = Descripteur(
        ::openat(base, base == AT_FDCWD ? DossierOuvrable(nom).c_str() : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dossier_)
        throw ECreationFichier(nom, errno);
    Descripteur lui(::openat(dossier_.Get(), final_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!lui) {
        if (errno != ENOENT)
            throw ECreationFichier(nom, errno);
        OuvrirNouveau();
        return;
    }
    const struct stat etat = Etat(lui);
    if (!S_ISLNK(etat.st_mode)) {
        OuvrirExistant(std::move(lui), false, source);
        return;
    }
    // A link planted in a shared folder by someone else is not followed,
    // even where the machine's settings would let the kernel follow it. One
    // that may be followed belongs to the user or to the folder's owner, and
    // the sticky bit keeps anyone else from putting another in its place.
    if (LienInterditDeSuivi(etat, Etat(dossier_)))
        throw ECreationFichier(nom, EACCES);
    Descripteur cible(::openat(dossier_.Get(), final_.c_str(), O_PATH | O_CLOEXEC));
    if (!cible) {
        // Writing through a dangling link would create a file wherever the
        // link points, as cp refuses to.
        if (errno == ENOENT)
            throw ECreationFichier(nom, RaisonLienSansCible);
        throw ECreationFichier(nom, errno);
    }
    OuvrirExistant(std::move(cible), true, source);
}

void FichierEcriture::OuvrirExistant(Descripteur chemin, bool parLien, const IdentiteFichier* source)
{
    const struct stat etat = Etat(chemin);
    if (EstLaSourceIdentite(etat, source))
        throw ECreationFichier(nom_, RaisonMemeFichier);
    if (S_ISDIR(etat.st_mode))
        throw ECreationFichier(nom_, EISDIR);
    if (protection_ == Protection::Cle && !S_ISREG(etat.st_mode))
        throw ECreationFichier(nom_, RaisonCleHorsFichier);
    existant_ = IdentiteFichier {etat.st_dev, etat.st_ino};
    proprietaireExistant_ = etat.st_uid;

    if (parLien) {
        // The file is replaced where it lies: in its own folder, under its
        // own name.
        const std::string ouvert = CheminOuvert(chemin, nom_);
        dossier_ = Descripteur(::open(DossierOuvrable(ouvert).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!dossier_)
            throw ECreationFichier(nom_, errno);
        final_ = std::string(ouvert, PartieDossier(ouvert).size());
    }
    const struct stat dossier = Etat(dossier_);
    if (OuvertureInterditeParDossierPartage(etat, dossier))
        throw ECreationFichier(nom_, EACCES);
    if (S_ISFIFO(etat.st_mode) && etat.st_uid != ::geteuid())
        throw ECreationFichier(nom_, RaisonTubeEtranger);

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
    // Taking the name from the file is what replaces it, and a shared folder
    // lets only the file's owner or its own do that.
    if (RemplacementInterditParDossierPartage(etat, dossier))
        throw ECreationFichier(nom_, EACCES);
    cheminExistant_ = std::move(chemin);
    OuvrirTemporaire();
    if (protection_ == Protection::Cle)
        return; // a new key is the user's, 0600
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
    return ::openat(dossier_.Get(), final_.c_str(), mode | O_NOFOLLOW); // without /proc, by its name again
}

void FichierEcriture::OuvrirNouveau()
{
    OuvrirTemporaire();
}

FichierEcriture::FichierEcriture(int descripteur, std::string nom, const IdentiteFichier* source)
    : nom_(std::move(nom))
    , descripteur_(descripteur)
    , proprietaire_(false)
    , aRemplacer_(false)
{
    struct stat etat {};
    if (::fstat(descripteur_, &etat) != 0) {
        if (errno == EBADF)
            throw ECreationFichier(nom_, "La sortie standard est fermée.");
        throw ECreationFichier(nom_, errno);
    }
    if (EstLaSource(etat, source))
        throw ECreationFichier(nom_, RaisonMemeFichier);
}

std::string NomTemporaire(const std::string& final)
{
    std::string nom(1, '.');
    nom.append(final, 0, 200);
    nom += '.';
    nom += std::to_string(::getpid());
    nom += '.';
    nom += SuffixeAleatoire();
    nom += ".tmp";
    return nom;
}

void FichierEcriture::OublierSauvegarde()
{
    if (!sauvegarde_.empty() && ::unlinkat(dossier_.Get(), sauvegarde_.c_str(), 0) == 0)
        sauvegarde_.clear();
}

void FichierEcriture::OuvrirTemporaire()
{
    remplace_ = true;
    const mode_t mode = protection_ == Protection::Cle ? 0600 : 0666;
    // An unnamed file first: it vanishes with the process, so even a run
    // that is killed leaves nothing behind. It gets a name only at commit,
    // through /proc (linking by the descriptor itself needs privileges).
    if (::access("/proc/self/fd", X_OK) == 0) {
        descripteur_ = ::openat(dossier_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (descripteur_ >= 0)
            return;
    }
    // File systems without unnamed files: a hidden named temporary, which the
    // next run in this folder removes should this process die first.
    RetirerTemporairesAbandonnes(dossier_.Get());
    for (int essai = 0; essai < 100; ++essai) {
        temporaire_ = NomTemporaire(final_);
        descripteur_ = ::openat(dossier_.Get(), temporaire_.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descripteur_ >= 0)
            return;
        if (errno != EEXIST)
            break;
    }
    int erreur = errno;
    temporaire_.clear();
    throw ECreationFichier(nom_, erreur);
}

bool FichierEcriture::Lier(const std::string& nom)
{
    if (!temporaire_.empty())
        return ::linkat(dossier_.Get(), temporaire_.c_str(), dossier_.Get(), nom.c_str(), 0) == 0;
    const std::string lui = "/proc/self/fd/" + std::to_string(descripteur_);
    if (::linkat(AT_FDCWD, lui.c_str(), dossier_.Get(), nom.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc, the direct form, which needs more privileges.
    return errno == ENOENT && ::linkat(descripteur_, "", dossier_.Get(), nom.c_str(), AT_EMPTY_PATH) == 0;
}

FichierEcriture::~FichierEcriture()
{
    if (proprietaire_ && descripteur_ >= 0)
        ::close(descripteur_);
    if (!temporaire_.empty())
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
                          SYNC_FILE_RANGE_WRITE)
        != 0)
        ecritureDisque_ = false;
    lances_ = ecrits_;
#endif
}

bool FichierEcriture::Achever()
{
    Vider();
    if (!remplace_)
        return true;
    if (::fsync(descripteur_) != 0)
        throw EEcritureFichier(nom_, errno);
    if (protection_ != Protection::Cle)
        return true;
    ::fchmod(descripteur_, 0600);
    struct stat etat {};
    return ::fstat(descripteur_, &etat) == 0 && (etat.st_mode & 0777) == 0600;
}

bool FichierEcriture::MemeContenu()
{
    struct stat nouveau {
    }, ancien {};
    if (::fstat(descripteur_, &nouveau) != 0 || ::fstat(cheminExistant_.Get(), &ancien) != 0
        || nouveau.st_size != ancien.st_size)
        return false;
    const Descripteur lu(Rouvrir(cheminExistant_, O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!lu)
        return false;
    constexpr std::size_t Morceau = 1 << 16;
    const auto a = std::make_unique_for_overwrite<std::uint8_t[]>(Morceau);
    const auto b = std::make_unique_for_overwrite<std::uint8_t[]>(Morceau);
    for (off_t position = 0;;) {
        const ssize_t na = ::pread(descripteur_, a.get(), Morceau, position);
        const ssize_t nb = ::pread(lu.Get(), b.get(), Morceau, position);
        if (na < 0 || na != nb || std::memcmp(a.get(), b.get(), static_cast<std::size_t>(na)) != 0)
            return false;
        if (na == 0)
            return true;
        position += na;
    }
}

bool FichierEcriture::ARemplacer()
{
    if (!remplace_)
        return false;
    if (aRemplacer_ && existant_ && MemeContenu()) {
        // The same bytes are already there: nothing to replace, nothing to
        // keep. A key is left only when it is the user's own and private.
        if (protection_ == Protection::Donnees)
            aRemplacer_ = false;
        else if (proprietaireExistant_ == ::geteuid()
                 && ::chmod(("/proc/self/fd/" + std::to_string(cheminExistant_.Get())).c_str(), 0600) == 0)
            aRemplacer_ = false;
    }
    return aRemplacer_;
}

bool FichierEcriture::Garder(const std::string& sauvegarde)
{
    const std::string lui = "/proc/self/fd/" + std::to_string(cheminExistant_.Get());
    if (::linkat(AT_FDCWD, lui.c_str(), dossier_.Get(), sauvegarde.c_str(), AT_SYMLINK_FOLLOW) != 0
        && !(errno == ENOENT
             && ::linkat(cheminExistant_.Get(), "", dossier_.Get(), sauvegarde.c_str(), AT_EMPTY_PATH) == 0))
        return false;
    sauvegarde_ = sauvegarde;
    return true;
}

void FichierEcriture::Reprendre()
{
    if (!remplace_)
        return;
    struct stat etat {};
    const bool present = ::fstatat(dossier_.Get(), final_.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT)
        throw ECreationFichier(nom_, errno);
    if (present == existant_.has_value() && (!present || IdentiteFichier {etat.st_dev, etat.st_ino} == *existant_))
        return;
    // Another of the user's runs put its own file there meanwhile: that one
    // is replaced, and kept, instead. Anyone else's is not touched.
    existant_.reset();
    cheminExistant_ = Descripteur();
    if (!present)
        return;
    Descripteur lui(::openat(dossier_.Get(), final_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat ouvert {};
    if (!lui || ::fstat(lui.Get(), &ouvert) != 0 || !S_ISREG(ouvert.st_mode) || ouvert.st_uid != ::geteuid())
        throw ECreationFichier(nom_, RaisonApparu);
    existant_ = IdentiteFichier {ouvert.st_dev, ouvert.st_ino};
    proprietaireExistant_ = ouvert.st_uid;
    cheminExistant_ = std::move(lui);
}

void FichierEcriture::VerifierPlace() const
{
    if (!remplace_ || !aRemplacer_)
        return;
    struct stat etat {};
    const bool present = ::fstatat(dossier_.Get(), final_.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT)
        throw ECreationFichier(nom_, errno);
    if (present != existant_.has_value() || (present && !(IdentiteFichier {etat.st_dev, etat.st_ino} == *existant_)))
        throw ECreationFichier(nom_, RaisonApparu);
}

void FichierEcriture::MettreEnPlace()
{
    if (!remplace_ || !aRemplacer_)
        return;
    VerifierPlace();
    if (existant_) {
        // Only once the file has its second name: no instant leaves it
        // without one.
        if (sauvegarde_.empty())
            throw EEcritureFichier(nom_, EEXIST);
        if (AvantChaqueEtape)
            AvantChaqueEtape();
        if (::unlinkat(dossier_.Get(), final_.c_str(), 0) != 0)
            throw EEcritureFichier(nom_, errno);
        retire_ = true;
    }
    if (AvantChaqueEtape)
        AvantChaqueEtape();
    if (!Lier(final_)) {
        const int erreur = errno;
        if (erreur == EEXIST)
            throw ECreationFichier(nom_, RaisonApparu);
        throw EEcritureFichier(nom_, erreur);
    }
    enPlace_ = true;
    if (!temporaire_.empty()) {
        ::unlinkat(dossier_.Get(), temporaire_.c_str(), 0);
        temporaire_.clear();
    }
}

bool FichierEcriture::Defaire(bool oublierSauvegarde)
{
    bool fait = true;
    if (enPlace_) {
        struct stat nouveau {
        }, present {};
        if (::fstat(descripteur_, &nouveau) == 0
            && ::fstatat(dossier_.Get(), final_.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0
            && nouveau.st_dev == present.st_dev && nouveau.st_ino == present.st_ino)
            fait = ::unlinkat(dossier_.Get(), final_.c_str(), 0) == 0;
        else
            fait = false;
        enPlace_ = false;
    }
    if (retire_) {
        if (::linkat(dossier_.Get(), sauvegarde_.c_str(), dossier_.Get(), final_.c_str(), 0) != 0)
            return false; // the file stays under its second name
        retire_ = false;
    }
    if (oublierSauvegarde)
        OublierSauvegarde();
    return fait;
}

void FichierEcriture::Valider()
{
    Achever();
    if (!ARemplacer())
        return;
    if (existant_ && !temporaire_.empty()) {
        // A named temporary replaces the file in one rename.
        if (::renameat(dossier_.Get(), temporaire_.c_str(), dossier_.Get(), final_.c_str()) != 0)
            throw EEcritureFichier(nom_, errno);
        temporaire_.clear();
        return;
    }
    if (existant_) {
        // An unnamed one gets a hidden name first, then the same rename.
        for (int essai = 0; essai < 100 && temporaire_.empty(); ++essai) {
            const std::string nom = NomTemporaire(final_);
            if (Lier(nom))
                temporaire_ = nom;
            else if (errno != EEXIST)
                throw EEcritureFichier(nom_, errno);
        }
        if (::renameat(dossier_.Get(), temporaire_.c_str(), dossier_.Get(), final_.c_str()) != 0)
            throw EEcritureFichier(nom_, errno);
        temporaire_.clear();
        return;
    }
    MettreEnPlace();
}

} // namespace noxkrv
