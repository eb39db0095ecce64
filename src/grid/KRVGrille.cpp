#include "grid/KRVGrille.hpp"

#include <algorithm>
#include <cstdio>

#include "grid/NomsJeu.hpp"
#include <cstring>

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

TKRVGrille::TKRVGrille(SansTirage tag)
    : Echange(std::make_unique<TKRVEchange>(tag))
    , Permutations(std::make_unique<TKRVPermutations>(tag))
{
    for (int p = 0; p < 256; ++p)
        cases_[p] = static_cast<std::uint8_t>(p);
    ReconstruireIndex();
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
    Charger([&](const char* extension, std::size_t taille) { return LireTable(dossier + nom + extension, taille); });
}

void TKRVGrille::Charger(const LectureTable& lire)
{
    // Each table is read only once the one before it is in place, so that
    // a grid that fails validation leaves the other two tables, and their
    // files, untouched.
    AppliquerGrille(lire(ExtensionGrille, sizeof cases_));
    Echange->Appliquer(lire(ExtensionEchange, sizeof Echange->Table));
    Permutations->Appliquer(lire(ExtensionPermutations, sizeof Permutations->Liste));
}

void TKRVGrille::AppliquerGrille(std::span<const std::uint8_t> octets)
{
    std::uint8_t cases[256];
    std::copy_n(cases_, 256, cases);
    AppliquerTable(cases, sizeof cases, octets); // short bytes replace only the leading cells
    DefinirCases(cases, sizeof cases);
    Verifier();
}

void TKRVGrille::Sauver(const std::string& dossier, const std::string& nom) const
{
    // One set, put in place as one unit.
    const TableASauver tables[] = {
        {ExtensionGrille, cases_, sizeof cases_},
        {ExtensionEchange, Echange->Table, sizeof Echange->Table},
        {ExtensionPermutations, reinterpret_cast<const std::uint8_t*>(Permutations->Liste),
         sizeof Permutations->Liste},
    };
    SauverJeu(dossier, nom, tables);
}

TKRVGrille::Marche TKRVGrille::MarcheSegment(const TSegment& segment)
{
    // IndexSegment is a first cell plus k equal steps in 8-bit arithmetic.
    const std::uint8_t premiere = IndexSegment(segment, 0);
    return {premiere, static_cast<std::uint8_t>(IndexSegment(segment, 1) - premiere)};
}

void TKRVGrille::Preparer(Parcours& p, const TPermutation& record, std::uint64_t cle)
{
    const Marche a = MarcheSegment(record.Segments[0]);
    const Marche b = MarcheSegment(record.Segments[1]);
    p.Cle = cle;
    p.PasA = static_cast<std::uint8_t>(a.Pas);
    p.PasB = static_cast<std::uint8_t>(b.Pas);
    p.Longueur = record.Longueur;
    p.Groupes = static_cast<std::uint8_t>(record.Longueur <= PairesFixes ? (record.Longueur + 3u) / 4u : 0u);
    // Each walk by its steps rather than IndexSegment per swap: a fuzz case
    // or a short file prepares every record for a few bytes of work.
    std::uint8_t pa = static_cast<std::uint8_t>(a.Debut);
    std::uint8_t pb = static_cast<std::uint8_t>(b.Debut);
    // Past Longueur, the padding swaps each cell of the first walk's
    // continuation with itself: a different cell for each, so that no
    // padding swap waits for another. On one shared cell, each would read
    // it just after the one before (of this step or the last) wrote it, and
    // its index stores would wait for that read.
    for (unsigned k = 0; k < PairesFixes; ++k) {
        const bool dansLeRecord = k < record.Longueur;
        p.Paires[k][0] = pa;
        p.Paires[k][1] = dansLeRecord ? pb : pa;
        pa = static_cast<std::uint8_t>(pa + p.PasA);
        pb = static_cast<std::uint8_t>(pb + p.PasB);
    }
}

void TKRVGrille::Verifier() const
{
    // Fast pass, run after every byte in secure mode: one flag per value,
    // set by a plain store (no read-modify-write), then the 256 flags are
    // tested eight at a time. 256 cells hold all 256 values exactly when
    // they form a permutation.
    alignas(8) std::uint8_t marques[256] = {};
#pragma GCC unroll 16
    for (std::size_t p = 0; p < 256; ++p)
        marques[cases_[p]] = 1;
    std::uint64_t toutes = ~std::uint64_t {0};
    for (std::size_t i = 0; i < 256; i += 8) {
        std::uint64_t huit;
        std::memcpy(&huit, marques + i, 8);
        toutes &= huit;
    }
    if (toutes == 0x0101010101010101u)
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
