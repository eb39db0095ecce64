#include "run/ExecutionDechiffrement.hpp"

#include "decrypt/KRVDechiffre.hpp"
#include "platform/Horloge.hpp"
#include "platform/NomsFichiers.hpp"
#include "run/FichiersDuRun.hpp"
#include "run/SortieHorsGrilles.hpp"

namespace noxkrv {

std::int32_t ExecuterDechiffrement(const DemandeExecution& demande)
{
    const std::uint32_t debut = CompteurMillisecondes();
    {
        // The run's files and the engine go away at the end of this block,
        // after a failure too.
        FichiersDuRun fichiers(demande);
        const std::string& dossier = fichiers.Dossier();
        RefuserSortieSurLesGrilles(demande, {JeuDuFichier(demande.Grille), dossier + "FIN-DECHIFFRE"});
        TKRVDechiffre moteur;
        moteur.Securise = demande.Securise;
        moteur.SurProgression = demande.SurProgression;
        ChargerJeuDeGrilles(moteur, demande.Grille, demande.SurAttente);
        // A cipher file named is read only from a regular file: one that
        // another user turns into a pipe must not hold the run for ever.
        // A stream is decrypted from standard input ("-").
        fichiers.Executer(moteur, "FIN-DECHIFFRE",
                          [&](FichierLecture& source, FichierEcriture& destination) {
                              moteur.DechiffrerFlux(source, destination);
                          },
                          {"seul un fichier ordinaire, ou l'entrée standard (« - »), peut être déchiffré."});
    }
    return Ecart(debut, CompteurMillisecondes());
}

std::string ProposerNomDechiffre(const std::string& entree)
{
    return SansExtension(entree) + ".TXT";
}

} // namespace noxkrv
