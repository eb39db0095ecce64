#pragma once
// A run's destination must not be one of the grid-set files that the run
// reads or writes. Written over the set it starts from, the run would leave
// a cipher file that nothing can decrypt any more; written over the final
// set, the result would be replaced by that set right after the run reports
// success.
#include <initializer_list>
#include <string>

#include "run/DemandeExecution.hpp"

namespace noxkrv {

// `jeux`: each set's folder and base name, to which ".KGL", ".KEC" and
// ".KPR" are added. Raises the create error naming the destination when it
// is one of those files, by any name, link or hard link, before anything is
// written. Standard output is never a grid file.
void RefuserSortieSurLesGrilles(const DemandeExecution& demande, std::initializer_list<std::string> jeux);

} // namespace noxkrv
