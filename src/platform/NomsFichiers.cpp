/*
 * Splits a name into folder part, extension and bare file name by searching back for the last "/"
 * or "."; the other helpers are built from PartieDossier and Extension.
 */
#include "platform/NomsFichiers.hpp"

namespace noxkrv {
namespace {

constexpr char Delimiteur = '/';

} // namespace

std::string PartieDossier(const std::string& nom)
{
    const auto barre = nom.rfind(Delimiteur);
    return barre == std::string::npos ? std::string() : nom.substr(0, barre + 1);
}

std::string Extension(const std::string& nom)
{
    const auto point = nom.rfind('.');
    // A dot followed by "/" belongs to a folder, so "a.b/c" has no extension.
    if (point == std::string::npos || nom.find(Delimiteur, point) != std::string::npos)
        return {};
    return nom.substr(point);
}

std::string SansExtension(const std::string& nom)
{
    return nom.substr(0, nom.size() - Extension(nom).size());
}

std::string NomSansExtension(const std::string& nom)
{
    // Only the last extension goes: "/x/a.tar.gz" gives "a.tar".
    return SansExtension(nom.substr(PartieDossier(nom).size()));
}

std::string DossierSortie(const std::string& entree)
{
    // The folder part already ends in its delimiter whenever it is not empty.
    return PartieDossier(entree);
}

} // namespace noxkrv
