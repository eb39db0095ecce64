#pragma once
// The changing state of the cipher: a 16 x 16 grid holding each byte value in
// one cell, with the two fixed tables that drive its state step. The block
// encoder and decoder both derive from it and take the same step after every
// plain byte, so their grids stay equal byte for byte.
#include <cstdint>
#include <memory>
#include <string>

#include "grid/KRVEchange.hpp"
#include "grid/KRVPermutations.hpp"

namespace noxkrv {

class TKRVGrille {
public:
    TKRVGrille(); // a random grid, exchange table and schedule, in that order
    virtual ~TKRVGrille();
    TKRVGrille(const TKRVGrille&) = delete;
    TKRVGrille& operator=(const TKRVGrille&) = delete;

    void Echanger(std::uint8_t a, std::uint8_t b)
    {
        const std::uint8_t va = cases_[a];
        const std::uint8_t vb = cases_[b];
        cases_[a] = vb;
        cases_[b] = va;
        position_[vb] = a;
        position_[va] = b;
    }

    // The first position, in scan order, whose cell holds `valeur`. Raises
    // EKRVException when no cell holds it (only on an invalid grid).
    std::uint16_t Position(std::uint8_t valeur) const
    {
        if (permutation_)
            return position_[valeur];
        return PositionParBalayage(valeur);
    }

    // Row in the low byte, column in the high byte.
    std::uint16_t Coordonnees(std::uint8_t valeur) const
    {
        const std::uint16_t p = Position(valeur);
        return static_cast<std::uint16_t>((p >> 4) | ((p & 15u) << 8));
    }

    // Row and column must already be reduced to 0..15.
    std::uint8_t Cellule(std::uint8_t ligne, std::uint8_t colonne) const
    {
        return cases_[ligne * 16 + colonne];
    }

    // Position of the k-th cell of a segment, in 8-bit arithmetic, so that
    // any bytes a loaded schedule holds stay inside the grid.
    static std::uint8_t IndexSegment(const TSegment& segment, std::uint8_t k)
    {
        switch (segment.Sens) {
        case 0: return static_cast<std::uint8_t>(segment.Ligne * 16 + segment.Debut + k);
        case 1: return static_cast<std::uint8_t>(static_cast<std::uint8_t>(segment.Debut + k) * 16 + segment.Ligne);
        default: return 0;
        }
    }

    void Melanger();
    // dossier + nom + ".KGL", ".KEC", ".KPR", read in that order; the grid
    // is validated before the other two files are opened.
    void Charger(const std::string& dossier, const std::string& nom);
    void Sauver(const std::string& dossier, const std::string& nom) const;

    // The state step after the plain byte `valeur`.
    void Evoluer(std::uint8_t valeur)
    {
        Echanger(static_cast<std::uint8_t>(Position(valeur)), Echange->Partenaire(valeur));
        Permuter(valeur);
        if (Securise)
            Verifier();
    }

    void Permuter(std::uint8_t valeur)
    {
        const TPermutation& record = Permutations->Liste[valeur];
        for (unsigned k = 0; k < record.Longueur; ++k) {
            const auto kk = static_cast<std::uint8_t>(k);
            Echanger(IndexSegment(record.Segments[0], kk), IndexSegment(record.Segments[1], kk));
        }
    }

    // Raises EKRVException listing the missing and repeated values when the
    // grid is not a permutation of 0..255.
    void Verifier() const;

    // The cells, by position. Writes go through DefinirCases so that the
    // value-to-position index stays true.
    const std::uint8_t (&Cases() const)[256] { return cases_; }
    // Replaces the first `taille` cells (at most 256), the others keep theirs.
    void DefinirCases(const std::uint8_t* octets, std::size_t taille);

    bool Securise = false;
    std::unique_ptr<TKRVEchange> Echange;
    std::unique_ptr<TKRVPermutations> Permutations;

private:
    std::uint16_t PositionParBalayage(std::uint8_t valeur) const;
    void ReconstruireIndex();

    std::uint8_t cases_[256];
    // position_[v] is where v sits; kept current by Echanger. Trusted only
    // while the grid is a permutation; otherwise Position scans, so that an
    // invalid grid answers exactly as the plain scan does.
    std::uint8_t position_[256];
    bool permutation_ = true;
};

} // namespace noxkrv
