#include "platform/MiseEnPlace.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

#include "platform/Descripteur.hpp"
#include "platform/ErreursFichier.hpp"

namespace noxkrv {
namespace {

std::string Liste(const std::vector<std::unique_ptr<FichierEcriture>>& fichiers, std::size_t debut, std::size_t fin)
{
    std::string liste;
    for (std::size_t i = debut; i < fin; ++i)
        liste += (liste.empty() ? "\"" : ", \"") + CheminComplet(fichiers[i]->Nom()) + "\"";
    return liste;
}

} // namespace

Descripteur VerrouillerDossier(const std::string& dossier, int operation)
{
    Descripteur d(::open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d)
        while (::flock(d.Get(), operation) != 0 && errno == EINTR) {
        }
    return d;
}

FichierEcriture& MiseEnPlace::Ajouter(std::unique_ptr<FichierEcriture> fichier, bool enPremier)
{
    fichiers_.insert(enPremier ? fichiers_.begin() : fichiers_.end(), std::move(fichier));
    return enPremier ? *fichiers_.front() : *fichiers_.back();
}

void MiseEnPlace::Verrouiller(const std::string& dossier)
{
    if (std::find(dossiers_.begin(), dossiers_.end(), dossier) == dossiers_.end())
        dossiers_.push_back(dossier); // a second flock of the same folder would wait for the first
}

void MiseEnPlace::RefuserSource(const IdentiteFichier& source) const
{
    for (const auto& fichier : fichiers_)
        if (fichier->Existant() && *fichier->Existant() == source)
            throw ECreationFichier(fichier->Nom(), RaisonMemeFichier);
}

void MiseEnPlace::Valider()
{
    if (valide_)
        return;
    for (const auto& fichier : fichiers_)
        fichier->Achever();
    std::vector<Descripteur> verrous;
    for (const std::string& dossier : dossiers_)
        verrous.push_back(VerrouillerDossier(dossier, LOCK_EX));
    for (std::size_t i = 0; i < fichiers_.size(); ++i) {
        try {
            fichiers_[i]->MettreEnPlace();
        } catch (const Exception& e) {
            if (i == 0)
                throw;
            throw Exception(std::string(e.what()) + " Déjà mis en place : " + Liste(fichiers_, 0, i)
                            + ". Laissés tels qu'ils étaient : " + Liste(fichiers_, i, fichiers_.size()) + ".");
        }
    }
    valide_ = true;
}

} // namespace noxkrv
