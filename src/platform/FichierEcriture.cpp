// The steps of the commit that puts a written file in place.
#include "platform/FichierEcriture.hpp"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ErreursFichier.hpp"

namespace noxkrv {
namespace {

const char* const RaisonApparu =
    "Un autre fichier est apparu sous ce nom pendant l'exécution : il n'a pas été remplacé.";

} // namespace

void FichierEcriture::OublierSauvegarde()
{
    if (!sauvegarde_.empty() && ::unlinkat(dossier_.Get(), sauvegarde_.c_str(), 0) == 0)
        sauvegarde_.clear();
}

void FichierEcriture::OuvrirTemporaire()
{
    remplace_ = true;
    const mode_t mode = protection_ == Protection::Cle ? 0600 : 0666;
    descripteur_ = CreerTemporaire(dossier_.Get(), final_, mode, temporaire_);
    if (descripteur_ < 0)
        throw ECreationFichier(nom_, errno);
}

bool FichierEcriture::Lier(const std::string& nom)
{
    return LierTemporaire(dossier_.Get(), descripteur_, temporaire_, nom);
}

FichierEcriture::~FichierEcriture()
{
    if (proprietaire_ && descripteur_ >= 0)
        ::close(descripteur_);
    if (!temporaire_.empty())
        ::unlinkat(dossier_.Get(), temporaire_.c_str(), 0);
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
