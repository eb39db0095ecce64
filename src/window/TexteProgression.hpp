#pragma once
// What the status bar says while a run goes on, for example
// "Chiffrement : 42 % — 38,5 Mo/s — reste 12 s": the share of the input
// read, the speed since the start and the time left at that speed.
#include <QString>
#include <cstdint>

namespace noxkrv {

// From 0 to 100, or -1 when the input's size is unknown (a pipe).
int Pourcentage(std::uint64_t fait, std::uint64_t total);

// `operation` is "Chiffrement" or "Déchiffrement"; `secondes` the time since
// the run started. Sizes are in megabytes (10^6 bytes), numbers in French.
QString TexteProgression(const QString& operation, std::uint64_t fait, std::uint64_t total, double secondes);

} // namespace noxkrv
