#pragma once
// What the fuzz targets share: a check that stops the process (the fuzzer
// then keeps the input as a crash) and a reproducible generator. The targets
// work in memory only: no case touches a disk.
#include <cstdint>
#include <string>
#include <vector>

#include "random/IARand.hpp"

namespace noxkrv::fuzz {

[[noreturn]] void Echec(const char* condition, const char* fichier, int ligne, const std::string& detail = {});

// Stops the process with the condition that failed: an oracle of the target,
// not an error of the system under test.
#define EXIGER(condition, ...) \
    ((condition) ? void() : ::noxkrv::fuzz::Echec(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__))

// The whole file, for the replayer.
std::vector<std::uint8_t> LireFichier(const std::string& nom);

// Seeds the process's generator from one number, so that every random grid
// set and every encoder choice of a case comes again when the case is run
// again.
void SemerGenerateur(std::uint32_t graine);

// The generator's whole state, taken and put back: engines started from the
// same state draw the same choices without drawing their grid set again.
struct EtatGenerateur : TEtatIA {
    static EtatGenerateur Lire();
    void Remettre() const;
};

} // namespace noxkrv::fuzz
