#pragma once
// The tag of the constructors that draw nothing from the process's random
// generator: an engine that is about to load a whole grid set has no use for
// a random one, and one made off the window's thread (a search in the
// background) must not take the generator from under a run.
namespace noxkrv {

struct SansTirage {};

} // namespace noxkrv
