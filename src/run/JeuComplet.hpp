#pragma once
// A run starts only from a whole grid set. The grid set's own loader takes a
// short file as it comes: the entries past its end keep the values that the
// engine drew at random when it was made. That suits the loader, but not a
// run: those random entries are saved nowhere, so an encryption would report
// success over a cipher file that no one can ever decrypt, and a decryption
// would give different bytes on every try. A grid-set file that is a pipe or
// a device is refused for the same reason, and because opening a pipe that
// no one writes would wait for ever.
#include <string>

#include "grid/NomsJeu.hpp"

namespace noxkrv {

// `jeu` is the set's folder and base name, to which ".KGL", ".KEC" and ".KPR"
// are added. Raises an Exception naming the first of the three files that is
// shorter than its table, or that is neither a file nor a folder. Missing
// files and folders are left to the loader, which reports them in its own
// order. Bytes past a table's size do no harm and are accepted.
void ExigerJeuComplet(const std::string& jeu);

} // namespace noxkrv
