#pragma once
// The base of every error the system raises. It carries the message shown to
// the user, in French, and nothing else: callers at the edge (a window's
// handler, the command line's main) show it as it is.
#include <stdexcept>
#include <string>

namespace noxkrv {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by a progress callback to stop a run; it ends the run like any other
// failure, with its own message.
class EOperationAnnulee : public Exception {
public:
    EOperationAnnulee()
        : Exception("Opération annulée")
    {
    }
};

} // namespace noxkrv
