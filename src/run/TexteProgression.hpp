#pragma once
// What a person watching a long run reads, in the window's status bar or on
// the terminal's line, for example
// "Chiffrement : 42 % — 38,5 Mo/s — reste 12 s": the share of the input
// read, the speed since the start and the time left at that speed.
#include <cstdint>
#include <string>

namespace noxkrv {

// From 0 to 100, or -1 when the input's size is unknown (a pipe).
int Pourcentage(std::uint64_t fait, std::uint64_t total);

// `operation` is "Chiffrement" or "Déchiffrement"; `secondes` the time since
// the run started. Sizes are in megabytes (10^6 bytes), numbers in French.
std::string TexteProgression(const std::string& operation, std::uint64_t fait, std::uint64_t total, double secondes);

} // namespace noxkrv
