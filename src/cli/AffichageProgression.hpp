#pragma once
// The progress of a long run on a terminal's line: percentage, speed and time
// left. It shows nothing during the first second, so short runs stay quiet.
#include <cstdint>

#include "platform/Progression.hpp"

namespace noxkrv::cli {

class AffichageProgression {
public:
    // `descripteur` is where to draw (standard error).
    explicit AffichageProgression(int descripteur);
    ~AffichageProgression(); // clears the line if anything was drawn

    AffichageProgression(const AffichageProgression&) = delete;
    AffichageProgression& operator=(const AffichageProgression&) = delete;

    Progression Rappel();
    void Effacer();

private:
    void Montrer(std::uint64_t fait, std::uint64_t total);

    int descripteur_;
    std::uint32_t debut_;
    std::uint32_t dernier_ = 0;
    bool montre_ = false;
};

} // namespace noxkrv::cli
