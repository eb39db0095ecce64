/*
 * Runs an engine procedure on a QtConcurrent thread and hands its outcome back through the
 * watcher's finished signal. Demarrer resets the shared state and wraps the request's callbacks so
 * that the run's thread only writes atomics and the waiting text. Recueillir, on the window's
 * thread, keeps the FinExecution and emits Terminee.
 */
#include "window/ExecutionArrierePlan.hpp"

#include <QtConcurrent/QtConcurrentRun>

#include "platform/Exception.hpp"

namespace noxkrv {

ExecutionArrierePlan::ExecutionArrierePlan(QObject* parent)
    : QObject(parent)
{
    connect(&surveillant_, &QFutureWatcher<FinExecution>::finished, this, &ExecutionArrierePlan::Recueillir);
}

ExecutionArrierePlan::~ExecutionArrierePlan()
{
    // Cancel before waiting: the run only stops at its next progress step, so waiting alone would
    // last until the run ends.
    Annuler();
    Attendre();
}

void ExecutionArrierePlan::Demarrer(ProcedureExecution procedure, DemandeExecution demande)
{
    fait_ = 0;
    total_ = 0;
    annulation_ = false;
    enCours_ = true;
    // Called by the engine on the run's thread, once per chunk of input:
    // two stores and a load, nothing that waits for the window.
    attente_.clear();
    demande.SurAttente = [this](const std::string& texte) {
        const std::lock_guard verrou(mutexAttente_);
        attente_ = texte;
        enAttente_.store(true, std::memory_order_relaxed);
    };
    demande.SurProgression = [this](std::uint64_t fait, std::uint64_t total) {
        // The exchange clears the waiting text only on the first progress step after a wait, so
        // the mutex is taken once per wait, not once per chunk.
        if (enAttente_.exchange(false, std::memory_order_relaxed)) {
            const std::lock_guard verrou(mutexAttente_);
            attente_.clear();
        }
        fait_.store(fait, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        if (annulation_.load(std::memory_order_relaxed))
            throw EOperationAnnulee();
    };
    surveillant_.setFuture(QtConcurrent::run([procedure, demande = std::move(demande)]() mutable {
        FinExecution fin;
        // Set inside the task, so the notes go into this run's own result.
        demande.SurNote = [&fin](const std::string& note) { fin.Notes.push_back(note); };
        try {
            fin.Millisecondes = procedure(demande);
        } catch (...) {
            fin.Erreur = std::current_exception();
        }
        return fin;
    }));
}

void ExecutionArrierePlan::Recueillir()
{
    fin_ = surveillant_.result();
    enCours_ = false;
    emit Terminee();
}

} // namespace noxkrv
