/*
 * Runs one encryption for a request and returns its length in milliseconds. The grid folder is
 * found first, and the output is checked against the set's start file and its FIN-CHIFFRE file. An
 * engine then takes the request's options and either saves its own drawn set or loads the named
 * one. Finally it encrypts through the run's files.
 */
#include "encrypt/ExecutionChiffrement.hpp"

#include "encrypt/KRVChiffre.hpp"
#include "platform/Horloge.hpp"
#include "platform/NomsFichiers.hpp"
#include "run/FichiersDuRun.hpp"
#include "run/SortieHorsGrilles.hpp"

namespace noxkrv {

std::int32_t ExecuterChiffrement(const DemandeExecution& demande)
{
    const std::string dossier = DossierDesGrilles(demande);
    RefuserSortieSurLesGrilles(demande, {demande.Grille.empty() ? dossier + "DEBUT" : JeuDuFichier(demande.Grille),
                                         dossier + "FIN-CHIFFRE"});
    const std::uint32_t debut = CompteurMillisecondes();
    {
        // The engine goes away at the end of this block, after a failure too.
        TKRVChiffre moteur;
        moteur.Securise = demande.Securise;
        moteur.SurProgression = demande.SurProgression;
        FichiersDuRun fichiers(demande, dossier);
        // With no set named, the engine's freshly drawn grids are saved as DEBUT before any byte
        // is encrypted.
        if (demande.Grille.empty())
            fichiers.SauverJeuDeDepart(moteur, "DEBUT");
        else
            ChargerJeuDeGrilles(moteur, demande.Grille);
        fichiers.Executer(moteur, "FIN-CHIFFRE", [&](const Extremites& e) { moteur.ChiffrerFichier(e); });
    }
    return Ecart(debut, CompteurMillisecondes());
}

std::string ProposerNomChiffre(const std::string& entree)
{
    return SansExtension(entree) + ".KRV";
}

} // namespace noxkrv
