/*
 * Decrypts one file as a run. It refuses an output that would land on the grid set's files or on
 * the FIN-DECHIFFRE file, loads the set into a fresh engine, and lets FichiersDuRun drive
 * DechiffrerFichier between the run's endpoints.
 */
#include "decrypt/ExecutionDechiffrement.hpp"

#include "decrypt/KRVDechiffre.hpp"
#include "platform/Horloge.hpp"
#include "platform/NomsFichiers.hpp"
#include "run/FichiersDuRun.hpp"
#include "run/SortieHorsGrilles.hpp"

namespace noxkrv {

std::int32_t ExecuterDechiffrement(const DemandeExecution& demande)
{
    const std::string dossier = DossierDesGrilles(demande);
    RefuserSortieSurLesGrilles(demande, {JeuDuFichier(demande.Grille), dossier + "FIN-DECHIFFRE"});
    const std::uint32_t debut = CompteurMillisecondes();
    {
        // The engine goes away at the end of this block, after a failure too.
        TKRVDechiffre moteur;
        moteur.Securise = demande.Securise;
        moteur.SurProgression = demande.SurProgression;
        FichiersDuRun fichiers(demande, dossier);
        ChargerJeuDeGrilles(moteur, demande.Grille);
        fichiers.Executer(moteur, "FIN-DECHIFFRE", [&](const Extremites& e) { moteur.DechiffrerFichier(e); });
    }
    // The time is taken after the block, so it includes the engine's destruction.
    return Ecart(debut, CompteurMillisecondes());
}

std::string ProposerNomDechiffre(const std::string& entree)
{
    return SansExtension(entree) + ".TXT";
}

} // namespace noxkrv
