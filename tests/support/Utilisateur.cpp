/*
 * Runs test code as an unprivileged user. A forked child sets an alarm and drops root's rights for
 * the user's fixed ids; CommeUtilisateur sends the child's text back through a pipe, while
 * DemarrerCommeUtilisateur leaves the exit code to the caller. Bac gives a folder in /tmp that the
 * user can enter, copies programs into it, and builds the command line that wraps a program in
 * timeout, setpriv and env.
 */
#include "support/Utilisateur.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Enfant.hpp"

namespace noxkrv::test {
namespace {

namespace fs = std::filesystem;

void Exiger(bool vrai, const std::string& quoi)
{
    if (!vrai)
        throw std::runtime_error(quoi + " failed");
}

// Everything the child writes to its pipe.
std::string LireTout(int descripteur)
{
    // Reads until end of file or a failure; a read interrupted by a signal is tried again.
    std::string texte;
    char tampon[4096];
    ssize_t n;
    while ((n = ::read(descripteur, tampon, sizeof tampon)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            texte.append(tampon, static_cast<std::size_t>(n));
    return texte;
}

// In a child process: drops root's rights for the user's, and arranges for
// the process to end after `secondes`.
void DevenirUtilisateur(unsigned secondes)
{
    ::alarm(secondes);
    // The alarm is set first, so a child started without root is still ended in time.
    if (::geteuid() != 0)
        return;
    const gid_t groupes[] = {Equipe};
    // Groups, then group ids, then user ids: once the user id is dropped, the process may no
    // longer change the others. Exit code 3 marks a failed drop.
    if (::setgroups(1, groupes) != 0 || ::setresgid(GroupeUtilisateur, GroupeUtilisateur, GroupeUtilisateur) != 0
        || ::setresuid(Utilisateur, Utilisateur, Utilisateur) != 0)
        FinirEnfant(3);
}

} // namespace

pid_t DemarrerCommeUtilisateur(const std::function<int()>& action, unsigned secondes)
{
    const pid_t pid = ::fork();
    Exiger(pid >= 0, "fork");
    if (pid == 0) {
        DevenirUtilisateur(secondes);
        // Stays 4 when `action` throws.
        int code = 4;
        try {
            code = action();
        } catch (...) {
        }
        // FinirEnfant, so the child never returns into the tests and runs no exit handler.
        FinirEnfant(code);
    }
    return pid;
}

bool PeutChangerDeProprietaire()
{
    return ::geteuid() == 0;
}

void Donner(const std::string& nom, uid_t uid, gid_t gid, mode_t mode)
{
    Exiger(::lchown(nom.c_str(), uid, gid) == 0, "lchown " + nom);
    struct stat etat {};
    Exiger(::lstat(nom.c_str(), &etat) == 0, "lstat " + nom);
    if (!S_ISLNK(etat.st_mode))
        Exiger(::chmod(nom.c_str(), mode) == 0, "chmod " + nom);
}

std::string CommeUtilisateur(const std::function<std::string()>& action, unsigned secondes)
{
    int tube[2];
    Exiger(::pipe(tube) == 0, "pipe");
    const pid_t pid = ::fork();
    Exiger(pid >= 0, "fork");
    if (pid == 0) {
        ::close(tube[0]);
        DevenirUtilisateur(secondes);
        std::string texte;
        try {
            texte = action();
        } catch (const std::exception& e) {
            texte = std::string("exception: ") + e.what();
        }
        // Loops over partial writes; a failed write stops the loop, and the parent then gets a
        // shorter text.
        for (std::size_t fait = 0; fait < texte.size();) {
            const ssize_t n = ::write(tube[1], texte.data() + fait, texte.size() - fait);
            if (n <= 0)
                break;
            fait += static_cast<std::size_t>(n);
        }
        FinirEnfant(0);
    }
    ::close(tube[1]);
    // End of file comes only once every write end is closed, which is why the parent closes its
    // own copy first.
    std::string texte = LireTout(tube[0]);
    ::close(tube[0]);
    int etat = 0;
    while (::waitpid(pid, &etat, 0) < 0) {
    }
    // The alarm's signal or a failed drop of rights gives a text that no test expects, so the test
    // fails instead of hanging.
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        return "(the child ended with status " + std::to_string(etat) + ")";
    return texte;
}

Bac::Bac()
{
    // /tmp, not TMPDIR: the user must be able to reach it.
    std::string modele = "/tmp/noxkrv-utilisateur-XXXXXX";
    Exiger(::mkdtemp(modele.data()) != nullptr, "mkdtemp");
    chemin_ = modele + "/";
    // mkdtemp makes the folder for its owner only; 0755 lets the user enter and list it.
    Exiger(::chmod(modele.c_str(), 0755) == 0, "chmod " + modele);

    const char* fuites = std::getenv("LSAN_OPTIONS");
    const std::string options = fuites ? fuites : "";
    const std::string cle = "suppressions=";
    // Rewrites the suppressions path only: "a=1:suppressions=/x/s.txt:b=2" becomes
    // "a=1:suppressions=<bac>/programmes/s.txt:b=2"; with no ':' after the key, fin is the end of
    // the string.
    if (const auto debut = options.find(cle); debut != std::string::npos) {
        const auto fin = std::min(options.find(':', debut), options.size());
        const std::string copie = Copie(options.substr(debut + cle.size(), fin - debut - cle.size()));
        ::chmod(copie.c_str(), 0644);
        optionsFuites_ = "LSAN_OPTIONS=" + options.substr(0, debut) + cle + copie + options.substr(fin);
    }
}

Bac::~Bac()
{
    // A folder is opened again in the loop body, before the increment tries to enter it, so a
    // folder that a test locked is still walked; errors are ignored, since a destructor must not
    // throw.
    std::error_code ignore;
    // Folders a test made unreadable or unwritable are opened again first.
    for (auto it = fs::recursive_directory_iterator(chemin_, fs::directory_options::skip_permission_denied, ignore);
         it != fs::recursive_directory_iterator(); it.increment(ignore))
        if (it->is_directory(ignore) && !it->is_symlink(ignore))
            ::chmod(it->path().c_str(), 0700);
    fs::remove_all(chemin_, ignore);
}

std::string Bac::Programmes()
{
    // The programs folder is made on first use only.
    if (programmes_.empty()) {
        programmes_ = chemin_ + "programmes/";
        fs::create_directory(programmes_);
    }
    return programmes_;
}

std::string Bac::Copie(const std::string& programme)
{
    const auto copier = [this](const std::string& source) {
        const std::string copie = Programmes() + fs::path(source).filename().string();
        fs::copy_file(source, copie, fs::copy_options::overwrite_existing);
        Exiger(::chmod(copie.c_str(), 0755) == 0, "chmod " + copie);
        return copie;
    };
    // The companion is copied under its own name beside the program; only the program's copy is
    // returned.
    if (const std::string emule = programme + ".emule"; fs::exists(emule))
        copier(emule);
    return copier(programme);
}

std::vector<std::string> Bac::Commande(const std::vector<std::string>& arguments, unsigned secondes) const
{
    // Killed 5 seconds later should SIGTERM not end it: to noxkrv's run a
    // first SIGTERM only asks to stop, which a run waiting on a pipe never
    // gets to see.
    std::vector<std::string> commande {"/usr/bin/timeout", "-k", "5", std::to_string(secondes)};
    // Each program runs the next: timeout, then setpriv (only as root), then env with the
    // rewritten LSAN_OPTIONS, then the arguments. Without root, the command runs as the current
    // user.
    if (PeutChangerDeProprietaire())
        commande.insert(commande.end(),
                        {"/usr/bin/setpriv", "--reuid=" + std::to_string(Utilisateur),
                         "--regid=" + std::to_string(GroupeUtilisateur), "--groups=" + std::to_string(Equipe)});
    if (!optionsFuites_.empty())
        commande.insert(commande.end(), {"/usr/bin/env", optionsFuites_});
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    return commande;
}

} // namespace noxkrv::test
