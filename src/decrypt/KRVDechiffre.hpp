#pragma once
// The block decoder. The cipher stream carries no kind marker and no length,
// so a range of four bytes slides over it: the geometry of the cells that
// the range's bytes occupy tells the kind of the block at its front, the
// row and column that the block points at give the plain byte, and the grid
// takes the same step as the encoder took for that byte.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "grid/Geometrie.hpp"
#include "grid/KRVGrille.hpp"
#include "noyau/Noyau.hpp"
#include "platform/Progression.hpp"
#include "platform/Transfert.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {

class TKRVDechiffre : public TKRVGrille {
public:
    TKRVDechiffre();
    // No random set: for an engine that loads its set before any use.
    explicit TKRVDechiffre(SansTirage tag)
        : TKRVGrille(tag)
    {
    }
    ~TKRVDechiffre() override;

    // Opens the cipher file (it must exist), then creates the destination,
    // which replaces an existing file only once the whole file is decrypted.
    void DechiffrerFichier(const std::string& source, const std::string& destination);
    void DechiffrerFichier(const Extremites& fichiers);

    // Decodes the source from its current position to its end. A stream
    // whose last block runs past its end fails without writing that block.
    void DechiffrerFlux(FichierLecture& source, FichierEcriture& destination);
    // The same, handing the plain bytes to `sortie` chunk by chunk (an empty
    // one discards them: a trial that only asks whether the stream decodes).
    using SortieClairs = std::function<void(const std::uint8_t* clairs, std::size_t taille)>;
    void DechiffrerFlux(FichierLecture& source, const SortieClairs& sortie);

    // Recognises the block at the front of a range of at most four bytes
    // (zeros beyond its length) by the recognisers of grid/Geometrie.hpp,
    // steps the grid and returns the plain byte.
    std::uint8_t DechiffrerBloc(const TBlocChiffre& plage, std::uint8_t& longueur);

    // Told once per chunk of input read; may be empty.
    Progression SurProgression;

    // The kernel of the next run (see noyau/Noyau.hpp), resolved when the
    // run starts.
    TNoyau Noyau = TNoyau::Automatique;

private:
    // DechiffrerBloc from its step 3 on, over exactly four bytes.
    std::uint8_t DechiffrerPlage(const std::uint8_t* plage, std::uint8_t& longueur);
};

} // namespace noxkrv
