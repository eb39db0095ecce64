/*
 * Starts the built noxkrv with posix_spawn, with standard input from /dev/null and standard output
 * thrown away. Executer sends standard error to a uniquely named file in the system's temporary
 * folder, waits for the child, reads that file and deletes it. Lancer sends standard error to
 * /dev/null and leaves waiting and ending the child to its caller. The parent switches its own
 * working directory around the spawn so the child starts in dossierCourant.
 */
#include "faults/Processus.hpp"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace noxkrv::test {
namespace {

pid_t Demarrer(const std::vector<std::string>& arguments, const std::string& dossierCourant,
               const std::string& fichierErreurs)
{
    // Everything the child needs is prepared before it exists: posix_spawn
    // runs nothing of ours in between.
    const std::string programme = CheminNoxkrv();
    // posix_spawn takes char*, hence the casts. The strings live in this frame until the spawn
    // returns, and argv ends with the null it needs.
    std::vector<char*> argv {const_cast<char*>(programme.c_str())};
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, fichierErreurs.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::filesystem::path ici = std::filesystem::current_path();
    // The child inherits the directory current at the spawn, so the parent's is restored just
    // after.
    std::filesystem::current_path(dossierCourant);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno; any nonzero value means no
    // child was started.
    const int echec = ::posix_spawn(&pid, programme.c_str(), &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(ici);
    posix_spawn_file_actions_destroy(&actions);
    if (echec != 0)
        throw std::runtime_error("cannot start " + programme);
    return pid;
}

// Outside the test's folder, so that it never shows among the files a test
// compares.
std::string FichierErreurs()
{
    // The process id and a counter that rises with each call keep the names of error files
    // distinct within one process and across processes.
    static int numero = 0;
    return (std::filesystem::temp_directory_path()
            / ("noxkrv-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(++numero) + ".txt"))
        .string();
}

} // namespace

std::string CheminNoxkrv()
{
    return NOXKRV_PROGRAMME;
}

Resultat Executer(const std::vector<std::string>& arguments, const std::string& dossierCourant)
{
    const std::string erreurs = FichierErreurs();
    const pid_t pid = Demarrer(arguments, dossierCourant, erreurs);
    int etat = 0;
    // Retries until waitpid reports the child, so an interrupted wait does not leave the status
    // unread.
    while (::waitpid(pid, &etat, 0) < 0) {
    }
    Resultat r;
    // A child ended by a signal has no exit status and is reported as -1.
    r.Code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    std::ifstream f(erreurs, std::ios::binary);
    r.Erreurs.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    std::remove(erreurs.c_str());
    return r;
}

pid_t Lancer(const std::vector<std::string>& arguments, const std::string& dossierCourant)
{
    return Demarrer(arguments, dossierCourant, "/dev/null");
}

} // namespace noxkrv::test
