#include "decrypt/KRVDechiffre.hpp"

#include "decrypt/LectureFenetre.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace noxkrv {
namespace {

// Large reads: the result does not depend on how the stream is cut.
constexpr std::size_t TailleMorceau = 256 * 1024;
constexpr std::size_t TailleFenetre = 4;

const char* const MessageLongueur = "Longueur de la chaine à déchiffrer incorrecte";

// The index between two indices at distance 2 on a line.
std::uint8_t Milieu(std::uint8_t a, std::uint8_t b)
{
    if (b == ((a + 2) & 15))
        return static_cast<std::uint8_t>((a + 1) & 15);
    return static_cast<std::uint8_t>((b + 1) & 15);
}

} // namespace

TKRVDechiffre::TKRVDechiffre() = default;
TKRVDechiffre::~TKRVDechiffre() = default;

std::uint8_t TKRVDechiffre::Distance(std::uint8_t a, std::uint8_t b)
{
    // min(|a - b|, 16 - |a - b|), by the difference modulo 16.
    static constexpr std::uint8_t ParEcart[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1};
    return ParEcart[(a - b) & 15];
}

std::uint8_t TKRVDechiffre::Etalement(TCoordonnees co, TAxe axe, std::uint8_t& centre)
{
    // A copy rather than a pointer into `co`, so that the coordinates of the
    // hot path can stay in registers.
    std::uint8_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = axe == TAxe::Lignes ? co.Lignes[i] : co.Colonnes[i];
    unsigned somme = 0;
    unsigned sousDouze = 0;
    for (int i = 0; i < 4; ++i) {
        somme += v[i];
        sousDouze += v[i] < 12;
    }
    const auto [plusPetit, plusGrand] = std::minmax({v[0], v[1], v[2], v[3]});
    if (plusPetit <= 1 && plusGrand >= 14) // the values straddle the wrap from 15 to 0
        somme += 16 * sousDouze;
    centre = static_cast<std::uint8_t>((somme / 4) % 16);

    std::uint8_t d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = Distance(centre, v[i]);
    std::uint8_t premier = 0;
    int indicePremier = -1;
    for (int i = 0; i < 4; ++i)
        if (d[i] > premier) {
            premier = d[i];
            indicePremier = i;
        }
    std::uint8_t second = 0;
    for (int i = 0; i < 4; ++i)
        if (i != indicePremier)
            second = std::max(second, d[i]);
    return static_cast<std::uint8_t>(premier + second);
}

bool TKRVDechiffre::EstCroix(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    if (r[0] == r[1] || c[0] == c[1])
        return false;
    ligne = r[0];
    colonne = c[1];
    return true;
}

bool TKRVDechiffre::EstEncadre(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    if (r[0] == r[1] && Distance(c[0], c[1]) == 2) {
        ligne = r[0];
        colonne = Milieu(c[0], c[1]);
        return true;
    }
    if (c[0] == c[1] && Distance(r[0], r[1]) == 2) {
        ligne = Milieu(r[0], r[1]);
        colonne = c[0];
        return true;
    }
    return false;
}

bool TKRVDechiffre::EstSuite(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    const bool surLaLigne = r[0] == r[1] && r[1] == r[2] && Distance(c[0], c[1]) == 1 && Distance(c[1], c[2]) == 1;
    const bool surLaColonne = c[0] == c[1] && c[1] == c[2] && Distance(r[0], r[1]) == 1 && Distance(r[1], r[2]) == 1;
    if (!surLaLigne && !surLaColonne)
        return false;
    ligne = r[0];
    colonne = c[0];
    return true;
}

bool TKRVDechiffre::EstDoubleCroix(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    const bool ligneDAbord = r[0] == r[1] && c[2] == c[3] && Distance(c[0], c[1]) == 1 && Distance(r[2], r[3]) == 1;
    const bool colonneDAbord = c[0] == c[1] && r[2] == r[3] && Distance(r[0], r[1]) == 1 && Distance(c[2], c[3]) == 1;
    if (!(ligneDAbord || colonneDAbord) || c[0] == c[2] || r[0] == r[2])
        return false;
    if (r[0] == r[1]) {
        ligne = r[0];
        colonne = c[2];
    } else {
        ligne = r[2];
        colonne = c[0];
    }
    return true;
}

