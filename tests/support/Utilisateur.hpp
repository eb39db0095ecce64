#pragma once
// Running test code as an ordinary user. Machines and CI run the tests as
// root, for whom permission bits and the rules of shared folders mostly do not
// apply; the cases that depend on them run as `nobody`, in a child process
// (the run procedure) or through setpriv (a built program). A second user,
// the colleague, owns the files that are not the user's; the two share a
// group, as colleagues in a team folder do.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace noxkrv::test {

inline constexpr uid_t Utilisateur = 65534;       // nobody
inline constexpr gid_t GroupeUtilisateur = 65534; // nogroup
inline constexpr uid_t Collegue = 65533;
inline constexpr gid_t GroupeCollegue = 65533;
inline constexpr gid_t Equipe = 65532; // the group both belong to

// Whether the tests can make files for both users (only root can).
bool PeutChangerDeProprietaire();

// Gives a file (a link itself, not what it points to) to `uid`:`gid` and,
// unless it is a link, sets its permission bits.
void Donner(const std::string& nom, uid_t uid, gid_t gid, mode_t mode);

// Starts `action` in a child process as the user (as the current user when
// the tests do not run as root) and returns at once; the child's exit code is
// what `action` returns, and it is ended after `secondes`.
pid_t DemarrerCommeUtilisateur(const std::function<int()>& action, unsigned secondes = 30);

// Runs `action` in a child process as the user (as the current user when
// the tests do not run as root) and gives back its text. The child is ended
// after `secondes`, so that a run waiting on a pipe fails the test instead of
// hanging it.
std::string CommeUtilisateur(const std::function<std::string()>& action, unsigned secondes = 30);

// A folder that the user can reach, whatever folder the tests were started
// from (a clean clone may sit in a folder that only root can enter), removed
// with everything in it afterwards.
class Bac {
public:
    Bac();
    ~Bac();
    Bac(const Bac&) = delete;
    Bac& operator=(const Bac&) = delete;

    // With its trailing "/".
    const std::string& Chemin() const { return chemin_; }
    std::string operator/(const std::string& nom) const { return chemin_ + nom; }

    // A copy of the program, in a folder of its own that the user may run
    // from, made before anything else is put in the Bac. A cross build's
    // program is a script that starts the binary beside it under the
    // emulator ("noxkrv" and "noxkrv.emule"): the binary is copied with it.
    std::string Copie(const std::string& programme);

    // The command that runs `arguments` as the user, ended after
    // `secondes`. The leak checker's suppressions file, which may sit in a
    // clone that the user cannot reach, is given from a copy in the Bac.
    std::vector<std::string> Commande(const std::vector<std::string>& arguments, unsigned secondes = 30) const;

private:
    std::string Programmes();

    std::string chemin_;
    std::string programmes_;
    std::string optionsFuites_; // LSAN_OPTIONS for the user's processes
};

} // namespace noxkrv::test
