#include "platform/Signaux.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <utility>

#include "platform/Exception.hpp"

namespace noxkrv {
namespace {

constexpr int SignauxDeFin[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t Ensemble()
{
    sigset_t signaux;
    sigemptyset(&signaux);
    for (int signal : SignauxDeFin)
        sigaddset(&signaux, signal);
    return signaux;
}

// The facility's state, shared by every thread. Never destroyed: its
// thread and the sections of other threads may outlive main's return.
struct Etat {
    std::mutex verrou;
    bool installe = false;
    unsigned sections = 0; // sections held, in all threads
    int enAttente = 0;     // a signal that must end the process, taken during a section
    sigset_t attendus {};  // the signals the facility's thread takes
    sigset_t depart {};    // the mask the program started with
    SurSignal surSignal;
};

Etat& Global()
{
    static Etat* const etat = new Etat;
    return *etat;
}

// Ends the process as `signal`'s default action would: the thread that
// calls this lets the signal through and sends it to itself.
[[noreturn]] void Terminer(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t seul;
    sigemptyset(&seul);
    sigaddset(&seul, signal);
    pthread_sigmask(SIG_UNBLOCK, &seul, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal); // only if the default action were changed under us
}

void* Recevoir(void*)
{
    Etat& etat = Global();
    for (;;) {
        const int signal = sigwaitinfo(&etat.attendus, nullptr);
        if (signal < 0)
            continue; // EINTR
        if (etat.surSignal && !etat.surSignal(signal))
            continue;
        {
            const std::lock_guard<std::mutex> garde(etat.verrou);
            if (etat.sections > 0) {
                if (etat.enAttente == 0)
                    etat.enAttente = signal;
                continue;
            }
        }
        Terminer(signal);
    }
}

// A child of fork that goes on to exec another program must not hand it
// signals blocked; one that stays this program has no facility's thread.
// The lock is held across the fork so that the child gets it free.
void AvantFork()
{
    Global().verrou.lock();
}

void ApresForkParent()
{
    Global().verrou.unlock();
}

void ApresForkEnfant()
{
    Etat& etat = Global();
    etat.installe = false;
    etat.sections = 0;
    etat.enAttente = 0;
    pthread_sigmask(SIG_SETMASK, &etat.depart, nullptr);
    etat.verrou.unlock();
}

} // namespace

void InstallerSignaux(SurSignal surSignal)
{
    Etat& etat = Global();
    const std::lock_guard<std::mutex> garde(etat.verrou);
    if (etat.installe)
        return;
    sigemptyset(&etat.attendus);
    for (int signal : SignauxDeFin) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        sigaddset(&etat.attendus, signal);
    }
    etat.surSignal = std::move(surSignal);
    pthread_sigmask(SIG_BLOCK, &etat.attendus, &etat.depart);
    pthread_attr_t attributs;
    pthread_attr_init(&attributs);
    pthread_attr_setdetachstate(&attributs, PTHREAD_CREATE_DETACHED);
    pthread_t fil;
    const int erreur = pthread_create(&fil, &attributs, Recevoir, nullptr);
    pthread_attr_destroy(&attributs);
    if (erreur != 0) {
        pthread_sigmask(SIG_SETMASK, &etat.depart, nullptr);
        throw Exception("Impossible de préparer la réception des signaux : le fil d'exécution n'a pas pu être créé.");
    }
    pthread_atfork(AvantFork, ApresForkParent, ApresForkEnfant);
    etat.installe = true;
}

bool SignauxInstalles()
{
    Etat& etat = Global();
    const std::lock_guard<std::mutex> garde(etat.verrou);
    return etat.installe;
}

SectionSansSignal::SectionSansSignal()
{
    Etat& etat = Global();
    {
        const std::lock_guard<std::mutex> garde(etat.verrou);
        if (etat.installe) {
            ++etat.sections;
            return;
        }
    }
    auFil_ = true;
    const sigset_t signaux = Ensemble();
    pthread_sigmask(SIG_BLOCK, &signaux, &avant_);
}

SectionSansSignal::~SectionSansSignal()
{
    if (auFil_) {
        // A signal that came meanwhile is taken here, as the program's
        // handler or default action says.
        pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
        return;
    }
    Etat& etat = Global();
    int signal = 0;
    {
        const std::lock_guard<std::mutex> garde(etat.verrou);
        // A child of fork starts again from no section: one it inherited
        // from its parent's thread does not count.
        if (etat.sections > 0 && --etat.sections == 0)
            signal = std::exchange(etat.enAttente, 0);
    }
    if (signal != 0)
        Terminer(signal);
}

} // namespace noxkrv
