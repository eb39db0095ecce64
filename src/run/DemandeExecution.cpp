#include "run/DemandeExecution.hpp"

#include <sys/file.h>

#include "grid/KRVGrille.hpp"
#include "platform/MiseEnPlace.hpp"
#include "platform/NomsFichiers.hpp"
#include "run/JeuComplet.hpp"

namespace noxkrv {

std::string MessageTermine(std::int32_t millisecondes)
{
    return "Terminé en " + std::to_string(millisecondes) + "ms";
}

std::string JeuDuFichier(const std::string& fichierGrille)
{
    return PartieDossier(fichierGrille) + NomSansExtension(fichierGrille);
}

void ChargerJeuDeGrilles(TKRVGrille& grille, const std::string& fichierGrille,
                         const std::function<void(const std::string&)>& surAttente)
{
    // A run that puts a set in place holds its folder's lock: the three
    // files read here all come from one set.
    const Descripteur verrou = VerrouillerDossier(PartieDossier(fichierGrille), LOCK_SH, surAttente);
    ExigerJeuComplet(JeuDuFichier(fichierGrille));
    grille.Charger(PartieDossier(fichierGrille), NomSansExtension(fichierGrille));
}

} // namespace noxkrv
