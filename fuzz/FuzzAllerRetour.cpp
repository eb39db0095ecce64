// Any plain bytes under a random grid set (real or with tables of any bytes),
// secure mode on or off on either side: the engine's ChiffrerFlux must write
// what one ChiffrerOctet per byte writes, between 2 and 4 cipher bytes per
// plain byte, and DechiffrerFlux must give the plain bytes back and end on
// the same grid set as the encryption. (The edges of the engines' read
// chunks, which need hundreds of KiB, are the round-trip tests' business: a
// fuzz case that long would spend the fuzzer's time on a few inputs.)
#include <algorithm>
#include <cstring>

#include "commun/ChiffrementOctetParOctet.hpp"
#include "commun/DechiffrementLitteral.hpp"
#include "commun/EntreeFuzz.hpp"
#include "commun/FluxMemoire.hpp"
#include "commun/JeuFuzz.hpp"
#include "commun/OutilsFuzz.hpp"
#include "decrypt/KRVDechiffre.hpp"
#include "encrypt/KRVChiffre.hpp"

using namespace noxkrv;
using namespace noxkrv::fuzz;

namespace {

bool MemeJeu(const TKRVGrille& a, const TKRVGrille& b)
{
    return std::equal(std::begin(a.Cases()), std::end(a.Cases()), b.Cases())
        && std::memcmp(a.Echange->Table, b.Echange->Table, sizeof a.Echange->Table) == 0
        && std::memcmp(a.Permutations->Liste, b.Permutations->Liste, sizeof a.Permutations->Liste) == 0;
}

std::vector<std::uint8_t> ChiffrerParLeMoteur(TKRVChiffre& moteur, std::span<const std::uint8_t> clair)
{
    FluxMemoire entree(clair), sortie;
    {
        FichierLecture source = entree.Lecteur();
        FichierEcriture destination = sortie.Ecrivain();
        moteur.ChiffrerFlux(source, destination);
        destination.Valider();
    }
    return sortie.Contenu();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    EntreeFuzz entree(donnees, taille);
    const std::uint8_t options = entree.Octet();
    const JeuFuzz jeu = JeuFuzz::Lire(entree, true);
    const std::uint32_t graine = entree.Entier();
    const auto clair = entree.Reste();

    const std::string& dossier = DossierDuProcessus();
    jeu.Ecrire(dossier, "jeu");

    // Every engine starts from the same draws (a short .KEC or .KPR leaves
    // entries of the engine's own random set in place), and the two
    // encryptions draw the same choices.
    SemerGenerateur(graine);
    TKRVChiffre chiffreur;
    chiffreur.Securise = options & 1;
    chiffreur.Charger(dossier, "jeu");
    const std::vector<std::uint8_t> chiffre = ChiffrerParLeMoteur(chiffreur, clair);
    EXIGER(chiffre.size() >= 2 * clair.size() && chiffre.size() <= 4 * clair.size());

    SemerGenerateur(graine);
    TKRVChiffre temoin;
    temoin.Charger(dossier, "jeu");
    EXIGER(ChiffrerOctetParOctet(temoin, clair).Chiffre == chiffre);
    EXIGER(MemeJeu(temoin, chiffreur));

    SemerGenerateur(graine);
    TKRVDechiffre dechiffreur;
    dechiffreur.Securise = options & 2;
    dechiffreur.Charger(dossier, "jeu");
    const IssueDechiffrement issue = DechiffrerParLeMoteur(dechiffreur, chiffre);
    EXIGER(!issue.Erreur, issue.Erreur.value_or(""));
    EXIGER(std::equal(issue.Clair.begin(), issue.Clair.end(), clair.begin(), clair.end()));
    EXIGER(MemeJeu(dechiffreur, chiffreur));
    return 0;
}
