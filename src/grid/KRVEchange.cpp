#include "grid/KRVEchange.hpp"

#include <utility>

#include "grid/FichierTable.hpp"
#include "grid/NomsJeu.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {

TKRVEchange::TKRVEchange()
{
    Initialiser();
    Melanger();
}

TKRVEchange::TKRVEchange(SansTirage)
{
    Initialiser();
}

void TKRVEchange::Initialiser()
{
    for (int v = 0; v < 256; ++v)
        Table[v] = static_cast<std::uint8_t>(v);
}

void TKRVEchange::Melanger()
{
    // 256 swaps of two distinct entries; only the second is redrawn, so the
    // sequence of draws is part of the format of a reproducible run.
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t a = Aleatoire(256);
        std::uint8_t b = Aleatoire(256);
        while (b == a)
            b = Aleatoire(256);
        std::swap(Table[a], Table[b]);
    }
}

void TKRVEchange::Charger(const std::string& dossier, const std::string& nom)
{
    Appliquer(LireTable(dossier + nom + ExtensionEchange, sizeof Table));
}

void TKRVEchange::Appliquer(std::span<const std::uint8_t> octets)
{
    AppliquerTable(Table, sizeof Table, octets);
}

void TKRVEchange::Sauver(const std::string& dossier, const std::string& nom) const
{
    SauverTable(dossier + nom + ExtensionEchange, Table, sizeof Table);
}

} // namespace noxkrv
