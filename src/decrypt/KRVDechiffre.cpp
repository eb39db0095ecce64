#include "decrypt/KRVDechiffre.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace noxkrv {
namespace {

// Large reads: the result does not depend on how the stream is cut.
constexpr std::size_t TailleMorceau = 256 * 1024;
constexpr std::size_t TailleFenetre = 4;

const char* const MessageLongueur = "Longueur de la chaine à déchiffrer incorrecte";
const char* const MessagePhase =
    "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue";
const char* const MessageTronque = "Le fichier chiffré est tronqué : son dernier bloc est incomplet";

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
    const unsigned ecart = (a - b) & 15u;
    return static_cast<std::uint8_t>(std::min(ecart, 16u - ecart));
}

std::uint8_t TKRVDechiffre::Etalement(TCoordonnees co, TAxe axe, std::uint8_t& centre)
{
    const std::uint8_t* v = axe == TAxe::Lignes ? co.Lignes : co.Colonnes;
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
    std::uint8_t centreLignes = 0;
    std::uint8_t centreColonnes = 0;
    const std::uint8_t lignes = Etalement(co, TAxe::Lignes, centreLignes);
    const std::uint8_t colonnes = Etalement(co, TAxe::Colonnes, centreColonnes);
    if (!((lignes == 0 && colonnes == 4) || (colonnes == 0 && lignes == 4)))
        return false;
    // The answer is chosen by r0 = r1, as written, even on windows where the
    // other branch would point elsewhere.
    if (co.Lignes[0] == co.Lignes[1]) {
        ligne = co.Lignes[0];
        colonne = centreColonnes;
    } else {
        ligne = centreLignes;
        colonne = co.Colonnes[0];
    }
    return true;
}

std::uint8_t TKRVDechiffre::DechiffrerFenetre(const std::uint8_t* fenetre, std::uint8_t& longueur)
{
    TCoordonnees co;
    for (std::size_t i = 0; i < TailleFenetre; ++i) {
        const std::uint16_t rc = Coordonnees(fenetre[i]);
        co.Lignes[i] = static_cast<std::uint8_t>(rc & 0xFF);
        co.Colonnes[i] = static_cast<std::uint8_t>(rc >> 8);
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
        throw Exception(MessagePhase);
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
    std::vector<std::uint8_t> morceau(TailleMorceau + TailleFenetre);
    std::size_t debut = 0; // first byte not yet decoded
    std::size_t fin = 0;   // end of the bytes read
    bool epuise = false;
    SuiviProgression suivi(SurProgression, source.Taille());
    for (;;) {
        if (fin - debut < TailleFenetre && !epuise) {
            std::memmove(morceau.data(), morceau.data() + debut, fin - debut);
            fin -= debut;
            debut = 0;
            const std::size_t demandes = TailleMorceau - fin;
            const std::size_t lus = source.Lire(morceau.data() + fin, demandes);
            fin += lus;
            epuise = lus < demandes;
            std::fill_n(morceau.data() + fin, TailleFenetre, std::uint8_t {0});
            if (lus > 0)
                suivi.Avancer(lus);
        }
        if (debut == fin)
            return;
        std::uint8_t longueur = 0;
        const std::uint8_t clair = DechiffrerFenetre(morceau.data() + debut, longueur);
        if (longueur > fin - debut)
            throw Exception(MessageTronque);
        destination.Ecrire(&clair, 1);
        debut += longueur;
    }
}

} // namespace noxkrv
