#pragma once
// The temporary that a written file lives in until it takes its name: an
// unnamed file (O_TMPFILE) where the file system has them, else a hidden
// named one, which the next run in the folder removes should this process
// die before putting it in place.
#include <string>
#include <sys/types.h>

namespace noxkrv {

// Removes from the folder the named temporaries that this user's runs left
// when they died before putting them in place (on file systems without
// unnamed files): exactly the names NomTemporaire gives, made on this
// machine by a process that is gone, and regular files of this user's.
// Anything else is the user's, or another machine's, and stays: on a
// shared file system a process number says nothing of another machine's
// processes.
void RetirerTemporairesAbandonnes(int dossier);

// ".noxkrv.NAME.<machine>.<pid>.<16 hex digits>.tmp": the leading dot hides
// it from file managers, the prefix and the shape tell it from the user's
// own files, the machine and the process's number let a later run on this
// machine tell that it was abandoned, and a long NAME is cut so that the
// whole stays within NAME_MAX.
std::string NomTemporaire(const std::string& final);

// The same for a process `processus` of the machine `machine` (letters,
// digits, "-" and "+"), as CetteMachine gives it.
std::string NomTemporaire(const std::string& final, const std::string& machine, pid_t processus);

// This machine as temporaries name it: the host's name (other characters as
// "-") and the process namespace's number.
const std::string& CetteMachine();

// Creates, in the folder `dossier`, the temporary of a file to be named
// `final` there, with the permission bits `mode`, and returns its
// descriptor, or -1 with errno. `nomme` receives a named temporary's name,
// and stays empty for an unnamed one.
int CreerTemporaire(int dossier, const std::string& final, mode_t mode, std::string& nomme);

// Gives the temporary (its descriptor, and its name when it has one) the
// name `nom` in `dossier`, never over anything. False, with errno, when
// refused.
bool LierTemporaire(int dossier, int descripteur, const std::string& nomme, const std::string& nom);

} // namespace noxkrv
