#pragma once
// A file that lives in memory (memfd), so that a target drives the engines
// through their real file streams without touching a disk.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/FichierEcriture.hpp"
#include "platform/FichierLecture.hpp"

namespace noxkrv::fuzz {

class FluxMemoire {
public:
    FluxMemoire();
    explicit FluxMemoire(std::span<const std::uint8_t> contenu);
    ~FluxMemoire();
    FluxMemoire(const FluxMemoire&) = delete;
    FluxMemoire& operator=(const FluxMemoire&) = delete;

    // Streams over the file, both from its start.
    FichierLecture Lecteur();
    FichierEcriture Ecrivain();

    std::vector<std::uint8_t> Contenu() const;

private:
    int descripteur_;
};

} // namespace noxkrv::fuzz
