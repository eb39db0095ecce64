// The grid set as anyone may hand it over: three files of any length holding
// any bytes, loaded through the programs' own loading (from memory), then stepped with any plain
// bytes, secure mode on, off or switched during the run. The engine must
// answer every file with the state the literal steps give or with one of the
// system's own errors, step a loaded set without ever failing (a step only
// swaps cells, so a valid grid stays valid) and never touch memory outside
// its tables. An engine on the loaded set, on every state-step kernel the
// processor runs, must write the same cipher and end on the same set.
#include <algorithm>
#include <cstring>

#include "commun/ChiffrementOctetParOctet.hpp"
#include "commun/EntreeFuzz.hpp"
#include "commun/EtatJeu.hpp"
#include "commun/JeuFuzz.hpp"
#include "commun/OutilsFuzz.hpp"
#include "commun/SurChaqueNoyau.hpp"
#include "encrypt/KRVChiffre.hpp"
#include "grid/KRVGrille.hpp"
#include "platform/ErreursFichier.hpp"
#include "random/KRVTools.hpp"
#include "support/ModeleLitteral.hpp"

using namespace noxkrv;
using noxkrv::fuzz::EntreeFuzz;
using noxkrv::fuzz::EtatJeu;
using noxkrv::fuzz::JeuFuzz;
using noxkrv::test::ModeleLitteral;

namespace {

bool EstPermutation(const std::array<std::uint8_t, 256>& cases)
{
    bool vu[256] = {};
    for (std::uint8_t v : cases)
        vu[v] = true;
    return std::all_of(std::begin(vu), std::end(vu), [](bool b) { return b; });
}

// A file's bytes over the start of a table: a short file replaces only the
// leading entries, bytes past the table's end are ignored.
void Recouvrir(void* table, std::size_t taille, const std::vector<std::uint8_t>& octets)
{
    if (!octets.empty()) // an empty vector's data() may be null
        std::memcpy(table, octets.data(), std::min(taille, octets.size()));
}

enum class Issue { Charge, Ouverture, GrilleInvalide };

// What loading the set must give, and the state it must leave, from the
// files alone.
Issue ChargerModele(ModeleLitteral& modele, const JeuFuzz& jeu)
{
    if (!jeu.Grille)
        return Issue::Ouverture;
    Recouvrir(modele.cases.data(), 256, *jeu.Grille);
    if (!EstPermutation(modele.cases))
        return Issue::GrilleInvalide;
    if (!jeu.Echange)
        return Issue::Ouverture;
    Recouvrir(modele.echange, sizeof modele.echange, *jeu.Echange);
    if (!jeu.Permutations)
        return Issue::Ouverture;
    Recouvrir(modele.liste, sizeof modele.liste, *jeu.Permutations);
    return Issue::Charge;
}

void ExigerMemeEtat(const TKRVGrille& grille, const ModeleLitteral& modele)
{
    EXIGER(std::equal(modele.cases.begin(), modele.cases.end(), grille.Cases()));
    EXIGER(std::memcmp(grille.Echange->Table, modele.echange, sizeof modele.echange) == 0);
    EXIGER(std::memcmp(grille.Permutations->Liste, modele.liste, sizeof modele.liste) == 0);
}

struct CasGrille {
    std::uint8_t Options = 0; // bit 0: secure, bit 1: secure mode switched during the run
    JeuFuzz Jeu;
    std::span<const std::uint8_t> Clairs;
};

// What an engine did with a set that loads: it encrypts the case's bytes
// through a state-step kernel.
struct TravailGrille {
    std::vector<std::uint8_t> Chiffre;
    EtatJeu Fin;
    bool operator==(const TravailGrille&) const = default;
};

CasGrille LireCas(EntreeFuzz& entree)
{
    CasGrille cas;
    cas.Options = entree.Octet();
    cas.Jeu = JeuFuzz::Lire(entree, false);
    cas.Clairs = entree.Reste();
    return cas;
}

// The grid's own loading and steps, which go through no kernel, checked
// against the literal model step by step, so that a step that parts from it
// is caught where it happens. Returns how the loading ended.
Issue EprouverGrille(const CasGrille& cas)
{
    // A short file leaves entries of the grid's own random set in place:
    // drawn from a fixed seed, so that a finding comes again from its input
    // alone.
    fuzz::SemerGenerateur(0);
    TKRVGrille grille;
    grille.Securise = cas.Options & 1;
    ModeleLitteral modele = ModeleLitteral::De(grille);
    const Issue attendue = ChargerModele(modele, cas.Jeu);

    Issue chargement = Issue::Charge;
    try {
        cas.Jeu.Charger(grille);
    } catch (const EOuvertureFichier&) {
        chargement = Issue::Ouverture;
    } catch (const EKRVException& e) {
        EXIGER(std::string(e.what()).starts_with("La grille n'est plus valide\r\n\r\nManquent = "), e.what());
        chargement = Issue::GrilleInvalide;
    }
    EXIGER(chargement == attendue);
    ExigerMemeEtat(grille, modele);
    if (chargement == Issue::Charge) {
        // Secure mode switched every 61 bytes when asked, as a window may
        // not but the engine allows.
        const bool basculer = cas.Options & 2;
        for (std::size_t i = 0; i < cas.Clairs.size(); ++i) {
            if (basculer && i % 61 == 60)
                grille.Securise = !grille.Securise;
            grille.Evoluer(cas.Clairs[i]); // any exception here is a finding
            modele.Evoluer(cas.Clairs[i]);
            EXIGER(std::equal(modele.cases.begin(), modele.cases.end(), grille.Cases()));
        }
        grille.Verifier();
        for (int v = 0; v < 256; ++v) {
            const std::uint16_t rc = grille.Coordonnees(static_cast<std::uint8_t>(v));
            EXIGER(grille.Cellule(static_cast<std::uint8_t>(rc & 15), static_cast<std::uint8_t>(rc >> 8)) == v);
            EXIGER(grille.Position(static_cast<std::uint8_t>(v)) == modele.Position(static_cast<std::uint8_t>(v)));
        }
        ExigerMemeEtat(grille, modele);
    }
    return chargement;
}

// An engine's work on the loaded set, on the state-step kernel given: what a
// run on another kernel must give again.
TravailGrille Travailler(const CasGrille& cas, TNoyau noyau)
{
    auto chiffreur = cas.Jeu.NouveauMoteur<TKRVChiffre>(0, cas.Options & 1, noyau);
    TravailGrille t;
    t.Chiffre = fuzz::ChiffrerParLeMoteur(*chiffreur, cas.Clairs);
    t.Fin = EtatJeu::De(*chiffreur);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    EntreeFuzz entree(donnees, taille);
    const CasGrille cas = LireCas(entree);
    if (EprouverGrille(cas) == Issue::Charge)
        fuzz::SurChaqueNoyau([&](TNoyau noyau) { return Travailler(cas, noyau); });
    return 0;
}
