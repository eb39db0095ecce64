// Seeding from the state of the running system. The queries follow the order
// and the sizes of the original gathering wherever Linux has a query of the
// same kind; where it has none (window handles, the clipboard, the caret, the
// message queue, the start-up record) nothing is added.
//
// System state alone is guessable by anyone who knows roughly when and where
// the program ran, and this seed makes every key the program creates, so the
// gathering ends with 64 bytes from the kernel's secure random source.
#include "random/IARand.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace noxkrv {
namespace {

constexpr std::uint64_t CentNanosEntre1601Et1970 = 116444736000000000ull;

std::uint32_t Bas32(std::uint64_t v)
{
    return static_cast<std::uint32_t>(v);
}

std::uint64_t Nanosecondes(clockid_t horloge)
{
    timespec t {};
    ::clock_gettime(horloge, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(t.tv_nsec);
}

// A calendar date in the 16-byte layout of eight 16-bit fields: year, month,
// day of week, day, hour, minute, second, millisecond.
struct DateSysteme {
    std::uint16_t Champs[8];
};

DateSysteme Date(const tm& t, long nanos)
{
    return {{static_cast<std::uint16_t>(t.tm_year + 1900), static_cast<std::uint16_t>(t.tm_mon + 1),
             static_cast<std::uint16_t>(t.tm_wday), static_cast<std::uint16_t>(t.tm_mday),
             static_cast<std::uint16_t>(t.tm_hour), static_cast<std::uint16_t>(t.tm_min),
             static_cast<std::uint16_t>(t.tm_sec), static_cast<std::uint16_t>(nanos / 1000000)}};
}

// Times as 64-bit counts of 100 ns.
std::uint64_t CentNanos(const timeval& t)
{
    return static_cast<std::uint64_t>(t.tv_sec) * 10000000ull + static_cast<std::uint64_t>(t.tv_usec) * 10ull;
}

} // namespace

void TIARand::GatherEntropy()
{
    AddInteger(static_cast<std::uint32_t>(::getpid()));              // process id
    AddInteger(Bas32(static_cast<std::uint64_t>(::pthread_self()))); // thread handle
    AddInteger(static_cast<std::uint32_t>(::gettid()));              // thread id
    AddInteger(Bas32(Nanosecondes(CLOCK_MONOTONIC) / 1000000));      // tick count
    AddInteger(Bas32(reinterpret_cast<std::uintptr_t>(::sbrk(0))));  // heap

    timespec maintenant {};
    ::clock_gettime(CLOCK_REALTIME, &maintenant);
    tm heure {};
    ::localtime_r(&maintenant.tv_sec, &heure);
    DateSysteme locale = Date(heure, maintenant.tv_nsec);
    std::uint64_t fichier = CentNanosEntre1601Et1970 + static_cast<std::uint64_t>(maintenant.tv_sec) * 10000000ull
                            + static_cast<std::uint64_t>(maintenant.tv_nsec) / 100;
    AddBuffer(&locale, sizeof locale);
    AddBuffer(&fichier, sizeof fichier);
    ::gmtime_r(&maintenant.tv_sec, &heure);
    DateSysteme universelle = Date(heure, maintenant.tv_nsec);
    AddBuffer(&universelle, sizeof universelle);

    struct sysinfo systeme {};
    ::sysinfo(&systeme);
    std::uint32_t memoire[8] = {32,
                                Bas32(systeme.totalram ? 100 - 100 * systeme.freeram / systeme.totalram : 0),
                                Bas32(systeme.totalram),
                                Bas32(systeme.freeram),
                                Bas32(systeme.totalswap),
                                Bas32(systeme.freeswap),
                                Bas32(systeme.bufferram),
                                Bas32(systeme.sharedram)};
    AddBuffer(memoire, sizeof memoire);

    rusage usage {};
    std::uint64_t temps[4] {};
    ::getrusage(RUSAGE_THREAD, &usage);
    temps[0] = Nanosecondes(CLOCK_THREAD_CPUTIME_ID);
    temps[2] = CentNanos(usage.ru_stime);
    temps[3] = CentNanos(usage.ru_utime);
    AddBuffer(temps, sizeof temps);
    ::getrusage(RUSAGE_SELF, &usage);
    temps[0] = Nanosecondes(CLOCK_PROCESS_CPUTIME_ID);
    temps[2] = CentNanos(usage.ru_stime);
    temps[3] = CentNanos(usage.ru_utime);
    AddBuffer(temps, sizeof temps);

    AddInteger(Bas32(static_cast<std::uint64_t>(usage.ru_minflt))); // working set
    AddInteger(Bas32(static_cast<std::uint64_t>(usage.ru_maxrss)));

    std::uint32_t processeur[9] = {Bas32(static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE))),
                                   Bas32(static_cast<std::uint64_t>(::sysconf(_SC_NPROCESSORS_ONLN))),
                                   Bas32(static_cast<std::uint64_t>(::sysconf(_SC_NPROCESSORS_CONF))),
                                   Bas32(static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES))),
                                   Bas32(static_cast<std::uint64_t>(::sysconf(_SC_AVPHYS_PAGES))),
                                   Bas32(static_cast<std::uint64_t>(systeme.uptime)),
                                   Bas32(systeme.loads[0]),
                                   Bas32(systeme.loads[1]),
                                   systeme.procs};
    AddBuffer(processeur, sizeof processeur);

    std::uint64_t compteur = Nanosecondes(CLOCK_MONOTONIC); // performance count
    AddBuffer(&compteur, sizeof compteur);

    struct statvfs disque {};
    if (::statvfs("/", &disque) == 0) {
        const auto secteursParBloc = Bas32(disque.f_frsize / 512);
        const std::uint32_t octetsParSecteur = 512;
        AddInteger(secteursParBloc);
        AddInteger(octetsParSecteur);
        AddInteger(Bas32(disque.f_bavail));
        AddInteger(Bas32(disque.f_blocks));
        AddInteger(Bas32(disque.f_bavail) * octetsParSecteur * secteursParBloc);
    }

    struct mallinfo2 tas = ::mallinfo2();
    AddInteger(Bas32(tas.ordblks + tas.hblks));   // allocated blocks
    AddInteger(Bas32(tas.uordblks + tas.hblkhd)); // allocated bytes
    std::uint32_t etatTas[10] = {Bas32(tas.arena),    Bas32(tas.ordblks), Bas32(tas.smblks),  Bas32(tas.hblks),
                                 Bas32(tas.hblkhd),   Bas32(tas.usmblks), Bas32(tas.fsmblks), Bas32(tas.uordblks),
                                 Bas32(tas.fordblks), Bas32(tas.keepcost)};
    AddBuffer(etatTas, sizeof etatTas);

    std::uint8_t noyau[64] {};
    std::size_t obtenus = 0;
    while (obtenus < sizeof noyau) {
        ssize_t n = ::getrandom(noyau + obtenus, sizeof noyau - obtenus, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // no kernel source at all: the system state above is all we have
        obtenus += static_cast<std::size_t>(n);
    }
    AddBuffer(noyau, sizeof noyau);
}

} // namespace noxkrv
