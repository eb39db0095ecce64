#pragma once
// An engine's run from one named file to another, outside the run procedure
// (tests, benchmarks, the engines' two-name helpers): the source opened
// first, so that a missing source fails before anything is created, and the
// destination put in place only when the whole stream succeeded. The run
// procedure opens and commits its files itself (see FichiersDuRun).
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
