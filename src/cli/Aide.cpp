/*
 * Holds the two usage texts the command line prints: the short synopsis shown after a usage error,
 * and the full help. Both are fixed French strings; nothing in them is formatted at run time.
 */
#include "cli/Aide.hpp"

namespace noxkrv::cli {

// Gives only chiffrer and dechiffrer, with -g required for the latter as LireArguments checks, and
// points to --help for the rest.
const char* const UsageCourt =
    "Usage : noxkrv chiffrer   ENTREE [-o SORTIE] [-g GRILLE] [-s] [-p]\n"
    "        noxkrv dechiffrer ENTREE  -g GRILLE  [-o SORTIE] [-s] [-p]\n"
    "Aide complète : noxkrv --help\n";

// The behaviour described here is carried out elsewhere and must change with it. The default
// output name comes from ProposerNomChiffre or ProposerNomDechiffre. An input of « - » with no -o
// writes to standard output. --securise and --partiel set Securise and Partiel. -h, --help and
// --version are honoured both as the first word and after the command word.
const char* const UsageComplet =
    "noxkrv : chiffre et déchiffre des fichiers avec un jeu de grilles NoxKRV.\n"
    "\n"
    "Usage :\n"
    "  noxkrv chiffrer   ENTREE [-o SORTIE] [-g GRILLE] [-s] [-p]\n"
    "  noxkrv dechiffrer ENTREE  -g GRILLE  [-o SORTIE] [-s] [-p]\n"
    "\n"
    "ENTREE est le fichier à chiffrer ou à déchiffrer ; « - » lit l'entrée standard.\n"
    "\n"
    "Options :\n"
    "  -o, --sortie SORTIE  le fichier à écrire ; « - » écrit sur la sortie standard.\n"
    "                       Par défaut : ENTREE sans son extension, plus « .KRV »\n"
    "                       pour chiffrer ou « .TXT » pour déchiffrer ; la sortie\n"
    "                       standard quand ENTREE est « - ».\n"
    "  -g, --grille GRILLE  le fichier grille (.KGL) du jeu de départ ; ses fichiers\n"
    "                       .KEC et .KPR portent le même nom dans le même dossier.\n"
    "                       Obligatoire pour déchiffrer : le jeu dont le chiffrement\n"
    "                       est parti. Sans -g, chiffrer part d'un nouveau jeu\n"
    "                       aléatoire, enregistré sous le nom « DEBUT ».\n"
    "  -s, --securise       vérifie la validité de la grille après chaque octet.\n"
    "  -p, --partiel        en cas d'échec, garde sous le nom de SORTIE ce qui a été\n"
    "                       écrit avant l'erreur (pour récupérer le début lisible\n"
    "                       d'un fichier abîmé), avec le jeu DEBUT qui le déchiffre.\n"
    "                       Sinon un échec laisse SORTIE et les jeux de grilles tels\n"
    "                       qu'ils étaient.\n"
    "  -h, --help           affiche cette aide.\n"
    "      --version        affiche la version.\n"
    "\n"
    "Les jeux de grilles (DEBUT, puis FIN-CHIFFRE ou FIN-DECHIFFRE après une\n"
    "réussite) sont écrits à côté d'ENTREE, ou dans le dossier courant quand ENTREE\n"
    "est « - » ; des fichiers de ces noms sont remplacés. Seules les données vont\n"
    "sur la sortie standard ; les messages vont sur la sortie d'erreur.\n"
    "\n"
    "Codes de sortie :\n"
    "  0  réussite (« Terminé en …ms »)\n"
    "  1  échec (le message de l'erreur)\n"
    "  2  erreur d'utilisation\n"
    "\n"
    "Exemple :\n"
    "  noxkrv chiffrer rapport.pdf\n"
    "      écrit rapport.KRV, le jeu DEBUT et le jeu FIN-CHIFFRE\n"
    "  noxkrv dechiffrer rapport.KRV -g DEBUT.KGL -o rapport-copie.pdf\n"
    "      redonne rapport.pdf et écrit le jeu FIN-DECHIFFRE, égal à FIN-CHIFFRE\n";

} // namespace noxkrv::cli
