#include "decrypt/KRVDechiffre.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "grid/Geometrie.hpp"
#include "noyau/TablesPlage.hpp"

namespace noxkrv {
namespace {

// Large reads: the result does not depend on how the stream is cut.
constexpr std::size_t TailleMorceau = 256 * 1024;
constexpr std::size_t TaillePlage = 4;

const char* const MessageLongueur = "Longueur de la chaine à déchiffrer incorrecte";

} // namespace

TKRVDechiffre::TKRVDechiffre() = default;
TKRVDechiffre::~TKRVDechiffre() = default;

// The literal decoder of one range: the recognisers tried one after the
// other. DechiffrerBloc keeps it as the reference that the kernels' loops
// (noyau/generique/Lecture.hpp) must match.
std::uint8_t TKRVDechiffre::DechiffrerPlage(const std::uint8_t* plage, std::uint8_t& longueur)
{
    // Coordonnees of each byte, split at once into its row and column.
    TCoordonnees co;
    for (std::size_t i = 0; i < TaillePlage; ++i) {
        const std::uint16_t p = Position(plage[i]);
        co.Lignes[i] = static_cast<std::uint8_t>(geometrie::LigneDe(p));
        co.Colonnes[i] = static_cast<std::uint8_t>(geometrie::ColonneDe(p));
    }
    using namespace geometrie;
    std::uint8_t ligne = 0;
    std::uint8_t colonne = 0;
    if (EstCroix(co, ligne, colonne) || EstEncadre(co, ligne, colonne))
        longueur = 2;
    else if (EstSuite(co, ligne, colonne))
        longueur = 3;
    else if (EstDoubleCroix(co, ligne, colonne) || EstDoubleEncadre(co, ligne, colonne))
        longueur = 4;
    else
        lecture::ErreurPhase();
    const std::uint8_t clair = Cellule(ligne, colonne);
    Evoluer(clair);
    return clair;
}

std::uint8_t TKRVDechiffre::DechiffrerBloc(const TBlocChiffre& plage, std::uint8_t& longueur)
{
    if (plage.size() > TaillePlage)
        throw Exception(MessageLongueur);
    std::uint8_t octets[TaillePlage] = {};
    std::copy(plage.begin(), plage.end(), octets);
    return DechiffrerPlage(octets, longueur);
}

void TKRVDechiffre::DechiffrerFichier(const std::string& source, const std::string& destination)
{
    DechiffrerFichier(Extremites {source, destination});
}

void TKRVDechiffre::DechiffrerFichier(const Extremites& fichiers)
{
    Transferer(fichiers,
               [this](FichierLecture& source, FichierEcriture& destination) { DechiffrerFlux(source, destination); });
}

// The range of the stream is the next four bytes not yet decoded, zeros
// past the end of the stream: exactly what the four-byte range of a
// one-read-per-block decoder holds at each pass. A chunk keeps four zero
// bytes after its end so that the range can always be read in place.
void TKRVDechiffre::DechiffrerFlux(FichierLecture& source, FichierEcriture& destination)
{
    DechiffrerFlux(source, [&destination](const std::uint8_t* clairs, std::size_t taille) {
        destination.Ecrire(clairs, taille);
    });
}

void TKRVDechiffre::DechiffrerFlux(FichierLecture& source, const SortieClairs& sortie)
{
    const TFonctionsNoyau& noyau = FonctionsDuRun(Noyau);
    // Both left unfilled: the kernels read only the bytes read from the
    // source, and the zeros put behind the last of them; only the plain
    // bytes decoded are handed on.
    const auto morceau = std::make_unique_for_overwrite<std::uint8_t[]>(TailleMorceau + TaillePlage);
    const auto clairs = std::make_unique_for_overwrite<std::uint8_t[]>(TailleMorceau); // a block gives one plain byte
    std::size_t debut = 0;                                                             // first byte not yet decoded
    std::size_t fin = 0;                                                               // end of the bytes read
    std::size_t decodes = 0; // plain bytes not yet handed to the destination
    SuiviProgression suivi(SurProgression, source.Taille());
    auto rendre = [&] {
        const std::size_t n = decodes;
        decodes = 0;
        if (sortie)
            sortie(clairs.get(), n);
    };
    try {
        for (;;) {
            // While four bytes are left, every block lies within them.
            noyau.Dechiffrer(*this, morceau.get(), debut, fin, false, clairs.get(), decodes);
            rendre();
            std::memmove(morceau.get(), morceau.get() + debut, fin - debut);
            fin -= debut;
            debut = 0;
            const std::size_t demandes = TailleMorceau - fin;
            const std::size_t lus = source.Lire(morceau.get() + fin, demandes);
            fin += lus;
            if (lus > 0)
                suivi.Avancer(lus);
            if (lus == demandes)
                continue;
            // The end of the stream: the last blocks, with zeros behind them.
            std::fill_n(morceau.get() + fin, TaillePlage, std::uint8_t {0});
            noyau.Dechiffrer(*this, morceau.get(), debut, fin, true, clairs.get(), decodes);
            rendre();
            return;
        }
    } catch (...) {
        // The bytes decoded before the failure belong to the destination, as
        // if each had been written at once.
        rendre();
        throw;
    }
}

} // namespace noxkrv
