#pragma once
// Everything one run reads and writes, and the one place where a run's
// files are put in place: the input and the output, the "DEBUT" set of a run
// that starts without a grid, and the final set. Each file is opened and
// checked before the run reads a byte (so that a refused name fails at once,
// in the order the files are met), written to an unnamed temporary, and
// committed by MiseEnPlace only when the run succeeds: the sets first, the
// output last, since the output is what makes the run visible and its start
// set must be whole on disk before it. Files and sets that the run replaces
// are kept under numbered names (DEBUT.~1~, rapport.~1~.KRV). A run that
// fails or is cancelled leaves every file as it was, "DEBUT" included, and
// removes a key folder it created if nothing went into it. With the
// request's Partiel, a failed run keeps what its output received and the
// start set that decrypts it. The engines only stream from one open file to
// the other.
#include <functional>
#include <memory>
#include <string>

#include "platform/FichierLecture.hpp"
#include "platform/MiseEnPlace.hpp"
#include "run/DemandeExecution.hpp"
#include "run/DossierCles.hpp"

namespace noxkrv {

class FichiersDuRun {
public:
    // The folder of the grid sets: the key folder when the request gives one
    // (created when missing, see AssurerDossierCles), otherwise beside the
    // input, or the current directory when the input has no folder part or
    // is standard input.
    explicit FichiersDuRun(const DemandeExecution& demande);
    ~FichiersDuRun();
    FichiersDuRun(const FichiersDuRun&) = delete;
    FichiersDuRun& operator=(const FichiersDuRun&) = delete;

    // That folder, ending in "/" (empty for the current directory).
    const std::string& Dossier() const { return dossier_; }

    // The engine's set as it stands, as `nom` in the folder of the grid
    // sets: its files are opened and written now, put in place at the end.
    void SauverJeuDeDepart(const TKRVGrille& grille, const std::string& nom);

    using Flux = std::function<void(FichierLecture& source, FichierEcriture& destination)>;

    // Opens the input, then the output, refuses an input that is one of the
    // files the run writes, opens the final set `nomFinal`, and runs `flux`
    // (the engine) from the one to the other. After success writes the
    // engine's final state into the final set and puts every file in place.
    // `entree` says what the input may be when it is opened by name.
    void Executer(const TKRVGrille& grille, const std::string& nomFinal, const Flux& flux,
                  const Ouverture& entree = {});

private:
    // Puts in place what the output received before a failure (Partiel),
    // with the sets already added; says so when that fails too.
    void GarderPartiel(std::unique_ptr<FichierEcriture> sortie);

    const DemandeExecution& demande_;
    DossierClesAssure cles_;
    std::string dossier_;
    MiseEnPlace ensemble_;
    bool valide_ = false;
};

} // namespace noxkrv
