#pragma once
// Starting the built `noxkrv` as a user would, and what it left behind: its
// exit code and its standard error.
#include <string>
#include <sys/types.h>
#include <vector>

namespace noxkrv::test {

// The program under test, as the build placed it.
std::string CheminNoxkrv();

struct Resultat {
    int Code = -1;        // the exit code; -1 when a signal ended it
    std::string Erreurs;  // all it wrote to standard error
};

// Runs noxkrv with these arguments, standard input from /dev/null and
// standard output thrown away, in `dossierCourant`, and waits for it.
Resultat Executer(const std::vector<std::string>& arguments, const std::string& dossierCourant);

// Starts noxkrv in the same way without waiting; the caller ends it.
pid_t Lancer(const std::vector<std::string>& arguments, const std::string& dossierCourant);

} // namespace noxkrv::test
