/*
 * Picks, once per process, the kernels the fuzz targets compare with the portable one: the native
 * ones, none when NOXKRV_NOYAU is "portable", and separately the emulated ones. Each choice is
 * written once on standard error.
 */
#include "commun/SurChaqueNoyau.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace noxkrv::fuzz {
namespace {

std::vector<test::TNoyauEssai> Choisir(bool emule)
{
    std::vector<test::TNoyauEssai> choisis;
    for (test::TNoyauEssai& noyau : test::NoyauxEssai())
        if (noyau.Absent.empty() && (noyau.Impose != nullptr) == emule && (emule || noyau.Noyau != TNoyau::Portable))
            choisis.push_back(std::move(noyau));
    return choisis;
}

// Said once on the standard error, so that a run's log says what it
// compared (a rate means little without it).
void Annoncer(const char* quoi, const std::vector<test::TNoyauEssai>& noyaux)
{
    std::string noms;
    for (const test::TNoyauEssai& noyau : noyaux)
        noms += " " + noyau.Nom;
    // With no kernel chosen, the emulated list logs "fuzz : noyau émulé comparé au portable :
    // aucun".
    std::fprintf(stderr, "fuzz : %s au portable :%s\n", quoi, noms.empty() ? " aucun" : noms.c_str());
}

} // namespace

const std::vector<test::TNoyauEssai>& NoyauxNatifs()
{
    static const std::vector<test::TNoyauEssai> natifs = [] {
        const char* force = std::getenv("NOXKRV_NOYAU");
        std::vector<test::TNoyauEssai> noyaux;
        if (force == nullptr || std::string(force) != "portable")
            noyaux = Choisir(false);
        Annoncer("noyaux natifs comparés", noyaux);
        return noyaux;
    }();
    return natifs;
}

const std::vector<test::TNoyauEssai>& NoyauEmule()
{
    static const std::vector<test::TNoyauEssai> emule = [] {
        std::vector<test::TNoyauEssai> noyaux = Choisir(true);
        Annoncer("noyau émulé comparé", noyaux);
        return noyaux;
    }();
    return emule;
}

} // namespace noxkrv::fuzz
