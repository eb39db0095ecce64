/*
 * Formats a run's progress line from the bytes done, the total bytes and the elapsed seconds.
 * Pourcentage gives the share, or -1 for an unknown total. TexteProgression shows that share, or
 * the megabytes read when it is -1. It then adds the speed and, when a share is known, the time
 * left at that speed.
 */
#include "run/TexteProgression.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace noxkrv {
namespace {

// One decimal, a decimal comma and no group separator: "1234,5".
std::string Megaoctets(double octets)
{
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.1f", octets / 1e6);
    std::string s = texte;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string DeuxChiffres(long long n)
{
    std::string texte = std::to_string(n);
    // Only 0 to 9 are padded: 5 gives "05".
    if (n < 10)
        texte.insert(texte.begin(), '0');
    return texte;
}

std::string Duree(double secondes)
{
    const long long s = std::llround(secondes);
    if (s < 60)
        return std::to_string(s) + " s";
    if (s < 3600)
        return std::to_string(s / 60) + " min " + DeuxChiffres(s % 60) + " s";
    // From one hour up the seconds are dropped: 3725 s gives "1 h 02 min".
    return std::to_string(s / 3600) + " h " + DeuxChiffres(s / 60 % 60) + " min";
}

} // namespace

int Pourcentage(std::uint64_t fait, std::uint64_t total)
{
    if (total == 0)
        return -1;
    // fait is capped at total, so an input that outgrows its size shows 100. For example, 50 of
    // 200 gives 25.
    return static_cast<int>(std::min(fait, total) * 100 / total);
}

std::string TexteProgression(const std::string& operation, std::uint64_t fait, std::uint64_t total, double secondes)
{
    const int pourcentage = Pourcentage(fait, total);
    std::string texte = operation + " : "
                        + (pourcentage < 0 ? Megaoctets(static_cast<double>(fait)) + " Mo"
                                           : std::to_string(pourcentage) + " %");
    const double vitesse = secondes > 0 ? static_cast<double>(fait) / secondes : 0; // bytes per second
    // No speed, and so no time left, is shown at zero seconds or zero bytes.
    if (vitesse > 0) {
        texte += " — " + Megaoctets(vitesse) + " Mo/s";
        if (pourcentage >= 0 && fait <= total)
            texte += " — reste " + Duree(static_cast<double>(total - fait) / vitesse);
    }
    return texte;
}

} // namespace noxkrv
