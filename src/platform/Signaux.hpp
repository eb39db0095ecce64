#pragma once
// The signals that end a program from outside (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT), and the sections of code that they must not cut: a commit, while
// names change hands.
//
// The kernel gives a signal sent to the process to any thread that does not
// block it, so blocking it on the committing thread alone is not enough: the
// encoder's drawing thread or a window's worker would take it and end the
// process mid-commit. A program therefore installs this facility at its
// start, before any thread exists: the signals are blocked in the main
// thread, so that every thread made afterwards inherits the mask, and one
// thread of the facility's own takes them (sigwaitinfo). A signal that would
// end the process while a section is held ends it only when the last
// section ends, as its default action would (with a core for SIGQUIT).
//
// Without the facility (tests, the libraries used on their own), a section
// blocks the signals on its own thread only, as a process with one thread
// needs.
#include <functional>
#include <signal.h>

namespace noxkrv {

// Called on the facility's thread for each signal taken. Returns true when
// the process must end (at once, or when the last section ends), false
// when the signal was only a request the program handles itself (the
// command line's first Ctrl-C asks the run to stop). An empty function ends
// the process on every signal.
using SurSignal = std::function<bool(int signal)>;

// Installs the facility. Call once, at the start of main, before any thread
// is made. A signal that the program was started with ignored (nohup's
// SIGHUP, a background job's SIGINT and SIGQUIT) stays ignored. A child
// process made by fork gets back the signal mask the program started with.
// Raises an Exception when the facility's thread cannot be made.
void InstallerSignaux(SurSignal surSignal = {});

// Whether InstallerSignaux has run in this process.
bool SignauxInstalles();

// While an object of this class lives, no signal of the four ends the
// process; one that came meanwhile is acted on when the last such object,
// in any thread, goes away. Sections may overlap and nest.
class SectionSansSignal {
public:
    SectionSansSignal();
    ~SectionSansSignal();
    SectionSansSignal(const SectionSansSignal&) = delete;
    SectionSansSignal& operator=(const SectionSansSignal&) = delete;

private:
    bool auFil_ = false; // without the facility: held by this thread's mask
    sigset_t avant_ {};  // that mask before
};

} // namespace noxkrv
