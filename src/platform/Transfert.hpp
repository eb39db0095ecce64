#pragma once
// The two files of one run, opened in the order the engines need (the source
// first, so that a missing source fails before anything is created), and the
// destination put in place only when the whole run succeeded.
#include <functional>
#include <string>

#include "platform/FichierEcriture.hpp"
#include "platform/FichierLecture.hpp"
#include "platform/MiseEnPlace.hpp"

namespace noxkrv {

struct Extremites {
    std::string Source;
    std::string Destination;
    bool SourceStandard = false;      // read standard input instead of Source
    bool DestinationStandard = false; // write standard output instead of Destination
    // On failure, keep what was written before it under the destination's
    // name (to recover the readable start of a damaged file) instead of
    // leaving the destination as it was.
    bool GarderPartiel = false;

    // When set, the destination is not put in place here: it joins these
    // files, which the caller commits with the rest of its run (or not).
    MiseEnPlace* Ensemble = nullptr;
    // Called once both files are open, before any byte is read, with the
    // source's identity: the caller opens there the other files it will
    // write, and checks that none of them is the source.
    std::function<void(const IdentiteFichier& source)> ApresOuverture {};
};

// The names that messages give the standard streams.
inline const char* const NomEntreeStandard = "/dev/stdin";
inline const char* const NomSortieStandard = "/dev/stdout";

using Traitement = std::function<void(FichierLecture& source, FichierEcriture& destination)>;

// Opens the source, then the destination (refused when it is the source),
// runs `traitement` from the one to the other and commits the destination,
// or hands it to `fichiers.Ensemble`. Every error passes on unchanged; both
// files are closed on every path.
void Transferer(const Extremites& fichiers, const Traitement& traitement);

} // namespace noxkrv
