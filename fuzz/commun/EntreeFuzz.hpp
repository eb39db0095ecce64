#pragma once
// Takes a fuzzer's input apart into the values a target needs. Every read
// succeeds: past the end it gives zeros or fewer bytes, so any input, however
// short, makes a case.
#include <cstddef>
#include <cstdint>
#include <span>

namespace noxkrv::fuzz {

class EntreeFuzz {
public:
    EntreeFuzz(const std::uint8_t* octets, std::size_t taille)
        : reste_(octets, taille)
    {
    }

    std::uint8_t Octet()
    {
        if (reste_.empty())
            return 0;
        const std::uint8_t v = reste_.front();
        reste_ = reste_.subspan(1);
        return v;
    }

    std::uint16_t Mot() { return static_cast<std::uint16_t>(Octet() | Octet() << 8); }

    std::uint32_t Entier() { return static_cast<std::uint32_t>(Mot()) | static_cast<std::uint32_t>(Mot()) << 16; }

    // Up to `taille` bytes, fewer at the end of the input.
    std::span<const std::uint8_t> Prendre(std::size_t taille)
    {
        const auto pris = reste_.first(taille < reste_.size() ? taille : reste_.size());
        reste_ = reste_.subspan(pris.size());
        return pris;
    }

    std::span<const std::uint8_t> Reste()
    {
        const auto tout = reste_;
        reste_ = {};
        return tout;
    }

private:
    std::span<const std::uint8_t> reste_;
};

} // namespace noxkrv::fuzz
