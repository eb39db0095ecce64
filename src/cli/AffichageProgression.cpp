#include "cli/AffichageProgression.hpp"

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/Horloge.hpp"

namespace noxkrv::cli {
namespace {

constexpr std::int32_t Silence = 1000;     // ms before the first line
constexpr std::int32_t Intervalle = 200;   // ms between two lines
constexpr double Mio = 1024.0 * 1024.0;

// French decimals: a comma, one digit.
std::string Decimal(double valeur)
{
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.1f", valeur);
    std::string s = texte;
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

std::string Duree(double secondes)
{
    const auto s = static_cast<long>(secondes + 0.5);
    if (s < 60)
        return std::to_string(s) + " s";
    return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
}

} // namespace

AffichageProgression::AffichageProgression(int descripteur)
    : descripteur_(descripteur), debut_(CompteurMillisecondes()) {}

AffichageProgression::~AffichageProgression()
{
    Effacer();
}

Progression AffichageProgression::Rappel()
{
    return [this](std::uint64_t fait, std::uint64_t total) { Montrer(fait, total); };
}

void AffichageProgression::Montrer(std::uint64_t fait, std::uint64_t total)
{
    const std::uint32_t maintenant = CompteurMillisecondes();
    const std::int32_t ecoule = Ecart(debut_, maintenant);
    if (ecoule < Silence || (montre_ && Ecart(dernier_, maintenant) < Intervalle))
        return;
    dernier_ = maintenant;
    const double vitesse = static_cast<double>(fait) / (ecoule / 1000.0); // bytes per second
    std::string ligne = "\r";
    if (total > 0) {
        ligne += std::to_string(fait * 100 / total) + " %  " + Decimal(vitesse / Mio) + " Mio/s";
        if (vitesse > 0 && fait <= total)
            ligne += "  reste " + Duree(static_cast<double>(total - fait) / vitesse);
    } else {
        ligne += Decimal(static_cast<double>(fait) / Mio) + " Mio  " + Decimal(vitesse / Mio) + " Mio/s";
    }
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
