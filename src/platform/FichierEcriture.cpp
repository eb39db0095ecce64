// The steps of the commit that puts a written file in place: the arrows of
// the diagram in MiseEnPlace.hpp, one method each.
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

void Etape()
{
    if (AvantChaqueEtape)
        AvantChaqueEtape();
}

} // namespace

void FichierEcriture::OuvrirTemporaire()
{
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
    if (mode_ != Mode::Emprunte && descripteur_ >= 0)
        ::close(descripteur_);
    if (!temporaire_.empty())
        ::unlinkat(dossier_.Get(), temporaire_.c_str(), 0);
}

bool FichierEcriture::Achever()
{
    if (etat_ != EtatEcriture::Ouvert)
        return true;
    Vider();
    if (mode_ != Mode::ParTemporaire) {
        etat_ = EtatEcriture::EnPlace; // the bytes are at the destination already
        return true;
    }
    if (::fsync(descripteur_) != 0)
        throw EEcritureFichier(nom_, errno);
    etat_ = EtatEcriture::Durable;
    if (protection_ != Protection::Cle)
        return true;
    struct stat etat {};
    const bool prive = ::fchmod(descripteur_, 0600) == 0;
    if (::fstat(descripteur_, &etat) != 0)
        throw EEcritureFichier(nom_, errno);
    return prive && (etat.st_mode & 0777) == 0600;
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

bool FichierEcriture::Identique()
{
    if (etat_ != EtatEcriture::Durable || !existant_)
        return false;
    // A key is left only when it is the user's own.
    if (protection_ == Protection::Cle && proprietaireExistant_ != ::geteuid())
        return false;
    return MemeContenu();
}

bool FichierEcriture::Laissable()
{
    return protection_ == Protection::Donnees
           || ::chmod(("/proc/self/fd/" + std::to_string(cheminExistant_.Get())).c_str(), 0600) == 0;
}

bool FichierEcriture::Garder(const std::string& sauvegarde, bool cachee)
{
    const std::string lui = "/proc/self/fd/" + std::to_string(cheminExistant_.Get());
    if (::linkat(AT_FDCWD, lui.c_str(), dossier_.Get(), sauvegarde.c_str(), AT_SYMLINK_FOLLOW) != 0
        && !(errno == ENOENT
             && ::linkat(cheminExistant_.Get(), "", dossier_.Get(), sauvegarde.c_str(), AT_EMPTY_PATH) == 0))
        return false;
    sauvegarde_ = sauvegarde;
    sauvegardeCachee_ = cachee;
    etat_ = EtatEcriture::Garde;
    return true;
}

void FichierEcriture::OublierSauvegarde()
{
    if (!sauvegarde_.empty() && ::unlinkat(dossier_.Get(), sauvegarde_.c_str(), 0) == 0)
        sauvegarde_.clear();
}

void FichierEcriture::Reprendre()
{
    if (etat_ != EtatEcriture::Durable)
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
    if (etat_ != EtatEcriture::Durable && etat_ != EtatEcriture::Garde)
        return;
    struct stat etat {};
    const bool present = ::fstatat(dossier_.Get(), final_.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT)
        throw ECreationFichier(nom_, errno);
    if (present != existant_.has_value() || (present && !(IdentiteFichier {etat.st_dev, etat.st_ino} == *existant_)))
        throw ECreationFichier(nom_, RaisonApparu);
}

void FichierEcriture::NommerTemporaire()
{
    for (int essai = 0; essai < 100; ++essai) {
        const std::string nom = NomTemporaire(final_);
        if (Lier(nom)) {
            temporaire_ = nom;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw EEcritureFichier(nom_, errno);
}

void FichierEcriture::MettreEnPlace()
{
    if (etat_ != EtatEcriture::Durable && etat_ != EtatEcriture::Garde)
        return; // left, or written in place
    VerifierPlace();
    if (existant_) {
        // Only once the old file has its second name, so that a failure
        // can still give it back.
        if (etat_ != EtatEcriture::Garde)
            throw EEcritureFichier(nom_, EEXIST);
        if (sauvegardeCachee_) {
            // Replaced for good: in one rename, so that the name holds the
            // old file or the new one at every instant.
            if (temporaire_.empty()) {
                Etape();
                NommerTemporaire();
            }
            Etape();
            if (::renameat(dossier_.Get(), temporaire_.c_str(), dossier_.Get(), final_.c_str()) != 0)
                throw EEcritureFichier(nom_, errno);
            temporaire_.clear();
            etat_ = EtatEcriture::EnPlace;
            return;
        }
        // Kept under its numbered name, which holds it while the name
        // changes hands: no hidden name that a killed run would leave.
        Etape();
        if (::unlinkat(dossier_.Get(), final_.c_str(), 0) != 0)
            throw EEcritureFichier(nom_, errno);
        Etape();
        if (!Lier(final_)) {
            const int erreur = errno; // Defaire gives the old file its name back
            if (erreur == EEXIST)
                throw ECreationFichier(nom_, RaisonApparu);
            throw EEcritureFichier(nom_, erreur);
        }
    } else {
        Etape();
        if (!Lier(final_)) {
            const int erreur = errno;
            if (erreur == EEXIST)
                throw ECreationFichier(nom_, RaisonApparu);
            throw EEcritureFichier(nom_, erreur);
        }
        if (!temporaire_.empty()) {
            ::unlinkat(dossier_.Get(), temporaire_.c_str(), 0);
            temporaire_.clear();
        }
    }
    etat_ = EtatEcriture::EnPlace;
}

bool FichierEcriture::TientLaPlace() const
{
    struct stat nouveau {
    }, present {};
    return ::fstat(descripteur_, &nouveau) == 0
           && ::fstatat(dossier_.Get(), final_.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0
           && nouveau.st_dev == present.st_dev && nouveau.st_ino == present.st_ino;
}

bool FichierEcriture::Defaire(bool oublierSauvegarde)
{
    if (etat_ == EtatEcriture::EnPlace && mode_ == Mode::ParTemporaire) {
        if (!TientLaPlace())
            return false; // someone else's file is there now: the old one keeps its second name
        if (!existant_) {
            if (::unlinkat(dossier_.Get(), final_.c_str(), 0) != 0)
                return false;
            etat_ = EtatEcriture::Durable;
            return true;
        }
        // The old file takes its name back in one rename, as the new one
        // took it: from its second name, or, when that name stays, from a
        // hidden third one.
        std::string retour = sauvegarde_;
        if (!oublierSauvegarde) {
            retour.clear();
            for (int essai = 0; essai < 100 && retour.empty(); ++essai) {
                const std::string nom = NomTemporaire(final_);
                if (::linkat(dossier_.Get(), sauvegarde_.c_str(), dossier_.Get(), nom.c_str(), 0) == 0)
                    retour = nom;
                else if (errno != EEXIST)
                    return false;
            }
        }
        if (retour.empty() || ::renameat(dossier_.Get(), retour.c_str(), dossier_.Get(), final_.c_str()) != 0) {
            if (retour != sauvegarde_ && !retour.empty())
                ::unlinkat(dossier_.Get(), retour.c_str(), 0);
            return false;
        }
        if (oublierSauvegarde)
            sauvegarde_.clear();
        etat_ = sauvegarde_.empty() ? EtatEcriture::Durable : EtatEcriture::Garde;
        return true;
    }
    if (etat_ == EtatEcriture::Garde) {
        // A name that MettreEnPlace took from the old file and could not
        // give to the new one goes back to it; when someone else's file
        // took it meanwhile, the second name is all the old file has.
        struct stat present {};
        const bool aSonNom = ::fstatat(dossier_.Get(), final_.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0
                             && IdentiteFichier {present.st_dev, present.st_ino} == *existant_;
        if (!aSonNom && ::linkat(dossier_.Get(), sauvegarde_.c_str(), dossier_.Get(), final_.c_str(), 0) != 0)
            return false;
        if (!oublierSauvegarde)
            return true;
        OublierSauvegarde();
        if (!sauvegarde_.empty())
            return false;
        etat_ = EtatEcriture::Durable;
    }
    return true;
}

} // namespace noxkrv
