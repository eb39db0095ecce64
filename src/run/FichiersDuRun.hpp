#pragma once
// Everything one run writes, put in place together and only when the run
// succeeds: the output, the "DEBUT" set of a run that starts without a grid,
// and the final set. Each is opened and checked before the run reads a byte
// (so that a refused name fails at once, in the order the files are met),
// written to a temporary, and committed at the end. A run that fails or is
// cancelled leaves every file as it was, "DEBUT" included: a start set that
// encrypted nothing is worth nothing, while the one it would replace is the
// key of files encrypted before. With the request's Partiel, a failed run
// keeps what its output received and the start set that decrypts it.
#include <functional>
#include <string>

#include "platform/MiseEnPlace.hpp"
#include "platform/Transfert.hpp"
#include "run/DemandeExecution.hpp"

namespace noxkrv {

class FichiersDuRun {
public:
    // `dossier` is where the request's grid sets go, as DossierDesGrilles
    // gave it to the run.
    FichiersDuRun(const DemandeExecution& demande, std::string dossier);

    // The engine's set as it stands, as `nom` in the folder of the grid
    // sets: its files are opened and written now, put in place at the end.
    void SauverJeuDeDepart(const TKRVGrille& grille, const std::string& nom);

    // Runs `traitement` (the engine, from the source to the destination it
    // is given). Once the input and the output are open, opens the final set
    // `nomFinal` and refuses an input that is one of the files the run
    // writes; after success writes the engine's final state there and puts
    // every file in place.
    void Executer(const TKRVGrille& grille, const std::string& nomFinal,
                  const std::function<void(const Extremites&)>& traitement);

private:
    const DemandeExecution& demande_;
    const std::string dossier_;
    MiseEnPlace ensemble_;
};

} // namespace noxkrv