bool TKRVDechiffre::EstDoubleEncadre(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne)
{
    // A spread of 0 means four equal values, so only the other axis needs its
    // spread and centre; when all four cells are one cell neither spread is 4.
    const auto& r = co.Lignes;
    const auto& c = co.Colonnes;
    const bool lignesEgales = r[0] == r[1] && r[1] == r[2] && r[2] == r[3];
    const bool colonnesEgales = c[0] == c[1] && c[1] == c[2] && c[2] == c[3];
    if (lignesEgales == colonnesEgales)
        return false;
    std::uint8_t centre = 0;
    if (Etalement(co, lignesEgales ? TAxe::Colonnes : TAxe::Lignes, centre) != 4)
        return false;
    // The answer is chosen by r0 = r1, as written, even where the rows are
    // not all equal: the centre of four equal columns is that column.
    if (r[0] == r[1]) {
        ligne = r[0];
        colonne = lignesEgales ? centre : c[0];
    } else {
        ligne = centre;
        colonne = c[0];
    }
    return true;
}

// The literal decoder of one window: the recognisers tried one after the
// other. DechiffrerBloc keeps it as the reference that the kernels' loops
// (decrypt/LectureFenetre.hpp) must match.
std::uint8_t TKRVDechiffre::DechiffrerFenetre(const std::uint8_t* fenetre, std::uint8_t& longueur)
{
    // Coordonnees of each byte, split at once into its row and column.
    TCoordonnees co;
    for (std::size_t i = 0; i < TailleFenetre; ++i) {
        const std::uint16_t p = Position(fenetre[i]);
        co.Lignes[i] = static_cast<std::uint8_t>(p >> 4);
        co.Colonnes[i] = static_cast<std::uint8_t>(p & 15);
    }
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

std::uint8_t TKRVDechiffre::DechiffrerBloc(const TBlocChiffre& fenetre, std::uint8_t& longueur)
{
    if (fenetre.size() > TailleFenetre)
        throw Exception(MessageLongueur);
    std::uint8_t octets[TailleFenetre] = {};
    std::copy(fenetre.begin(), fenetre.end(), octets);
    return DechiffrerFenetre(octets, longueur);
}

void TKRVDechiffre::DechiffrerFichier(const std::string& source, const std::string& destination)
{
    DechiffrerFichier(Extremites {source, destination});
}

void TKRVDechiffre::DechiffrerFichier(const Extremites& fichiers)
{
    Transferer(fichiers, [this](FichierLecture& source, FichierEcriture& destination) {
        DechiffrerFlux(source, destination);
    });
}

// The window of the stream is the next four bytes not yet decoded, zeros
// past the end of the stream: exactly what the four-byte window of a
// one-read-per-block decoder holds at each pass. A chunk keeps four zero
// bytes after its end so that the window can always be read in place.
void TKRVDechiffre::DechiffrerFlux(FichierLecture& source, FichierEcriture& destination)
{
    DechiffrerFlux(source, [&destination](const std::uint8_t* clairs, std::size_t taille) {
        destination.Ecrire(clairs, taille);
    });
}

void TKRVDechiffre::DechiffrerFlux(FichierLecture& source, const SortieClairs& sortie)
{
    const TFonctionsNoyau& noyau = FonctionsNoyau(ResoudreNoyau(Noyau));
    // Both left unfilled: the kernels read only the bytes read from the
    // source, and the zeros put behind the last of them; only the plain
    // bytes decoded are handed on.
    const auto morceau = std::make_unique_for_overwrite<std::uint8_t[]>(TailleMorceau + TailleFenetre);
    const auto clairs = std::make_unique_for_overwrite<std::uint8_t[]>(TailleMorceau); // a block gives one plain byte
    std::size_t debut = 0;   // first byte not yet decoded
    std::size_t fin = 0;     // end of the bytes read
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
            std::fill_n(morceau.get() + fin, TailleFenetre, std::uint8_t {0});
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
