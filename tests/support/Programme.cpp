/*
 * Starts a built program with posix_spawn, its standard streams and working folder set by file
 * actions that run in the child in the order they were added. ExecuterProgramme sends output and
 * errors to files in a private folder, waits for the program, and reads them back; LancerProgramme
 * returns the pid and leaves the waiting to the caller.
 */
#include "support/Programme.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/DossierTemporaire.hpp"

extern char** environ;

namespace noxkrv::test {
namespace {

// The standard streams of the child, set up by posix_spawn itself: nothing
// of ours runs between fork and exec.
class Flux {
public:
    Flux() { posix_spawn_file_actions_init(&actions_); }
    ~Flux() { posix_spawn_file_actions_destroy(&actions_); }
    Flux(const Flux&) = delete;
    Flux& operator=(const Flux&) = delete;

    void Ouvrir(int descripteur, const std::string& fichier, int mode)
    {
        // The file is opened in the child; 0600 is the mode of any file the open creates.
        posix_spawn_file_actions_addopen(&actions_, descripteur, fichier.c_str(), mode, 0600);
    }
    void Donner(int descripteur, int enfant) { posix_spawn_file_actions_adddup2(&actions_, descripteur, enfant); }

    pid_t Lancer(const std::vector<std::string>& arguments, const std::string& dossier)
    {
        // Added last, after every open, so file names given to Ouvrir are resolved from the tests'
        // own current folder, not from `dossier`.
        posix_spawn_file_actions_addchdir_np(&actions_, dossier.c_str());
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        // argv[0] must be a path, since posix_spawn does not search PATH; it returns an error
        // number instead of setting errno.
        if (posix_spawn(&pid, argv[0], &actions_, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + arguments[0]);
        return pid;
    }

private:
    posix_spawn_file_actions_t actions_;
};

std::string Texte(const std::vector<std::uint8_t>& octets)
{
    return {octets.begin(), octets.end()};
}

} // namespace

ResultatProgramme ExecuterProgramme(const std::vector<std::string>& arguments, const std::string& dossier,
                                    const std::string& entree, int descripteurSortie)
{
    // traces and its two files are removed when this returns, after both have been read.
    const DossierTemporaire traces; // outside `dossier`, so that it never shows among its files
    const std::string sortie = traces / "sortie", erreur = traces / "erreur";
    Flux flux;
    flux.Ouvrir(STDIN_FILENO, entree, O_RDONLY);
    if (descripteurSortie >= 0)
        flux.Donner(descripteurSortie, STDOUT_FILENO);
    else
        flux.Ouvrir(STDOUT_FILENO, sortie, O_WRONLY | O_CREAT | O_TRUNC);
    flux.Ouvrir(STDERR_FILENO, erreur, O_WRONLY | O_CREAT | O_TRUNC);
    const pid_t pid = flux.Lancer(arguments, dossier);
    int etat = 0;
    // Waits again whenever waitpid fails, as when a signal interrupts it.
    while (::waitpid(pid, &etat, 0) < 0) {
    }
    ResultatProgramme r;
    // A program killed by signal 9 gives 137.
    r.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
    r.sortie = descripteurSortie >= 0 ? "" : Texte(LireFichier(sortie));
    r.erreur = Texte(LireFichier(erreur));
    return r;
}

pid_t LancerProgramme(const std::vector<std::string>& arguments, const std::string& dossier, int entree, int erreur)
{
    Flux flux;
    if (entree >= 0)
        flux.Donner(entree, STDIN_FILENO);
    else
        flux.Ouvrir(STDIN_FILENO, "/dev/null", O_RDONLY);
    flux.Ouvrir(STDOUT_FILENO, "/dev/null", O_WRONLY);
    if (erreur >= 0)
        flux.Donner(erreur, STDERR_FILENO);
    else
        flux.Ouvrir(STDERR_FILENO, "/dev/null", O_WRONLY);
    return flux.Lancer(arguments, dossier);
}

} // namespace noxkrv::test
