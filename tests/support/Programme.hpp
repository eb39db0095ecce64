#pragma once
// Running a built program as a user would, from a given folder, and what it
// left: its exit code, its standard output and its standard error.
#include <string>
#include <sys/types.h>
#include <vector>

namespace noxkrv::test {

struct ResultatProgramme {
    int code = -1; // the exit code; 128 + the signal when a signal ended it
    std::string sortie, erreur;
};

// Runs arguments[0] with the arguments in `dossier` and waits for it.
// Standard input comes from the file `entree`; standard output is read back,
// unless `descripteurSortie` names a descriptor to give the program instead
// (a pipe, a terminal).
ResultatProgramme ExecuterProgramme(const std::vector<std::string>& arguments, const std::string& dossier,
                                    const std::string& entree = "/dev/null", int descripteurSortie = -1);

// Starts arguments[0] in `dossier`, its standard streams on /dev/null, and
// returns at once; the caller waits for it or ends it. `entree` and
// `erreur`, when given, are descriptors handed to the program as its
// standard input and standard error instead (a pipe the caller feeds, a
// terminal).
pid_t LancerProgramme(const std::vector<std::string>& arguments, const std::string& dossier, int entree = -1,
                      int erreur = -1);

} // namespace noxkrv::test
