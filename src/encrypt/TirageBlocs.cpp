/*
 * Draws the encoder's blocks apart from the grid's work, replays those draws to rebuild the
 * generator state of a run stopped at a given byte, and lends each thread a reusable block buffer.
 * Both loops advance a CurseurTirages over a FluxTirages, one block at a time.
 */
#include "encrypt/TirageBlocs.hpp"

#include <memory>

#include "encrypt/TirageBloc.hpp"

namespace noxkrv::codage {

// The row field is 12 bits wide, so the table must hold fewer than 4096 rows.
static_assert(TTableBlocs::Lignes < 1u << BitsLigne, "a row and a length share 16 bits");

void TirerBlocs(FluxTirages& flux, TBlocTire* blocs, std::size_t n)
{
    CurseurTirages tirages(flux);
    for (std::size_t i = 0; i < n; ++i) {
        blocs[i] = TirerUnBloc(tirages);
        tirages.Avancer();
    }
}

void RejouerTirages(TIARand& hasard, const TEtatIA& depart, std::size_t blocs, bool genreEnPlus)
{
    depart.Remettre(hasard);
    FluxTirages flux(hasard);
    CurseurTirages tirages(flux);
    for (std::size_t i = 0; i < blocs; ++i) {
        tirages.Preparer();
        TirerBloc(tirages);
    }
    if (genreEnPlus)
        tirages.Next();
}

TBlocTire* TamponBlocs(std::size_t n)
{
    thread_local std::unique_ptr<TBlocTire[]> tampon;
    thread_local std::size_t taille = 0;
    // The buffer only grows. A smaller request reuses the larger one, whose contents are left
    // unfilled.
    if (taille < n) {
        tampon = std::make_unique_for_overwrite<TBlocTire[]>(n);
        taille = n;
    }
    return tampon.get();
}

} // namespace noxkrv::codage
