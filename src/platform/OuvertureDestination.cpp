// Opening a destination safely: the folder first, then the name in it,
// following a link only where the rules of shared sticky folders allow.
#include "platform/FichierEcriture.hpp"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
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

// What was opened; a file that cannot even be looked at is refused.
struct stat EtatDe(const Descripteur& d, const std::string& nom)
{
    struct stat etat {};
    if (::fstat(d.Get(), &etat) != 0)
        throw ECreationFichier(nom, errno);
    return etat;
}

bool EstLaSourceIdentite(const struct stat& etat, const IdentiteFichier* source)
{
    return EstLaSource(etat, source);
}

} // namespace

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
    nomDossier_ = PartieDossier(nom);
    Descripteur lui(::openat(dossier_.Get(), final_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!lui) {
        if (errno != ENOENT)
            throw ECreationFichier(nom, errno);
        OuvrirNouveau();
        return;
    }
    const struct stat etat = EtatDe(lui, nom);
    if (!S_ISLNK(etat.st_mode)) {
        OuvrirExistant(std::move(lui), false, source);
        return;
    }
    // A link planted in a shared folder by someone else is not followed,
    // even where the machine's settings would let the kernel follow it. One
    // that may be followed belongs to the user or to the folder's owner, and
    // the sticky bit keeps anyone else from putting another in its place.
    if (LienInterditDeSuivi(etat, EtatDe(dossier_, nom)))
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
    const struct stat etat = EtatDe(chemin, nom_);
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
        nomDossier_ = PartieDossier(ouvert);
    }
    const struct stat dossier = EtatDe(dossier_, nom_);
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
        mode_ = Mode::SurPlace;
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
    if (::fchmod(descripteur_, mode) != 0) {
        // Left with the usual bits, the new file could be open to more
        // people than the one it replaces.
        const int erreur = errno;
        ::close(descripteur_);
        descripteur_ = -1;
        if (!temporaire_.empty())
            ::unlinkat(dossier_.Get(), temporaire_.c_str(), 0);
        throw ECreationFichier(nom_, erreur);
    }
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
    , mode_(Mode::Emprunte)
    , descripteur_(descripteur)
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

} // namespace noxkrv
