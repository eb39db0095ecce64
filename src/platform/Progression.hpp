#pragma once
// Progress of a long run, reported to whoever shows it (a window's status, a
// terminal line). The engines report once per chunk of input, so a caller
// that shows nothing pays one test of an empty function per chunk.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace noxkrv {

// Called with the bytes read so far and the input's size (0 when unknown, as
// for a pipe). Throwing from it (EOperationAnnulee to cancel) ends the run
// like any other failure.
using Progression = std::function<void(std::uint64_t fait, std::uint64_t total)>;

class SuiviProgression {
public:
    SuiviProgression(const Progression& rappel, std::uint64_t total)
        : rappel_(rappel)
        , total_(total)
    {
    }

    void Avancer(std::size_t octets)
    {
        fait_ += octets;
        if (rappel_)
            rappel_(fait_, total_);
    }

private:
    const Progression& rappel_;
    std::uint64_t total_;
    std::uint64_t fait_ = 0;
};

} // namespace noxkrv
