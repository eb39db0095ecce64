/*
 * Turns argv into an Arguments value. The first word picks the command, or help or version.
 * getopt_long reads the following words into Options. A per-command check then either fills Quoi
 * and Demande or returns a value carrying only Probleme. trouver and inventaire reject every
 * option of a writing run; chiffrer and dechiffrer take exactly one input and get a default output
 * when none is given.
 */
#include "cli/Arguments.hpp"

#include <getopt.h>
#include <optional>
#include <vector>

#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"

namespace noxkrv::cli {
namespace {

constexpr const char* Standard = "-";
// Long-only options get codes above any character, so getopt_long can never confuse them with a
// short letter.
constexpr int OptionVersion = 1000;
constexpr int OptionEcraser = 1001;

// The caller tells a failed parse by a non-empty Probleme; every other field keeps its default.
Arguments Erreur(std::string probleme)
{
    Arguments a;
    a.Probleme = std::move(probleme);
    return a;
}

Arguments Simple(Action quoi)
{
    Arguments a;
    a.Quoi = quoi;
    return a;
}

std::optional<Action> Commande(const std::string& mot)
{
    if (mot == "chiffrer")
        return Action::Chiffrer;
    // The accented spelling is compared with the bytes exactly as argv holds them.
    if (mot == "dechiffrer" || mot == "déchiffrer")
        return Action::Dechiffrer;
    if (mot == "trouver")
        return Action::Trouver;
    if (mot == "inventaire")
        return Action::Inventaire;
    return std::nullopt;
}

struct Options {
    std::vector<std::string> Fichiers;
    std::optional<std::string> Sortie;
    std::string Grille;
    std::optional<std::string> DossierCles;
    bool Securise = false;
    bool Partiel = false;
    bool SansSauvegarde = false;
    bool Aide = false;
    bool Version = false;
    std::string PremiereOptionDeRun; // the first of -o, -g, -k, -p, --ecraser given
};

// Options may come before or after ENTREE; "--" ends them. Returns the
// problem found, empty when there is none.
std::string LireOptions(int argc, char** argv, Options& options)
{
    static const option longues[] = {
        {"sortie", required_argument, nullptr, 'o'},
        {"grille", required_argument, nullptr, 'g'},
        {"cles", required_argument, nullptr, 'k'},
        {"securise", no_argument, nullptr, 's'},
        {"partiel", no_argument, nullptr, 'p'},
        {"ecraser", no_argument, nullptr, OptionEcraser},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, OptionVersion},
        {nullptr, 0, nullptr, 0},
    };
    // optind is reset because getopt keeps its position in a global between calls.
    opterr = 0; // our own messages, in French
    optind = 1;
    int lettre;
    // The leading ':' makes a missing value return ':' rather than '?', so the two cases get
    // different messages. GNU getopt_long also permutes the words, so options given after ENTREE
    // are still read.
    while ((lettre = getopt_long(argc, argv, ":o:g:k:sph", longues, nullptr)) != -1) {
        // Only short letters are recorded, since getopt_long returns 'o' for --sortie as well: a
        // long form is reported as its short one, so --grille shows as "-g".
        const bool deRun = lettre == 'o' || lettre == 'g' || lettre == 'k' || lettre == 'p';
        if (deRun && options.PremiereOptionDeRun.empty())
            options.PremiereOptionDeRun = {'-', static_cast<char>(lettre)};
        if (lettre == OptionEcraser && options.PremiereOptionDeRun.empty())
            options.PremiereOptionDeRun = "--ecraser";
        switch (lettre) {
        case 'o': options.Sortie = optarg; break;
        case 'g': options.Grille = optarg; break;
        case 'k': options.DossierCles = optarg; break;
        case 's': options.Securise = true; break;
        case 'p': options.Partiel = true; break;
        case 'h': options.Aide = true; break;
        case OptionVersion: options.Version = true; break;
        case OptionEcraser: options.SansSauvegarde = true; break;
        // argv[optind - 1] is the option word that was just read.
        case ':': return "l'option « " + std::string(argv[optind - 1]) + " » demande une valeur";
        default: {
            std::string option = argv[optind - 1];
            // optopt is zero for an unknown long option, whose word is then shown whole. For a
            // short option the word may be a group, so "-sx" is reported as "-x".
            if (optopt) // a short option, perhaps inside a group such as -sx
                option.assign({'-', static_cast<char>(optopt)});
            return "option inconnue : « " + option + " »";
        }
        }
    }
    // Everything left after the options, including whatever follows "--", is taken as a file or
    // folder name.
    for (int i = optind; i < argc; ++i)
        options.Fichiers.emplace_back(argv[i]);
    return {};
}

// The options of a run that writes make no sense for a search that writes
// nothing.
std::string OptionDeRun(const Options& options, const char* commande)
{
    if (options.PremiereOptionDeRun.empty())
        return {};
    return "l'option « " + options.PremiereOptionDeRun + " » ne va pas avec " + commande + ", qui n'écrit rien";
}

// trouver FICHIER [DOSSIER...] [-s]
Arguments ArgumentsTrouver(const Options& options)
{
    // Only -s is allowed here. The cipher file must be named rather than « - » because it is read
    // several times; the folders after it may be absent.
    if (std::string probleme = OptionDeRun(options, "trouver"); !probleme.empty())
        return Erreur(probleme);
    if (options.Fichiers.empty())
        return Erreur("il manque le fichier chiffré : trouver FICHIER.KRV [DOSSIER...]");
    if (options.Fichiers[0] == Standard)
        return Erreur("trouver lit le fichier chiffré plusieurs fois : donnez un fichier, pas « - »");
    Arguments a;
    a.Quoi = Action::Trouver;
    a.Demande.Entree = options.Fichiers[0];
    a.Demande.Securise = options.Securise;
    a.Dossiers.assign(options.Fichiers.begin() + 1, options.Fichiers.end());
    return a;
}

// inventaire DOSSIER [-s]
Arguments ArgumentsInventaire(const Options& options)
{
    if (std::string probleme = OptionDeRun(options, "inventaire"); !probleme.empty())
        return Erreur(probleme);
    // An empty name is refused like a missing one, and a second name is an error rather than being
    // ignored.
    if (options.Fichiers.empty() || options.Fichiers[0].empty())
        return Erreur("il manque le dossier : inventaire DOSSIER");
    if (options.Fichiers[0] == Standard)
        return Erreur("inventaire lit un dossier : donnez son nom, pas « - »");
    if (options.Fichiers.size() > 1)
        return Erreur("un seul DOSSIER est attendu, « " + options.Fichiers[1] + " » est de trop");
    Arguments a;
    a.Quoi = Action::Inventaire;
    a.Demande.Securise = options.Securise;
    a.Dossiers = {options.Fichiers[0]};
    return a;
}

} // namespace

