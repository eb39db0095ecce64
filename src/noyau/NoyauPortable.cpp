// The portable kernel: the encoder's and decoder's hot loops on the grid
// itself, for any processor. Its step is TKRVGrille::Evoluer, the literal
// state step (value-to-position index, fixed-length swap loop), so it
// follows every grid set, invalid ones included, exactly.
#include "decrypt/LectureFenetre.hpp"
#include "encrypt/CodageBloc.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::noyau_portable {
namespace {

struct GrillePortable {
    TKRVGrille& Grille;

    unsigned Position(std::uint8_t valeur) const { return Grille.Position(valeur); }
    std::uint8_t Cellule(unsigned position) const { return Grille.Cases()[position]; }
    // The grid looks the position up itself: on an invalid grid the first
    // cell that holds the value is not always the one the block named.
    void Evoluer(std::uint8_t valeur, unsigned) { Grille.Evoluer(valeur); }
};

void Chiffrer(TKRVGrille& grille, const std::uint8_t* clairs, std::size_t n, std::uint8_t*& sortie)
{
    GrillePortable vue {grille};
    codage::ChiffrerMorceau(vue, clairs, n, sortie);
}

void Dechiffrer(TKRVGrille& grille, const std::uint8_t* octets, std::size_t& debut, std::size_t fin, bool dernier,
                std::uint8_t* clairs, std::size_t& decodes)
{
    GrillePortable vue {grille};
    lecture::DechiffrerMorceau(vue, octets, debut, fin, dernier, clairs, decodes);
}

} // namespace

const TFonctionsNoyau Fonctions {Chiffrer, Dechiffrer};

} // namespace noxkrv::noyau_portable
