#include "encrypt/KRVChiffre.hpp"

#include <cstring>
#include <memory>

#include "grid/Geometrie.hpp"

namespace noxkrv {
namespace {

// Large reads: the cipher stream does not depend on how the input is cut.
constexpr std::size_t TailleMorceau = 256 * 1024;

// Fills the block with its cells, in order.
template <std::size_t N>
void Remplir(TBlocChiffre& bloc, const std::uint8_t (&cellules)[N])
{
    bloc.resize(N);
    std::memcpy(bloc.data(), cellules, N);
}

} // namespace

TKRVChiffre::TKRVChiffre()
    : Methodes {TMethodeChiffre::Lier<&TKRVChiffre::ChiffrerCroix>(this),
                TMethodeChiffre::Lier<&TKRVChiffre::ChiffrerDoubleCroix>(this),
                TMethodeChiffre::Lier<&TKRVChiffre::ChiffrerEncadre>(this),
                TMethodeChiffre::Lier<&TKRVChiffre::ChiffrerDoubleEncadre>(this),
                TMethodeChiffre::Lier<&TKRVChiffre::ChiffrerSuite>(this)}
{
}

TKRVChiffre::~TKRVChiffre() = default;

void TKRVChiffre::ChiffrerFichier(const std::string& source, const std::string& destination)
{
    ChiffrerFichier(Extremites {source, destination});
}

void TKRVChiffre::ChiffrerFichier(const Extremites& fichiers)
{
    Transferer(fichiers,
               [this](FichierLecture& source, FichierEcriture& destination) { ChiffrerFlux(source, destination); });
}

void TKRVChiffre::ChiffrerFlux(FichierLecture& source, FichierEcriture& destination)
{
    const TFonctionsNoyau& noyau = FonctionsDuRun(Noyau);
    // Left unfilled: only the bytes read and the blocks written are ever
    // looked at, and zeroing 1.25 MiB would cost a short input more than
    // its encryption.
    const auto morceau = std::make_unique_for_overwrite<std::uint8_t[]>(TailleMorceau);
    const auto chiffre = std::make_unique_for_overwrite<std::uint8_t[]>(
        4 * TailleMorceau); // at most 4 bytes per plain byte
    SuiviProgression suivi(SurProgression, source.Taille());
    for (;;) {
        const std::size_t lus = source.Lire(morceau.get(), TailleMorceau);
        std::uint8_t* sortie = chiffre.get();
        try {
            noyau.Chiffrer(*this, morceau.get(), lus, sortie);
        } catch (...) {
            // The blocks of the bytes before the failing one belong to the
            // destination, as if each had been written at once.
            destination.Ecrire(chiffre.get(), static_cast<std::size_t>(sortie - chiffre.get()));
            throw;
        }
        destination.Ecrire(chiffre.get(), static_cast<std::size_t>(sortie - chiffre.get()));
        if (lus > 0)
            suivi.Avancer(lus);
        if (lus < TailleMorceau) // a short read is the end of the input
            return;
    }
}

void TKRVChiffre::ChiffrerCroix(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = LigneColonneDe(octet);
    const unsigned b = 1u + Aleatoire(14);
    const unsigned d = 1u + Aleatoire(14);
    Remplir(bloc, {CelluleCirculaire(r, c + b), CelluleCirculaire(r + d, c)});
}

void TKRVChiffre::ChiffrerDoubleCroix(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = LigneColonneDe(octet);
    const unsigned b = 1u + Aleatoire(13);
    const unsigned d = 1u + Aleatoire(13);
    Remplir(bloc, {CelluleCirculaire(r, c + b), CelluleCirculaire(r, c + b + 1), CelluleCirculaire(r + d, c),
                   CelluleCirculaire(r + d + 1, c)});
}

void TKRVChiffre::ChiffrerEncadre(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = LigneColonneDe(octet);
    const bool leLongDeLaLigne = Aleatoire(2) == 1;
    unsigned k = Aleatoire(2);
    if (k == 0)
        k = 15;
    if (leLongDeLaLigne)
        Remplir(bloc, {CelluleCirculaire(r, c + k), CelluleCirculaire(r, c + 16 - k)});
    else
        Remplir(bloc, {CelluleCirculaire(r + k, c), CelluleCirculaire(r + 16 - k, c)});
}

void TKRVChiffre::ChiffrerDoubleEncadre(std::uint8_t octet, TBlocChiffre& bloc)
{
    using geometrie::DecalagesEncadre, geometrie::PartenaireDecalage;
    const auto [r, c] = LigneColonneDe(octet);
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
    std::uint8_t cellules[4];
    for (int i = 0; i < 4; ++i)
        cellules[i] = leLongDeLaLigne ? CelluleCirculaire(r, c + p[i]) : CelluleCirculaire(r + p[i], c);
    Remplir(bloc, cellules);
}

void TKRVChiffre::ChiffrerSuite(std::uint8_t octet, TBlocChiffre& bloc)
{
    const auto [r, c] = LigneColonneDe(octet);
    const bool leLongDeLaLigne = Aleatoire(2) == 1;
    if (leLongDeLaLigne)
        Remplir(bloc, {CelluleCirculaire(r, c), CelluleCirculaire(r, c + 1), CelluleCirculaire(r, c + 2)});
    else
        Remplir(bloc, {CelluleCirculaire(r, c), CelluleCirculaire(r + 1, c), CelluleCirculaire(r + 2, c)});
}

} // namespace noxkrv
