/*
 * Prints a folder's inventory: one tab-separated line per cipher file with the sets that open it,
 * then one line per set that opens none. Warnings, rejected sets and per-file errors go to
 * standard error. AfficherInventaire drives this and turns any failure into exit code 1.
 */
#include "cli/AffichageInventaire.hpp"

#include <cstdio>
#include <exception>

#include "run/Inventaire.hpp"

namespace noxkrv::cli {
namespace {

constexpr int Reussite = 0;
constexpr int Echec = 1;

// One line per cipher file: its name, then each set that opens it, or "-".
void AfficherChiffre(const ChiffreInventorie& c)
{
    std::string ligne = c.Chiffre;
    for (const std::string& grille : c.Jeux.Ouvrent)
        ligne += "\t" + grille;
    // A file that no set opens still gets a line, such as "a.KRV\t-", so every line has at least
    // two fields.
    if (c.Jeux.Ouvrent.empty())
        ligne += "\t-";
    std::printf("%s\n", ligne.c_str());
}

// What trouver says of the same file: a damaged file's set, a file too
// short for a sure answer. Standard output is flushed first, so that on a
// terminal the warning follows its file's line.
void Avertir(const ChiffreInventorie& c)
{
    const JeuxDuChiffre& jeux = c.Jeux;
    std::string avertissement;
    // A damaged-set message is given only when nothing opens the file. An uncertainty note is
    // given only when something opens it but Certain is false.
    if (jeux.Ouvrent.empty() && !jeux.Abimes.empty())
        avertissement = MessageAbime(c.Chiffre, jeux);
    else if (!jeux.Ouvrent.empty() && !jeux.Certain())
        avertissement = c.Chiffre + " : " + MessageIncertain(jeux);
    if (avertissement.empty())
        return;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", avertissement.c_str());
}

std::string MessageIncomplet(std::size_t manquants)
{
    if (manquants == 1)
        return "Inventaire incomplet : un fichier chiffré n'a pas pu être essayé ; les jeux de grilles qui "
               "n'ouvrent aucun fichier ne sont pas donnés, car l'un d'eux peut être sa clé.";
    return "Inventaire incomplet : " + std::to_string(manquants)
           + " fichiers chiffrés n'ont pas pu être essayés ; les jeux de grilles qui n'ouvrent aucun fichier ne "
             "sont pas donnés, car l'un d'eux peut être leur clé.";
}

} // namespace

int AfficherInventaire(const std::string& dossier, bool securise)
{
    Inventaire inventaire;
    try {
        inventaire = DresserInventaire(dossier, securise);
    } catch (const std::exception& erreur) {
        std::fprintf(stderr, "%s\n", erreur.what());
        return Echec;
    }
    for (const EssaiJeu& ecarte : inventaire.Ecartes)
        std::fprintf(stderr, "Écarté : %s : %s\n", ecarte.Grille.c_str(), ecarte.Erreur.c_str());
    std::size_t manquants = 0;
    for (const ChiffreInventorie& c : inventaire.Chiffres) {
        // A file that could not be tried gets no line. Standard output is flushed so that its
        // error appears in order after the lines before it.
        if (!c.Erreur.empty()) {
            ++manquants;
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", c.Erreur.c_str());
            continue;
        }
        AfficherChiffre(c);
        Avertir(c);
    }
    for (const std::string& grille : inventaire.SansChiffre)
        std::printf("-\t%s\n", grille.c_str());
    // Checking this last flush catches a closed or full output that the buffered printf calls did
    // not report.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "La sortie standard est fermée ou pleine : la réponse n'a pas pu être écrite.\n");
        return Echec;
    }
    if (manquants > 0) {
        std::fprintf(stderr, "%s\n", MessageIncomplet(manquants).c_str());
        return Echec;
    }
    return Reussite;
}

} // namespace noxkrv::cli
