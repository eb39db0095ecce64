#include "platform/MiseEnPlace.hpp"

#include <algorithm>
#include <exception>
#include <tuple>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Descripteur.hpp"
#include "platform/ErreursFichier.hpp"
#include "platform/NomsFichiers.hpp"
#include "platform/Signaux.hpp"

namespace noxkrv {
namespace {

std::string Liste(const std::vector<FichierEcriture*>& fichiers)
{
    std::string liste;
    for (const FichierEcriture* fichier : fichiers)
        liste += (liste.empty() ? "\"" : ", \"") + CheminComplet(fichier->Nom()) + "\"";
    return liste;
}

// "DEBUT.~3~.KGL" is 3 for the stem "DEBUT" and one of `extensions`.
unsigned Numero(const std::string& nom, const std::string& radical, const std::vector<std::string>& extensions)
{
    if (!nom.starts_with(radical + ".~"))
        return 0;
    const std::size_t debut = radical.size() + 2;
    const std::size_t fin = nom.find('~', debut);
    if (fin == std::string::npos || fin == debut || fin - debut > 9
        || nom.find_first_not_of("0123456789", debut) != fin)
        return 0;
    if (std::find(extensions.begin(), extensions.end(), nom.substr(fin + 1)) == extensions.end())
        return 0;
    return static_cast<unsigned>(std::stoul(nom.substr(debut, fin - debut)));
}

// One more than the highest number that the files' numbered names already
// have in their folders, as GNU's numbered backups count.
unsigned NumeroSuivant(const std::vector<FichierEcriture*>& fichiers)
{
    std::vector<std::string> extensions;
    for (const FichierEcriture* f : fichiers)
        extensions.push_back(Extension(f->NomFinal()));
    unsigned plusHaut = 0;
    for (const FichierEcriture* f : fichiers) {
        const std::string radical = SansExtension(f->NomFinal());
        const int lisible = ::openat(f->Dossier(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* liste = lisible >= 0 ? ::fdopendir(lisible) : nullptr;
        if (!liste) {
            if (lisible >= 0)
                ::close(lisible);
            // A folder that may not be read: the first number free for all.
            for (unsigned n = plusHaut + 1;; ++n) {
                bool libre = true;
                for (const std::string& extension : extensions) {
                    struct stat etat {};
                    libre = libre
                            && ::fstatat(f->Dossier(), (radical + ".~" + std::to_string(n) + "~" + extension).c_str(),
                                         &etat, AT_SYMLINK_NOFOLLOW)
                                   != 0;
                }
                if (libre) {
                    plusHaut = n - 1;
                    break;
                }
            }
            continue;
        }
        while (const dirent* entree = ::readdir(liste))
            plusHaut = std::max(plusHaut, Numero(entree->d_name, radical, extensions));
        ::closedir(liste);
    }
    return plusHaut + 1;
}

} // namespace

std::string NomSauvegarde(const std::string& nom, unsigned numero)
{
    return SansExtension(nom) + ".~" + std::to_string(numero) + "~" + Extension(nom);
}

namespace {

Exception ErreurVerrou(const std::string& nom, int erreur)
{
    const std::string debut = "Impossible de verrouiller le dossier \"" + CheminComplet(nom) + "\". ";
    if (erreur == EACCES)
        return Exception(debut + "Il n'est pas lisible : sans verrou, deux exécutions pourraient y mêler "
                                 "leurs jeux de grilles.");
    return Exception(debut + RaisonSysteme(erreur));
}

// The lock itself, on a folder opened for reading.
void Verrouiller(const Descripteur& d, const std::string& nom, int operation,
                 const std::function<void(const std::string&)>& surAttente)
{
    using namespace std::chrono;
    const auto limite = steady_clock::now() + seconds(SecondesAttenteVerrou);
    bool annonce = false;
    while (::flock(d.Get(), operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throw Exception("Impossible de verrouiller le dossier \"" + CheminComplet(nom) + "\". "
                            + RaisonSysteme(errno));
        if (steady_clock::now() >= limite)
            throw Exception("Le dossier \"" + CheminComplet(nom) + "\" est verrouillé : une autre exécution le tient"
                            " depuis plus de " + std::to_string(SecondesAttenteVerrou)
                            + " secondes. Rien n'a été écrit ; réessayez quand elle aura fini.");
        if (!annonce && surAttente)
            surAttente("Attente du dossier \"" + CheminComplet(nom) + "\", verrouillé par une autre exécution…");
        annonce = true;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

// The exception being handled, passed on with `suite` added to its message
// when it is one of ours; any other (an allocation failure) as it is.
[[noreturn]] void Relancer(const std::string& suite)
{
    try {
        throw;
    } catch (const Exception& e) {
        throw Exception(std::string(e.what()) + suite);
    }
}

} // namespace

Descripteur VerrouillerDossier(const std::string& dossier, int operation,
                               const std::function<void(const std::string&)>& surAttente)
{
    const std::string nom = dossier.empty() ? "." : dossier;
    Descripteur d(::open(nom.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d) {
        if (errno == ENOENT || errno == ENOTDIR)
            return d;
        throw ErreurVerrou(nom, errno);
    }
    Verrouiller(d, nom, operation, surAttente);
    return d;
}

Descripteur VerrouillerDossierOuvert(int ouvert, const std::string& dossier, int operation,
                                     const std::function<void(const std::string&)>& surAttente)
{
    const std::string nom = dossier.empty() ? "." : dossier;
    Descripteur d(::openat(ouvert, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d)
        throw ErreurVerrou(nom, errno);
    Verrouiller(d, nom, operation, surAttente);
    return d;
}

void MiseEnPlace::AjouterJeu(std::vector<std::unique_ptr<FichierEcriture>> fichiers, const std::string& jeu,
                             bool garder)
{
    Groupe groupe;
    groupe.Nom = jeu;
    groupe.Garder = garder;
    for (auto& fichier : fichiers) {
        groupe.Fichiers.push_back(fichier.get());
        fichiers_.push_back(fichier.get());
        possedes_.push_back(std::move(fichier));
    }
    groupes_.push_back(std::move(groupe));
}

FichierEcriture& MiseEnPlace::AjouterFichier(std::unique_ptr<FichierEcriture> fichier, bool garder)
{
    FichierEcriture& lui = *fichier;
    possedes_.push_back(std::move(fichier));
    AjouterFichier(lui, garder);
    return lui;
}

void MiseEnPlace::AjouterFichier(FichierEcriture& fichier, bool garder)
{
    Groupe groupe;
    groupe.Fichiers.push_back(&fichier);
    groupe.Garder = garder;
    groupes_.push_back(std::move(groupe));
    fichiers_.push_back(&fichier);
}

void MiseEnPlace::RefuserSource(const IdentiteFichier& source) const
{
    for (const FichierEcriture* fichier : fichiers_)
        if (fichier->Existant() && *fichier->Existant() == source)
            throw ECreationFichier(fichier->Nom(), RaisonMemeFichier);
}

std::vector<Descripteur> MiseEnPlace::VerrouillerDossiers() const
{
    // Every folder that gets a name, once, in the order of its device and
    // inode numbers: two commits that share folders take them in the same
    // order, so that neither holds one while waiting for the other's.
    std::vector<std::tuple<dev_t, ino_t, const FichierEcriture*>> dossiers;
    for (const FichierEcriture* f : fichiers_) {
        struct stat etat {};
        if (!f->ParTemporaire())
            continue;
        if (::fstat(f->Dossier(), &etat) != 0)
            throw ErreurVerrou(f->NomDossier(), errno);
        dossiers.emplace_back(etat.st_dev, etat.st_ino, f);
    }
    std::sort(dossiers.begin(), dossiers.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::vector<Descripteur> verrous;
    for (std::size_t i = 0; i < dossiers.size(); ++i) {
        if (i > 0 && std::get<0>(dossiers[i]) == std::get<0>(dossiers[i - 1])
            && std::get<1>(dossiers[i]) == std::get<1>(dossiers[i - 1]))
            continue; // a second flock of the same folder would wait for the first
        const FichierEcriture* f = std::get<2>(dossiers[i]);
        verrous.push_back(VerrouillerDossierOuvert(f->Dossier(), f->NomDossier(), LOCK_EX, SurAttente));
        // What a run of the user's that died mid-commit left under a hidden
        // name (an output replaced with --ecraser, or any file on a file
        // system without unnamed files) goes now.
        RetirerTemporairesAbandonnes(f->Dossier());
    }
    return verrous;
}

void MiseEnPlace::Laisser(Groupe& groupe)
{
    // A set is one unit: left only when each of its files holds its new
    // bytes already; one that differs and all three are replaced, so that
    // the set replaced is kept whole under one number.
    std::vector<FichierEcriture*> aComparer;
    for (FichierEcriture* f : groupe.Fichiers)
        if (f->Etat() == EtatEcriture::Durable)
            aComparer.push_back(f);
    if (aComparer.empty())
        return;
    for (FichierEcriture* f : aComparer)
        if (!f->Identique() || !f->Laissable())
            return; // a key that could not be made private is replaced, a new one being private
    for (FichierEcriture* f : aComparer)
        f->Laisser();
}

void MiseEnPlace::Garder(Groupe& groupe, std::vector<std::string>& notes)
{
    std::vector<FichierEcriture*> aGarder;
    for (FichierEcriture* f : groupe.Fichiers)
        if (f->AGarder())
            aGarder.push_back(f);
    if (aGarder.empty())
        return;
    if (!groupe.Garder) {
        // Not to be kept: a hidden name holds the file until the new one is
        // in place, so that a failure can still give it back.
        for (FichierEcriture* f : aGarder) {
            if (AvantChaqueEtape)
                AvantChaqueEtape();
            if (!f->Garder(NomTemporaire(f->NomFinal()), true))
                throw EEcritureFichier(f->Nom(), errno);
            groupe.Gardes.push_back(f);
        }
        return;
    }
    unsigned numero = NumeroSuivant(groupe.Fichiers);
    for (unsigned essai = 0;; ++numero, ++essai) {
        bool pris = false;
        for (FichierEcriture* f : aGarder) {
            if (AvantChaqueEtape)
                AvantChaqueEtape();
            const std::string nom = NomSauvegarde(f->NomFinal(), numero);
            if (f->Garder(nom, false)) {
                groupe.Gardes.push_back(f);
                continue;
            }
            const int erreur = errno;
            if (erreur != EEXIST || essai >= 100)
                throw ECreationFichier(f->Nom(), "L'ancien fichier ne peut pas être gardé sous le nom \"" + nom
                                                     + "\" : " + RaisonSysteme(erreur));
            pris = true; // another run took this number meanwhile: the next one
            break;
        }
        if (!pris)
            break;
        for (FichierEcriture* f : groupe.Gardes)
            f->Defaire();
        groupe.Gardes.clear();
    }
    if (groupe.Nom.empty()) {
        const std::string& nom = aGarder.front()->NomFinal();
        notes.push_back("L'ancien fichier \"" + nom + "\" est gardé sous le nom \"" + NomSauvegarde(nom, numero)
                        + "\".");
    } else {
        notes.push_back("L'ancien jeu \"" + groupe.Nom + "\" est gardé sous le nom \"" + groupe.Nom + ".~"
                        + std::to_string(numero) + "~\".");
    }
}

void MiseEnPlace::Defaire(const std::vector<FichierEcriture*>& places, std::vector<FichierEcriture*>& restes)
{
    // Every name back first; the second names go only for the groups whose
    // files all got theirs back, so that a set is always whole under one
    // name or the other.
    for (auto f = places.rbegin(); f != places.rend(); ++f)
        if (!(*f)->Defaire(false))
            restes.push_back(*f);
    for (Groupe& groupe : groupes_) {
        bool entier = true;
        for (FichierEcriture* f : groupe.Fichiers)
            entier = entier && std::find(restes.begin(), restes.end(), f) == restes.end();
        for (FichierEcriture* f : groupe.Gardes)
            f->Defaire(entier);
        groupe.Gardes.clear();
    }
}

void MiseEnPlace::Valider()
{
    if (valide_)
        return;
    // 1. Durable, locked, looked at again.
    bool clesPrivees = true;
    for (FichierEcriture* fichier : fichiers_)
        clesPrivees = fichier->Achever() && clesPrivees;
    const std::vector<Descripteur> verrous = VerrouillerDossiers();
    try {
        for (FichierEcriture* fichier : fichiers_)
            fichier->Reprendre();
        // 2. What is there already stays: the slow comparison, before the
        // signals wait.
        for (Groupe& groupe : groupes_)
            Laisser(groupe);
    } catch (...) {
        Relancer(" Rien n'a été mis en place.");
    }

    std::vector<std::string> notes;
    {
        const SectionSansSignal signaux;
        // 3. Every replaced file gets its second name, and every name is
        // checked: a failure here leaves every name as it was.
        try {
            for (Groupe& groupe : groupes_)
                Garder(groupe, notes);
            for (FichierEcriture* fichier : fichiers_)
                fichier->VerifierPlace();
        } catch (...) {
            std::vector<FichierEcriture*> restes;
            Defaire({}, restes);
            Relancer(" Rien n'a été mis en place.");
        }

        // 4. The names change hands, in order.
        std::vector<FichierEcriture*> places;
        try {
            for (const Groupe& groupe : groupes_)
                for (FichierEcriture* f : groupe.Fichiers) {
                    places.push_back(f);
                    f->MettreEnPlace();
                }
        } catch (...) {
            std::vector<FichierEcriture*> restes;
            Defaire(places, restes);
            if (restes.empty())
                Relancer(" Rien n'a été mis en place : ce qui l'était déjà a été défait.");
            Relancer(" Ce qui était déjà mis en place n'a pas pu être défait pour " + Liste(restes)
                     + " : les anciens fichiers sont gardés sous leurs noms numérotés.");
        }
        valide_ = true;
        // 5. The hidden second names go.
        for (const Groupe& groupe : groupes_)
            if (!groupe.Garder)
                for (FichierEcriture* f : groupe.Gardes)
                    f->OublierSauvegarde();
    }
    // The names made durable, folder by folder.
    std::vector<std::pair<dev_t, ino_t>> synchronises;
    for (FichierEcriture* fichier : fichiers_) {
        struct stat etat {};
        if (!fichier->ParTemporaire() || ::fstat(fichier->Dossier(), &etat) != 0)
            continue;
        if (std::find(synchronises.begin(), synchronises.end(), std::pair {etat.st_dev, etat.st_ino})
            != synchronises.end())
            continue;
        synchronises.emplace_back(etat.st_dev, etat.st_ino);
        const Descripteur d(::openat(fichier->Dossier(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (d)
            ::fsync(d.Get());
    }
    if (SurNote) {
        for (const std::string& note : notes)
            SurNote(note);
        if (!clesPrivees)
            SurNote(
                "Le système de fichiers ignore les droits d'accès : les jeux de grilles écrits n'ont pas pu être "
                "réservés à leur propriétaire.");
    }
}

void FichierEcriture::Valider()
{
    MiseEnPlace seul;
    seul.AjouterFichier(*this, false);
    seul.Valider();
}

} // namespace noxkrv
