/*
 * Checks, before a run loads a grid set, that each of its three files is a regular file at least
 * as long as the table it holds. Fichiers pairs each extension with its table's size.
 * ExigerJeuComplet walks that table in order, stats each path, and raises on the first file that
 * is not regular or is too short.
 */
#include "run/JeuComplet.hpp"

#include <sys/stat.h>
#include <utility>

#include "grid/KRVGrille.hpp"
#include "grid/NomsJeu.hpp"
#include "platform/ErreursFichier.hpp"
#include "platform/Exception.hpp"

namespace noxkrv {
namespace {

struct FichierDuJeu {
    const char* Extension;
    std::size_t Taille;
};

// The sizes come from the engine's own types, so a change to a table's size changes this check
// with it. The order here decides which file is named first.
constexpr FichierDuJeu Fichiers[] = {
    {ExtensionGrille, sizeof std::declval<TKRVGrille>().Cases()},
    {ExtensionEchange, sizeof TKRVEchange::Table},
    {ExtensionPermutations, sizeof TKRVPermutations::Liste},
};

// "0 octet", "1 octet", "2 octets": French puts only 2 and more in the plural.
std::string Octets(long long n)
{
    return std::to_string(n) + (n >= 2 ? " octets" : " octet");
}

} // namespace

void ExigerJeuComplet(const std::string& jeu)
{
    for (const auto& [extension, taille] : Fichiers) {
        const std::string fichier = jeu + extension;
        struct stat etat {};
        // A missing path or a folder is skipped, so the loader reports it instead.
        if (::stat(fichier.c_str(), &etat) != 0 || S_ISDIR(etat.st_mode))
            continue;
        if (!S_ISREG(etat.st_mode))
            throw Exception("Le fichier \"" + CheminComplet(fichier)
                            + "\" n'est pas un fichier ordinaire : il ne peut pas faire partie d'un jeu de grilles.");
        // st_size is signed, so it is compared as unsigned. A 1-byte file gives "a 1 octet au lieu
        // de" and then the table's size.
        if (static_cast<unsigned long long>(etat.st_size) < taille)
            throw Exception("Le jeu de grilles est incomplet : le fichier \"" + CheminComplet(fichier) + "\" a "
                            + Octets(etat.st_size) + " au lieu de " + std::to_string(taille) + ".");
    }
}

} // namespace noxkrv
