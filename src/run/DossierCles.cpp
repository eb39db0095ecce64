#include "run/DossierCles.hpp"

#include <cerrno>
#include <sys/stat.h>

#include "platform/ErreursFichier.hpp"

namespace noxkrv {
namespace {

constexpr char Delimiteur = '/';

bool EstUnDossier(const std::string& nom)
{
    struct stat etat {};
    return ::stat(nom.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}

[[noreturn]] void RefuserCommeDossier(const std::string& dossier, const std::string& raison)
{
    throw Exception("Impossible d'utiliser le dossier des clés \"" + CheminComplet(dossier) + "\". " + raison);
}

// Creates each missing folder of the path in turn, as `mkdir -p` does.
// Another run may create the same parent at the same moment (several files
// encrypted side by side, each with its own key folder under one parent):
// a folder that appears meanwhile is taken as it is.
void CreerAvecParents(const std::string& dossier)
{
    for (std::size_t fin = dossier.find(Delimiteur, 1);; fin = dossier.find(Delimiteur, fin + 1)) {
        const std::string partie = dossier.substr(0, fin);
        if (!partie.empty() && ::mkdir(partie.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            RefuserCommeDossier(dossier, RaisonSysteme(errno));
        if (fin == std::string::npos)
            return;
    }
}

} // namespace

std::string AssurerDossierCles(const std::string& dossier)
{
    if (!EstUnDossier(dossier)) {
        struct stat etat {};
        if (::lstat(dossier.c_str(), &etat) == 0)
            RefuserCommeDossier(dossier, "Il existe et ce n'est pas un dossier.");
        CreerAvecParents(dossier);
        if (!EstUnDossier(dossier))
            RefuserCommeDossier(dossier, "Il existe et ce n'est pas un dossier.");
    }
    return dossier.back() == Delimiteur ? dossier : dossier + Delimiteur;
}

} // namespace noxkrv
