// Large blocks kept for reuse, in the libFuzzer builds only. The engines
// take buffers of hundreds of KiB for every stream they process; under
// AddressSanitizer each such block is a fresh mapping of the system, faulted
// in page by page and unmapped again, which cost ten times the whole work of
// a short case. Here a freed large block is kept (up to a few of them) and
// handed out again for a request it can hold. AddressSanitizer still sees
// every misuse: a kept block is poisoned whole, a reused one unpoisoned only
// as far as the request, so reads past the end or after the release are
// reported as they were.
#include <cstdlib>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>

namespace {

constexpr std::size_t TailleGrandBloc = std::size_t {1} << 17; // past the sanitizer's own size classes
constexpr int MaxBlocs = 16;

struct Bloc {
    void* Adresse = nullptr;
    std::size_t Capacite = 0;
};

class Reserve {
public:
    void* Allouer(std::size_t taille)
    {
        if (taille >= TailleGrandBloc) {
            std::lock_guard<std::mutex> verrou(mutex_);
            if (void* p = PrendreGrand(taille))
                return p;
        }
        return std::malloc(taille != 0 ? taille : 1);
    }

    void Liberer(void* p)
    {
        if (p == nullptr)
            return;
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            if (GarderGrand(p))
                return;
        }
        std::free(p);
    }

private:
    // A kept block that holds the request (the smallest), or a new one.
    void* PrendreGrand(std::size_t taille)
    {
        if (nVivants_ == MaxBlocs)
            return nullptr;
        int choisi = -1;
        for (int i = 0; i < nLibres_; ++i)
            if (libres_[i].Capacite >= taille && (choisi < 0 || libres_[i].Capacite < libres_[choisi].Capacite))
                choisi = i;
        Bloc b;
        if (choisi >= 0) {
            b = libres_[choisi];
            libres_[choisi] = libres_[--nLibres_];
            ASAN_UNPOISON_MEMORY_REGION(b.Adresse, taille);
        } else {
            b.Adresse = std::malloc(taille);
            b.Capacite = taille;
            if (b.Adresse == nullptr)
                return nullptr;
        }
        vivants_[nVivants_++] = b;
        return b.Adresse;
    }

    // True when p was a large block, now kept.
    bool GarderGrand(void* p)
    {
        for (int i = 0; i < nVivants_; ++i) {
            if (vivants_[i].Adresse != p)
                continue;
            const Bloc b = vivants_[i];
            vivants_[i] = vivants_[--nVivants_];
            if (nLibres_ == MaxBlocs)
                return false; // freed for good by the caller
            ASAN_POISON_MEMORY_REGION(b.Adresse, b.Capacite);
            libres_[nLibres_++] = b;
            return true;
        }
        return false;
    }

    std::mutex mutex_;
    Bloc vivants_[MaxBlocs];
    Bloc libres_[MaxBlocs];
    int nVivants_ = 0;
    int nLibres_ = 0;
};

// Never destroyed: operator delete runs until the very end of the process.
Reserve& LaReserve()
{
    alignas(Reserve) static unsigned char place[sizeof(Reserve)];
    static Reserve* reserve = new (place) Reserve;
    return *reserve;
}

void* AllouerOuLever(std::size_t taille)
{
    if (void* p = LaReserve().Allouer(taille))
        return p;
    throw std::bad_alloc();
}

// Aligned requests are not kept: they go to the sanitizer's allocator as
// they are. They must be defined here all the same, since every form of
// operator new has to come from one place.
void* AllouerAligne(std::size_t taille, std::align_val_t alignement) noexcept
{
    const auto a = static_cast<std::size_t>(alignement);
    return std::aligned_alloc(a, (taille + a - 1) / a * a);
}

void* AllouerAligneOuLever(std::size_t taille, std::align_val_t alignement)
{
    if (void* p = AllouerAligne(taille, alignement))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t taille)
{
    return AllouerOuLever(taille);
}
void* operator new[](std::size_t taille)
{
    return AllouerOuLever(taille);
}
void* operator new(std::size_t taille, const std::nothrow_t&) noexcept
{
    return LaReserve().Allouer(taille);
}
void* operator new[](std::size_t taille, const std::nothrow_t&) noexcept
{
    return LaReserve().Allouer(taille);
}
void operator delete(void* p) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete[](void* p) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    LaReserve().Liberer(p);
}
void* operator new(std::size_t taille, std::align_val_t a)
{
    return AllouerAligneOuLever(taille, a);
}
void* operator new[](std::size_t taille, std::align_val_t a)
{
    return AllouerAligneOuLever(taille, a);
}
void* operator new(std::size_t taille, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return AllouerAligne(taille, a);
}
void* operator new[](std::size_t taille, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return AllouerAligne(taille, a);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    LaReserve().Liberer(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    LaReserve().Liberer(p);
}
