#pragma once
// A file descriptor that this object owns and closes when it goes away.
#include <unistd.h>
#include <utility>

namespace noxkrv {

class Descripteur {
public:
    Descripteur() = default;
    explicit Descripteur(int descripteur)
        : descripteur_(descripteur)
    {
    }
    ~Descripteur()
    {
        if (descripteur_ >= 0)
            ::close(descripteur_);
    }
    Descripteur(Descripteur&& autre) noexcept
        : descripteur_(std::exchange(autre.descripteur_, -1))
    {
    }
    Descripteur& operator=(Descripteur&& autre) noexcept
    {
        std::swap(descripteur_, autre.descripteur_);
        return *this;
    }

    int Get() const { return descripteur_; }
    explicit operator bool() const { return descripteur_ >= 0; }

private:
    int descripteur_ = -1;
};

} // namespace noxkrv
