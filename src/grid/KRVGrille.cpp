#include "grid/KRVGrille.hpp"

#include <algorithm>
#include <cstdio>

#include "grid/FichierTable.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {
namespace {

void AjouterHexa(std::string& liste, std::uint8_t valeur)
{
    char texte[4];
    std::snprintf(texte, sizeof texte, "%02X ", valeur);
    liste += texte;
}

std::string SansBlancs(const std::string& texte)
{
    const auto debut = texte.find_first_not_of(' ');
    if (debut == std::string::npos)
        return {};
    return texte.substr(debut, texte.find_last_not_of(' ') - debut + 1);
}

} // namespace

TKRVGrille::TKRVGrille()
{
    Melanger();
    Echange = std::make_unique<TKRVEchange>();
    Permutations = std::make_unique<TKRVPermutations>();
}

TKRVGrille::~TKRVGrille()
{
    Echange.reset();
    Permutations.reset();
}

void TKRVGrille::Melanger()
{
    for (int p = 0; p < 256; ++p)
        cases_[p] = static_cast<std::uint8_t>(p);
    ReconstruireIndex();
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t a = Aleatoire(256);
        std::uint8_t b = Aleatoire(256);
        while (b == a)
            b = Aleatoire(256);
        Echanger(a, b);
    }
}

void TKRVGrille::DefinirCases(const std::uint8_t* octets, std::size_t taille)
{
    std::copy_n(octets, std::min<std::size_t>(taille, sizeof cases_), cases_);
    ReconstruireIndex();
}

void TKRVGrille::ReconstruireIndex()
{
    bool vu[256] = {};
    permutation_ = true;
    for (int p = 0; p < 256; ++p) {
        const std::uint8_t v = cases_[p];
        if (vu[v])
            permutation_ = false;
        vu[v] = true;
        position_[v] = static_cast<std::uint8_t>(p);
    }
}

std::uint16_t TKRVGrille::PositionParBalayage(std::uint8_t valeur) const
{
    for (std::uint16_t p = 0; p < 256; ++p)
        if (cases_[p] == valeur)
            return p;
    throw EKRVException("La valeur cherchée n'est pas dans la grille");
}

void TKRVGrille::Charger(const std::string& dossier, const std::string& nom)
{
    std::uint8_t lus[256];
    std::copy_n(cases_, 256, lus); // a short file replaces only the leading cells
    ChargerTable(dossier + nom + ".KGL", lus, sizeof lus);
    DefinirCases(lus, sizeof lus);
    Verifier();
    Echange->Charger(dossier, nom);
    Permutations->Charger(dossier, nom);
}

void TKRVGrille::Sauver(const std::string& dossier, const std::string& nom) const
{
    SauverTable(dossier + nom + ".KGL", cases_, sizeof cases_);
    Echange->Sauver(dossier, nom);
    Permutations->Sauver(dossier, nom);
}

void TKRVGrille::Verifier() const
{
    // Fast pass: one bit per value. A full grid sets all 256 bits.
    std::uint64_t vus[4] = {};
    for (std::uint8_t v : cases_)
        vus[v >> 6] |= std::uint64_t {1} << (v & 63);
    if ((vus[0] & vus[1] & vus[2] & vus[3]) == ~std::uint64_t {0})
        return;

    bool vu[256] = {};
    std::string doublons, manquent;
    for (std::uint8_t v : cases_) {
        if (vu[v])
            AjouterHexa(doublons, v);
        vu[v] = true;
    }
    for (int v = 0; v < 256; ++v)
        if (!vu[v])
            AjouterHexa(manquent, static_cast<std::uint8_t>(v));
    throw EKRVException("La grille n'est plus valide\r\n\r\nManquent = " + SansBlancs(manquent)
                        + "\r\nDoublons = " + SansBlancs(doublons));
}

} // namespace noxkrv
