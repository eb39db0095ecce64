// How a test's forked child ends.
#pragma once

namespace noxkrv::test {

// Ends the calling child process at once with `code`, as a kill or a crash
// would end it: no unwinding, no exit handlers, nothing flushed. In the
// coverage build the child's coverage counters are written first, which
// _exit alone would drop.
[[noreturn]] void FinirEnfant(int code) noexcept;

} // namespace noxkrv::test
