#pragma once
// The block encoder. Every plain byte becomes one block of 2, 3 or 4 grid
// values whose rows and columns point at the plain byte's cell; the kind of
// block, its offsets and its direction are drawn afresh for every byte, then
// the grid takes its state step. The cipher stream is these blocks back to
// back, with no header, marker, length or trailer.
#include <cstdint>
#include <string>

#include "grid/Geometrie.hpp"
#include "grid/KRVGrille.hpp"
#include "noyau/Noyau.hpp"
#include "platform/Progression.hpp"
#include "platform/Transfert.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {

class TKRVChiffre;

// A builder bound to its engine: object and member function together. The
// function is a small trampoline into which the member function is compiled,
// so a call through the table costs one plain indirect call.
struct TMethodeChiffre {
    using Trampoline = void (*)(TKRVChiffre&, std::uint8_t, TBlocChiffre&);

    TKRVChiffre* Objet = nullptr;
    Trampoline Fonction = nullptr;

    void operator()(std::uint8_t octet, TBlocChiffre& bloc) const { Fonction(*Objet, octet, bloc); }

    template <void (TKRVChiffre::*Methode)(std::uint8_t, TBlocChiffre&)>
    static TMethodeChiffre Lier(TKRVChiffre* objet)
    {
        return {objet,
                [](TKRVChiffre& moteur, std::uint8_t octet, TBlocChiffre& bloc) { (moteur.*Methode)(octet, bloc); }};
    }
};

class TKRVChiffre : public TKRVGrille {
public:
    TKRVChiffre(); // a random grid set, then the builders in kind order
    ~TKRVChiffre() override;

    // Opens the source (it must exist), then creates the destination, which
    // replaces an existing file only once the whole file is encrypted.
    void ChiffrerFichier(const std::string& source, const std::string& destination);
    void ChiffrerFichier(const Extremites& fichiers);

    // Encodes the source from its current position to its end.
    void ChiffrerFlux(FichierLecture& source, FichierEcriture& destination);

    // Draws the kind, builds its block on the grid as it stands, then steps
    // the grid with the plain byte.
    void ChiffrerOctet(std::uint8_t octet, TBlocChiffre& bloc)
    {
        Methodes[Aleatoire(5)](octet, bloc);
        Evoluer(octet);
    }

    // The five builders. Each reads the grid and draws its values in a fixed
    // order; none steps the grid.
    void ChiffrerCroix(std::uint8_t octet, TBlocChiffre& bloc);
    void ChiffrerDoubleCroix(std::uint8_t octet, TBlocChiffre& bloc);
    void ChiffrerEncadre(std::uint8_t octet, TBlocChiffre& bloc);
    void ChiffrerDoubleEncadre(std::uint8_t octet, TBlocChiffre& bloc);
    void ChiffrerSuite(std::uint8_t octet, TBlocChiffre& bloc);

    // Indexed by block kind: 0 Croix, 1 DoubleCroix, 2 Encadre,
    // 3 DoubleEncadre, 4 Suite.
    TMethodeChiffre Methodes[5];

    // Told once per chunk of input read; may be empty.
    Progression SurProgression;

    // The kernel of the next run (see noyau/Noyau.hpp), resolved when the
    // run starts.
    TNoyau Noyau = TNoyau::Automatique;

private:
    struct LigneColonne {
        unsigned Ligne;
        unsigned Colonne;
    };

    // Coordonnees(octet), as a row and a column.
    LigneColonne LigneColonneDe(std::uint8_t octet) const
    {
        const std::uint16_t p = Position(octet);
        return {geometrie::LigneDe(p), geometrie::ColonneDe(p)};
    }

    // The value at (ligne, colonne), both taken modulo 16: every line wraps.
    std::uint8_t CelluleCirculaire(unsigned ligne, unsigned colonne) const
    {
        return Cases()[geometrie::PositionCirculaire(ligne, colonne)];
    }
};

} // namespace noxkrv
