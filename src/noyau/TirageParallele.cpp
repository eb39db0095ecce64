#include "noyau/TirageParallele.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <sched.h>
#include <unistd.h>
#include <system_error>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace noxkrv::codage {
namespace {

// Blocks drawn between two reports to the caller: short enough that it
// starts soon, long enough that the reports cost nothing.
constexpr std::size_t Tranche = 1024;

void Pause()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

void Patienter(unsigned& tours)
{
    // A short spin first (the thread is on another core, a few microseconds
    // ahead); then the core is handed over, in case the drawing thread needs it.
    if (++tours < 4096) {
        Pause();
        return;
    }
    std::this_thread::yield();
}

// Whether this process may run on two cores at least: on one, the drawing
// thread would only take turns with the grid's work, and cost its switches.
bool DeuxCoeurs()
{
    static const bool deux = [] {
        cpu_set_t coeurs;
        CPU_ZERO(&coeurs);
        return ::sched_getaffinity(0, sizeof coeurs, &coeurs) != 0 || CPU_COUNT(&coeurs) >= 2;
    }();
    return deux;
}

// Waits until `valeur` is no longer `vu`: a spin of some hundred
// microseconds first, about the time the caller takes between two chunks
// (writing one, reading the next), then asleep.
template <class T>
T AttendreChangement(const std::atomic<T>& valeur, T vu)
{
    for (unsigned tours = 0; tours < 16384; ++tours) {
        const T v = valeur.load(std::memory_order_acquire);
        if (v != vu)
            return v;
        Pause();
    }
    T v;
    while ((v = valeur.load(std::memory_order_acquire)) == vu)
        valeur.wait(vu, std::memory_order_acquire);
    return v;
}

} // namespace

// The drawing thread of one calling thread, and the chunk it draws. The
// caller posts a chunk (Lancer), reads how far the drawing is (Tires), and
// ends it (Terminer), after which the generator is the caller's again.
class TTireur {
public:
    TTireur()
        : fil_([this] { Servir(); })
    {
    }
    ~TTireur()
    {
        quitter_.store(true, std::memory_order_relaxed);
        Poster();
        fil_.join();
    }
    TTireur(const TTireur&) = delete;
    TTireur& operator=(const TTireur&) = delete;

    void Lancer(TIARand& hasard, TBlocTire* blocs, std::size_t n)
    {
        hasard_ = &hasard;
        blocs_ = blocs;
        n_ = n;
        tires_.store(0, std::memory_order_relaxed);
        arret_.store(false, std::memory_order_relaxed);
        Poster();
    }
    std::size_t Tires() const { return tires_.load(std::memory_order_acquire); }
    // Stops the drawing if it is not done, and waits until the thread is
    // done with the generator.
    void Terminer()
    {
        arret_.store(true, std::memory_order_relaxed);
        const unsigned poste = travail_.load(std::memory_order_relaxed);
        unsigned fait = fait_.load(std::memory_order_acquire);
        while (fait != poste)
            fait = AttendreChangement(fait_, fait);
    }

private:
    void Poster()
    {
        travail_.fetch_add(1, std::memory_order_release);
        travail_.notify_one();
    }

    void Servir()
    {
        unsigned vu = 0;
        for (;;) {
            vu = AttendreChangement(travail_, vu);
            if (quitter_.load(std::memory_order_relaxed))
                return;
            Tirer();
            fait_.store(vu, std::memory_order_release);
            fait_.notify_one();
        }
    }

    // Draws the blocks slice after slice, each one handed over as soon as it
    // is drawn, until all are or the caller stops.
    void Tirer()
    {
        FluxTirages tirages(*hasard_); // one stream for the whole chunk: a batch made ahead is never lost
        for (std::size_t debut = 0; debut < n_; debut += Tranche) {
            if (arret_.load(std::memory_order_relaxed))
                return;
            const std::size_t fin = std::min(n_, debut + Tranche);
            TirerBlocs(tirages, blocs_ + debut, fin - debut);
            tires_.store(fin, std::memory_order_release);
        }
    }

    TIARand* hasard_ = nullptr;
    TBlocTire* blocs_ = nullptr;
    std::size_t n_ = 0;
    std::atomic<std::size_t> tires_ {0};
    std::atomic<bool> arret_ {false};
    std::atomic<bool> quitter_ {false};
    std::atomic<unsigned> travail_ {0}; // chunks posted
    std::atomic<unsigned> fait_ {0};    // chunks done
    std::thread fil_;                   // last: it starts once everything above is ready
};

namespace {

// This thread's drawing thread, made the first time one is needed; none
// when no thread can be had (a limit on the user's processes), and then
// the next chunk tries again. A child process (fork) has no copy of the
// thread, only of the object: it is dropped there, unjoined, for a new one.
TTireur* TireurDeCeFil()
{
    thread_local std::unique_ptr<TTireur> tireur;
    thread_local pid_t processus = 0;
    if (tireur && processus != ::getpid())
        (void)tireur.release();
    if (!tireur) {
        processus = ::getpid();
        try {
            tireur = std::make_unique<TTireur>();
        } catch (const std::system_error&) {
            return nullptr;
        }
    }
    return tireur.get();
}

} // namespace

TTirageParallele::TTirageParallele(TIARand& hasard, TBlocTire* blocs, std::size_t n)
{
    if (n >= Seuil && DeuxCoeurs())
        tireur_ = TireurDeCeFil();
    if (tireur_ != nullptr) {
        tireur_->Lancer(hasard, blocs, n);
        return;
    }
    TirerBlocs(hasard, blocs, n);
    connus_ = n;
}

TTirageParallele::~TTirageParallele()
{
    if (tireur_ != nullptr)
        tireur_->Terminer();
}

std::size_t TTirageParallele::Attendre(std::size_t i) noexcept
{
    if (i < connus_) [[likely]]
        return connus_;
    return AttendreLongtemps(i);
}

std::size_t TTirageParallele::AttendreLongtemps(std::size_t i) noexcept
{
    unsigned tours = 0;
    while ((connus_ = tireur_->Tires()) <= i)
        Patienter(tours);
    return connus_;
}

} // namespace noxkrv::codage
