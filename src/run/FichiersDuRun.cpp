#include "run/FichiersDuRun.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "grid/KRVGrille.hpp"
#include "platform/Exception.hpp"
#include "run/JeuComplet.hpp"

namespace noxkrv {
namespace {

using JeuOuvert = std::vector<std::unique_ptr<FichierEcriture>>;

// The three files of the set `jeu` (folder and base name), in the order of
// ExtensionsDuJeu; each refused as the input.
JeuOuvert OuvrirJeu(const std::string& jeu, const IdentiteFichier* source)
{
    JeuOuvert fichiers;
    for (const char* extension : ExtensionsDuJeu)
        fichiers.push_back(std::make_unique<FichierEcriture>(jeu + extension, Protection::Cle, source));
    return fichiers;
}

void EcrireJeu(JeuOuvert& fichiers, const TKRVGrille& grille, MiseEnPlace& ensemble)
{
    fichiers[0]->Ecrire(grille.Cases(), sizeof grille.Cases());
    fichiers[1]->Ecrire(grille.Echange->Table, sizeof grille.Echange->Table);
    fichiers[2]->Ecrire(reinterpret_cast<const std::uint8_t*>(grille.Permutations->Liste),
                        sizeof grille.Permutations->Liste);
    for (auto& fichier : fichiers)
        ensemble.Ajouter(std::move(fichier));
}

} // namespace

FichiersDuRun::FichiersDuRun(const DemandeExecution& demande, std::string dossier)
    : demande_(demande), dossier_(std::move(dossier))
{
    ensemble_.Verrouiller(dossier_);
}

void FichiersDuRun::SauverJeuDeDepart(const TKRVGrille& grille, const std::string& nom)
{
    JeuOuvert jeu = OuvrirJeu(dossier_ + nom, nullptr);
    EcrireJeu(jeu, grille, ensemble_);
}

void FichiersDuRun::Executer(const TKRVGrille& grille, const std::string& nomFinal,
                             const std::function<void(const Extremites&)>& traitement)
{
    JeuOuvert final;
    bool commence = false;
    Extremites fichiers = ExtremitesDe(demande_);
    fichiers.Ensemble = &ensemble_;
    fichiers.ApresOuverture = [&](const IdentiteFichier& source) {
        ensemble_.RefuserSource(source);
        final = OuvrirJeu(dossier_ + nomFinal, &source);
        commence = true;
    };
    try {
        traitement(fichiers);
    } catch (...) {
        // What was written before the failure is what the user asked to
        // keep. When even that cannot be put in place (the failure was the
        // disk itself), the first error is still the one to report.
        if (demande_.Partiel && commence) {
            try {
                ensemble_.Valider();
            } catch (const Exception&) {
            }
        }
        throw;
    }
    EcrireJeu(final, grille, ensemble_);
    ensemble_.Valider();
}

} // namespace noxkrv
