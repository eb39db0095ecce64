#include "run/DemandeExecution.hpp"

#include <sys/file.h>

#include "grid/KRVGrille.hpp"
#include "platform/MiseEnPlace.hpp"
#include "platform/NomsFichiers.hpp"
#include "run/DossierCles.hpp"
#include "run/JeuComplet.hpp"

namespace noxkrv {

std::string MessageTermine(std::int32_t millisecondes)
{
    return "Terminé en " + std::to_string(millisecondes) + "ms";
}

std::string DossierDesGrilles(const DemandeExecution& demande)
{
    if (!demande.DossierCles.empty())
        return AssurerDossierCles(demande.DossierCles);
    return demande.EntreeStandard ? std::string() : DossierSortie(demande.Entree);
}

Extremites ExtremitesDe(const DemandeExecution& demande)
{
    return {demande.Entree, demande.Sortie, demande.EntreeStandard, demande.SortieStandard, demande.Partiel};
}

std::string JeuDuFichier(const std::string& fichierGrille)
{
    return PartieDossier(fichierGrille) + NomSansExtension(fichierGrille);
}

void ChargerJeuDeGrilles(TKRVGrille& grille, const std::string& fichierGrille)
{
    // A run that puts a set in place holds its folder's lock: the three
    // files read here all come from one set.
    const Descripteur verrou = VerrouillerDossier(PartieDossier(fichierGrille), LOCK_SH);
    ExigerJeuComplet(JeuDuFichier(fichierGrille));
    grille.Charger(PartieDossier(fichierGrille), NomSansExtension(fichierGrille));
}

} // namespace noxkrv
