#include "run/FichiersDuRun.hpp"

#include <exception>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

#include "grid/KRVGrille.hpp"
#include "platform/ErreursFichier.hpp"
#include "platform/Exception.hpp"
#include "platform/NomsFichiers.hpp"
#include "platform/Transfert.hpp"
#include "run/JeuComplet.hpp"

namespace noxkrv {
namespace {

using JeuOuvert = std::vector<std::unique_ptr<FichierEcriture>>;

// The three files of the set `nom` in the folder `dossier` (its name, for
// messages, and its handle when the run opened it), in the order of
// ExtensionsDuJeu; each refused as the input.
JeuOuvert OuvrirJeu(const std::string& dossier, int base, const std::string& nom, const IdentiteFichier* source)
{
    JeuOuvert fichiers;
    for (const char* extension : ExtensionsDuJeu)
        fichiers.push_back(
            std::make_unique<FichierEcriture>(dossier + nom + extension, Protection::Cle, source, base));
    return fichiers;
}

void EcrireJeu(JeuOuvert& fichiers, const TKRVGrille& grille)
{
    fichiers[0]->Ecrire(grille.Cases(), sizeof grille.Cases());
    fichiers[1]->Ecrire(grille.Echange->Table, sizeof grille.Echange->Table);
    fichiers[2]->Ecrire(reinterpret_cast<const std::uint8_t*>(grille.Permutations->Liste),
                        sizeof grille.Permutations->Liste);
}

// Why a commit failed, for a message.
std::string Raison(const std::exception_ptr& echec)
{
    try {
        std::rethrow_exception(echec);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Erreur inconnue.";
    }
}

} // namespace

FichiersDuRun::FichiersDuRun(const DemandeExecution& demande)
    : demande_(demande)
{
    if (!demande.DossierCles.empty()) {
        cles_ = AssurerDossierCles(demande.DossierCles);
        dossier_ = cles_.Chemin;
    } else {
        dossier_ = demande.EntreeStandard ? std::string() : DossierSortie(demande.Entree);
    }
    ensemble_.SurNote = demande.SurNote;
    ensemble_.SurAttente = demande.SurAttente;
}

FichiersDuRun::~FichiersDuRun()
{
    if (!valide_)
        RetirerDossiersVides(cles_.Crees);
}

void FichiersDuRun::GarderPartiel(std::unique_ptr<FichierEcriture> sortie)
{
    const std::string nom = sortie->Nom();
    const bool ecrit = sortie->ParTemporaire();
    try {
        ensemble_.AjouterFichier(std::move(sortie), demande_.SauvegarderSortie);
        ensemble_.Valider();
        valide_ = true;
    } catch (...) {
        if (ecrit && demande_.SurNote)
            demande_.SurNote("Ce qui a été écrit avant l'erreur n'a pas pu être gardé sous le nom \""
                             + CheminComplet(nom) + "\" : " + Raison(std::current_exception()));
    }
}

void FichiersDuRun::SauverJeuDeDepart(const TKRVGrille& grille, const std::string& nom)
{
    JeuOuvert jeu = OuvrirJeu(dossier_, cles_.Dossier ? cles_.Dossier.Get() : AT_FDCWD, nom, nullptr);
    EcrireJeu(jeu, grille);
    ensemble_.AjouterJeu(std::move(jeu), nom);
}

void FichiersDuRun::Executer(const TKRVGrille& grille, const std::string& nomFinal, const Flux& flux,
                             const Ouverture& entree)
{
    FichierLecture source = demande_.EntreeStandard ? FichierLecture(STDIN_FILENO, NomEntreeStandard)
                                                    : FichierLecture(demande_.Entree, entree);
    const IdentiteFichier identite = source.Identite();
    auto sortie = demande_.SortieStandard
                      ? std::make_unique<FichierEcriture>(STDOUT_FILENO, NomSortieStandard, &identite)
                      : std::make_unique<FichierEcriture>(demande_.Sortie, Protection::Donnees, &identite);
    ensemble_.RefuserSource(identite);
    JeuOuvert final = OuvrirJeu(dossier_, cles_.Dossier ? cles_.Dossier.Get() : AT_FDCWD, nomFinal, &identite);

    try {
        flux(source, *sortie);
    } catch (...) {
        // What was written before the failure is what the user asked to
        // keep. When even that cannot be put in place (the failure was the
        // disk itself), the first error is still the one to report, and the
        // user is told that nothing was kept.
        if (demande_.Partiel)
            GarderPartiel(std::move(sortie));
        throw;
    }
    EcrireJeu(final, grille);
    ensemble_.AjouterJeu(std::move(final), nomFinal);
    ensemble_.AjouterFichier(std::move(sortie), demande_.SauvegarderSortie);
    ensemble_.Valider();
    valide_ = true;
}

} // namespace noxkrv
