#pragma once
// The two files of one run, opened in the order the engines need (the source
// first, so that a missing source fails before anything is created), and the
// destination put in place only when the whole run succeeded.
#include <functional>
#include <string>

#include "platform/FichierEcriture.hpp"
#include "platform/FichierLecture.hpp"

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
};

// The names that messages give the standard streams.
inline const char* const NomEntreeStandard = "/dev/stdin";
inline const char* const NomSortieStandard = "/dev/stdout";

using Traitement = std::function<void(FichierLecture& source, FichierEcriture& destination)>;

// Opens the source, then the destination (refused when it is the source),
// runs `traitement` from the one to the other and commits the destination.
// Every error passes on unchanged; both files are closed on every path.
void Transferer(const Extremites& fichiers, const Traitement& traitement);

} // namespace noxkrv
