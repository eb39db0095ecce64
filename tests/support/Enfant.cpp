#include "support/Enfant.hpp"

#include <unistd.h>

#ifdef NOXKRV_COUVERTURE
// libgcov's own entry point: writes the process's counters to its .gcda
// files now. It is only there in a build compiled with --coverage.
extern "C" void __gcov_dump(void);
#endif

namespace noxkrv::test {

void FinirEnfant(int code) noexcept
{
#ifdef NOXKRV_COUVERTURE
    __gcov_dump();
#endif
    ::_exit(code);
}

} // namespace noxkrv::test
