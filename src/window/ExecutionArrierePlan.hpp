#pragma once
// One run of an engine on a thread of its own, so that the window keeps
// repainting and can stop it. The run writes its progress into two counters
// that the window reads when it redraws, and learns of a cancel at its next
// progress step, by raising EOperationAnnulee from there. Whatever the run
// ends with, its time or its error, comes back to the window's thread with
// Terminee; the run's errors never leave its thread otherwise.
#include <QFutureWatcher>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "run/DemandeExecution.hpp"

namespace noxkrv {

// ExecuterChiffrement or ExecuterDechiffrement.
using ProcedureExecution = std::int32_t (*)(const DemandeExecution&);

struct FinExecution {
    std::int32_t Millisecondes = 0;
    std::exception_ptr Erreur;      // null after success
    std::vector<std::string> Notes; // what the run said beside (the names kept)
};

class ExecutionArrierePlan : public QObject {
    Q_OBJECT

public:
    explicit ExecutionArrierePlan(QObject* parent = nullptr);
    // A run still going is cancelled and waited for.
    ~ExecutionArrierePlan() override;

    // Starts a run; one at a time. The request's progress callback is ours.
    void Demarrer(ProcedureExecution procedure, DemandeExecution demande);

    // From Demarrer until Terminee has been handled.
    bool EnCours() const { return enCours_; }

    // The run stops at its next progress step.
    void Annuler() { annulation_.store(true, std::memory_order_relaxed); }

    // Blocks until the run's thread is done; Terminee still follows.
    void Attendre() { surveillant_.waitForFinished(); }

    std::uint64_t Fait() const { return fait_.load(std::memory_order_relaxed); }
    std::uint64_t Total() const { return total_.load(std::memory_order_relaxed); }
    // What the run says while it waits for another run's lock; empty when
    // it does not wait (any more).
    std::string Attente() const
    {
        const std::lock_guard verrou(mutexAttente_);
        return attente_;
    }

    // How the last run ended; valid from Terminee on.
    const FinExecution& Fin() const { return fin_; }

signals:
    void Terminee();

private:
    void Recueillir();

    QFutureWatcher<FinExecution> surveillant_;
    std::atomic<std::uint64_t> fait_ {0};
    std::atomic<std::uint64_t> total_ {0};
    std::atomic<bool> annulation_ {false};
    std::atomic<bool> enAttente_ {false};
    mutable std::mutex mutexAttente_;
    std::string attente_;
    bool enCours_ = false;
    FinExecution fin_;
};

} // namespace noxkrv
