#pragma once
// A run starts only from a whole grid set. The grid set's own loader takes a
// short file as it comes: the entries past its end keep the values that the
// engine drew at random when it was made. That suits the loader, but not a
// run: those random entries are saved nowhere, so an encryption would report
// success over a cipher file that no one can ever decrypt, and a decryption
// would give different bytes on every try.
#include <string>

namespace noxkrv {

// Raises an Exception naming the first of the set's three files (".KGL",
// ".KEC", ".KPR") that is shorter than its table. A missing file is left to
// the loader, which reports it. Bytes past a table's size do no harm and are
// accepted.
void ExigerJeuComplet(const std::string& dossier, const std::string& nom);

} // namespace noxkrv