Arguments LireArguments(int argc, char** argv, bool sortieTerminal)
{
    if (argc < 2)
        return Erreur("il manque la commande (chiffrer, dechiffrer, trouver ou inventaire)");
    const std::string premier = argv[1];
    if (premier == "-h" || premier == "--help")
        return Simple(Action::Aide);
    if (premier == "--version")
        return Simple(Action::Version);
    const std::optional<Action> commande = Commande(premier);
    if (!commande)
        return Erreur("commande inconnue : « " + premier + " » (chiffrer, dechiffrer, trouver ou inventaire)");

    Options options;
    // argc - 1 and argv + 1 drop the program name, which leaves the command word in the slot where
    // getopt expects a program name.
    if (std::string probleme = LireOptions(argc - 1, argv + 1, options); !probleme.empty())
        return Erreur(probleme);
    // This runs before any command check, so "noxkrv chiffrer -h" shows the help even though
    // ENTREE is missing. An unknown option still wins, because it is caught first.
    if (options.Aide)
        return Simple(Action::Aide);
    if (options.Version)
        return Simple(Action::Version);
    if (*commande == Action::Trouver)
        return ArgumentsTrouver(options);
    if (*commande == Action::Inventaire)
        return ArgumentsInventaire(options);
    if (options.Fichiers.empty())
        return Erreur("il manque le fichier ENTREE");
    if (options.Fichiers.size() > 1)
        return Erreur("un seul fichier ENTREE est attendu, « " + options.Fichiers[1] + " » est de trop");
    // A -k given with an empty value is refused; when -k is absent, DossierCles is set to the
    // empty string.
    if (options.DossierCles && options.DossierCles->empty())
        return Erreur("l'option -k demande un dossier : -k DOSSIER");
    if (*commande == Action::Dechiffrer && options.Grille.empty())
        return Erreur("dechiffrer demande la grille de départ : -g GRILLE");

    Arguments a;
    a.Quoi = *commande;
    DemandeExecution& d = a.Demande;
    d.Entree = options.Fichiers[0];
    d.EntreeStandard = d.Entree == Standard;
    d.Grille = options.Grille;
    d.DossierCles = options.DossierCles.value_or("");
    d.Securise = options.Securise;
    d.Partiel = options.Partiel;
    // The existing output is saved unless --ecraser was given.
    d.SauvegarderSortie = !options.SansSauvegarde;
    if (options.Sortie) {
        d.Sortie = *options.Sortie;
        d.SortieStandard = d.Sortie == Standard;
    } else if (d.EntreeStandard) {
        // Data in from a pipe goes out to a pipe, unless that is a terminal.
        if (sortieTerminal)
            return Erreur(
                "la sortie standard est un terminal : donnez un fichier avec -o SORTIE,"
                " ou -o - pour y écrire quand même");
        d.SortieStandard = true;
    } else {
        // With no -o and a named input, the output name is derived from ENTREE, by a different
        // rule for each command.
        d.Sortie = *commande == Action::Chiffrer ? ProposerNomChiffre(d.Entree) : ProposerNomDechiffre(d.Entree);
    }
    return a;
}

} // namespace noxkrv::cli
