#include "grid/KRVPermutations.hpp"

#include "grid/FichierTable.hpp"
#include "grid/NomsJeu.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {
namespace {

// Debut first, then Sens, then Ligne: the order of the draws is part of what
// makes a run reproducible from the generator's seed.
TSegment SegmentAleatoire(std::uint8_t longueur)
{
    TSegment s {};
    s.Debut = Aleatoire(static_cast<std::uint16_t>(17 - longueur));
    s.Sens = Aleatoire(2);
    s.Ligne = Aleatoire(16);
    return s;
}

} // namespace

TKRVPermutations::TKRVPermutations()
{
    Generer();
}

TKRVPermutations::TKRVPermutations(SansTirage)
    : Liste {}
{
}

void TKRVPermutations::Generer()
{
    for (auto& record : Liste) {
        record.Longueur = static_cast<std::uint8_t>(Aleatoire(13) + 4);
        record.Segments[0] = SegmentAleatoire(record.Longueur);
        record.Segments[1] = SegmentAleatoire(record.Longueur);
    }
}

void TKRVPermutations::Charger(const std::string& dossier, const std::string& nom)
{
    Appliquer(LireTable(dossier + nom + ExtensionPermutations, sizeof Liste));
}

void TKRVPermutations::Appliquer(std::span<const std::uint8_t> octets)
{
    AppliquerTable(reinterpret_cast<std::uint8_t*>(Liste), sizeof Liste, octets);
}

void TKRVPermutations::Sauver(const std::string& dossier, const std::string& nom) const
{
    SauverTable(dossier + nom + ExtensionPermutations, reinterpret_cast<const std::uint8_t*>(Liste), sizeof Liste);
}

} // namespace noxkrv
