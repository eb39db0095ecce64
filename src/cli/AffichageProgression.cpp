/*
 * Draws a single progress line on a descriptor, overwriting it in place. Rappel hands out a
 * callback to Montrer, which stays quiet for the first second and then redraws at most every 200
 * ms. Effacer, or the destructor, wipes the line.
 */
#include "cli/AffichageProgression.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <unistd.h>

#include "platform/Horloge.hpp"
#include "run/TexteProgression.hpp"

namespace noxkrv::cli {
namespace {

constexpr std::int32_t Silence = 1000;   // ms before the first line
constexpr std::int32_t Intervalle = 200; // ms between two lines

} // namespace

AffichageProgression::AffichageProgression(int descripteur, std::string operation)
    : descripteur_(descripteur)
    , operation_(std::move(operation))
    , debut_(CompteurMillisecondes())
{
}

AffichageProgression::~AffichageProgression()
{
    Effacer();
}

Progression AffichageProgression::Rappel()
{
    // The callback holds this, so it must not be called once the display is destroyed.
    return [this](std::uint64_t fait, std::uint64_t total) { Montrer(fait, total); };
}

void AffichageProgression::Montrer(std::uint64_t fait, std::uint64_t total)
{
    const std::uint32_t maintenant = CompteurMillisecondes();
    const std::int32_t ecoule = Ecart(debut_, maintenant);
    // At 1500 ms elapsed and 150 ms since the last line, nothing is drawn; the 200 ms throttle
    // applies only once a line has been shown.
    if (ecoule < Silence || (montre_ && Ecart(dernier_, maintenant) < Intervalle))
        return;
    dernier_ = maintenant;
    std::string ligne = "\r";
    ligne += TexteProgression(operation_, fait, total, ecoule / 1000.0);
    ligne += "\033[K"; // clear what a longer line left behind
    montre_ = true;
    (void)!::write(descripteur_, ligne.data(), ligne.size());
}

void AffichageProgression::Effacer()
{
    if (!montre_)
        return;
    montre_ = false;
    static const char effacement[] = "\r\033[K";
    (void)!::write(descripteur_, effacement, sizeof effacement - 1);
}

} // namespace noxkrv::cli
