#include "encrypt/KRVChiffre.hpp"

#include <vector>

namespace noxkrv {
namespace {

// Large reads: the cipher stream does not depend on how the input is cut.
constexpr std::size_t TailleMorceau = 256 * 1024;

struct LigneColonne {
    unsigned Ligne;
    unsigned Colonne;
};

LigneColonne Separer(std::uint16_t coordonnees)
{
    return {coordonnees & 0xFFu, static_cast<unsigned>(coordonnees >> 8)};
}

// The offsets of DoubleEncadre: the two cells after the plain's cell, then
// the two before it. An offset's partner is its neighbour on the same side.
constexpr std::uint8_t DecalagesEncadre[4] = {1, 2, 14, 15};

std::uint8_t PartenaireDecalage(std::uint8_t decalage)
{
    return (decalage == 1 || decalage == 14) ? decalage + 1 : decalage - 1;
}

} // namespace

TKRVChiffre::TKRVChiffre()
    : Methodes {{this, &TKRVChiffre::ChiffrerCroix},
                {this, &TKRVChiffre::ChiffrerDoubleCroix},
                {this, &TKRVChiffre::ChiffrerEncadre},
                {this, &TKRVChiffre::ChiffrerDoubleEncadre},
                {this, &TKRVChiffre::ChiffrerSuite}}
{
}

TKRVChiffre::~TKRVChiffre() = default;

void TKRVChiffre::ChiffrerFichier(const std::string& source, const std::string& destination)
{
    ChiffrerFichier(Extremites {source, destination});
}

void TKRVChiffre::ChiffrerFichier(const Extremites& fichiers)
{
    Transferer(fichiers, [this](FichierLecture& source, FichierEcriture& destination) {
        ChiffrerFlux(source, destination);
    });
}

void TKRVChiffre::ChiffrerFlux(FichierLecture& source, FichierEcriture& destination)
{
    std::vector<std::uint8_t> morceau(TailleMorceau);
    TBlocChiffre bloc;
    bloc.reserve(4); // one block serves the whole run: no allocation per byte
    SuiviProgression suivi(SurProgression, source.Taille());
    for (;;) {
        const std::size_t lus = source.Lire(morceau.data(), morceau.size());
        for (std::size_t i = 0; i < lus; ++i) {
            ChiffrerOctet(morceau[i], bloc);
            destination.Ecrire(bloc.data(), bloc.size());
        }
        if (lus > 0)
            suivi.Avancer(lus);
        if (lus < morceau.size()) // a short read is the end of the input
            return;
    }
}

void TKRVChiffre::ChiffrerCroix(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = Separer(Coordonnees(octet));
    const unsigned b = 1u + Aleatoire(14);
    const unsigned d = 1u + Aleatoire(14);
    bloc.resize(2);
    bloc[0] = CelluleCirculaire(r, c + b);
    bloc[1] = CelluleCirculaire(r + d, c);
}

void TKRVChiffre::ChiffrerDoubleCroix(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = Separer(Coordonnees(octet));
    const unsigned b = 1u + Aleatoire(13);
    const unsigned d = 1u + Aleatoire(13);
    bloc.resize(4);
    bloc[0] = CelluleCirculaire(r, c + b);
    bloc[1] = CelluleCirculaire(r, c + b + 1);
    bloc[2] = CelluleCirculaire(r + d, c);
    bloc[3] = CelluleCirculaire(r + d + 1, c);
}

void TKRVChiffre::ChiffrerEncadre(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = Separer(Coordonnees(octet));
    const bool leLongDeLaLigne = Aleatoire(2) == 1;
    unsigned k = Aleatoire(2);
    if (k == 0)
        k = 15;
    bloc.resize(2);
    if (leLongDeLaLigne) {
        bloc[0] = CelluleCirculaire(r, c + k);
        bloc[1] = CelluleCirculaire(r, c + 16 - k);
    } else {
        bloc[0] = CelluleCirculaire(r + k, c);
        bloc[1] = CelluleCirculaire(r + 16 - k, c);
    }
}

void TKRVChiffre::ChiffrerDoubleEncadre(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = Separer(Coordonnees(octet));
    std::uint8_t p[4];
    p[0] = DecalagesEncadre[Aleatoire(4)];
    p[1] = PartenaireDecalage(p[0]);
    std::uint8_t e;
    do
        e = DecalagesEncadre[Aleatoire(4)];
    while (e == p[0] || e == p[1]);
    p[2] = e;
    p[3] = PartenaireDecalage(e);
    const bool leLongDeLaLigne = Aleatoire(2) == 1;
    bloc.resize(4);
    for (int i = 0; i < 4; ++i)
        bloc[i] = leLongDeLaLigne ? CelluleCirculaire(r, c + p[i]) : CelluleCirculaire(r + p[i], c);
}

void TKRVChiffre::ChiffrerSuite(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = Separer(Coordonnees(octet));
    const bool leLongDeLaLigne = Aleatoire(2) == 1;
    bloc.resize(3);
    for (unsigned i = 0; i < 3; ++i)
        bloc[i] = leLongDeLaLigne ? CelluleCirculaire(r, c + i) : CelluleCirculaire(r + i, c);
}

} // namespace noxkrv
