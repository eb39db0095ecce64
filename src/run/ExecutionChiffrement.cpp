/*
 * Runs one encryption from start to end. It opens the run's files and refuses an output that would
 * fall on either grid set. It then prepares the engine from a new start set or a loaded one,
 * encrypts the stream and returns the time taken. The inner block ends the files and the engine
 * before the clock is read again.
 */
#include "run/ExecutionChiffrement.hpp"

#include "encrypt/KRVChiffre.hpp"
#include "platform/Horloge.hpp"
#include "platform/NomsFichiers.hpp"
#include "run/FichiersDuRun.hpp"
#include "run/SortieHorsGrilles.hpp"

namespace noxkrv {

std::int32_t ExecuterChiffrement(const DemandeExecution& demande)
{
    const std::uint32_t debut = CompteurMillisecondes();
    {
        // The run's files and the engine go away at the end of this block,
        // after a failure too.
        FichiersDuRun fichiers(demande);
        const std::string& dossier = fichiers.Dossier();
        // For a given grid, the set is named by JeuDuFichier, with no folder prefix added.
        RefuserSortieSurLesGrilles(demande, {demande.Grille.empty() ? dossier + "DEBUT" : JeuDuFichier(demande.Grille),
                                             dossier + "FIN-CHIFFRE"});
        TKRVChiffre moteur;
        moteur.Securise = demande.Securise;
        moteur.SurProgression = demande.SurProgression;
        if (demande.Grille.empty())
            fichiers.SauverJeuDeDepart(moteur, "DEBUT");
        else
            ChargerJeuDeGrilles(moteur, demande.Grille, demande.SurAttente);
        fichiers.Executer(moteur, "FIN-CHIFFRE", [&](FichierLecture& source, FichierEcriture& destination) {
            moteur.ChiffrerFlux(source, destination);
        });
    }
    // The clock is read after the block closes, so the elapsed time includes the ending of the
    // block's objects.
    return Ecart(debut, CompteurMillisecondes());
}

std::string ProposerNomChiffre(const std::string& entree)
{
    return SansExtension(entree) + ".KRV";
}

} // namespace noxkrv
