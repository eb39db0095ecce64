// Any plain bytes under a random grid set (real or with tables of any bytes),
// secure mode on or off on either side: the engine's ChiffrerFlux must write
// what one ChiffrerOctet per byte writes, between 2 and 4 cipher bytes per
// plain byte, and DechiffrerFlux must give the plain bytes back and end on
// the same grid set as the encryption. (The edges of the engines' read
// chunks, which need hundreds of KiB, are the round-trip tests' business: a
// fuzz case that long would spend the fuzzer's time on a few inputs.)
#include <algorithm>

#include "commun/ChiffrementOctetParOctet.hpp"
#include "commun/DechiffrementLitteral.hpp"
#include "commun/EntreeFuzz.hpp"
#include "commun/JeuFuzz.hpp"
#include "commun/OutilsFuzz.hpp"
#include "commun/SurChaqueNoyau.hpp"
#include "decrypt/KRVDechiffre.hpp"
#include "encrypt/KRVChiffre.hpp"

using namespace noxkrv;
using namespace noxkrv::fuzz;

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
    // Every kernel gives the same cipher and set; the rest checks them.
    const IssueNoyau chiffrement = SurChaqueNoyau([&](TNoyau noyau) {
        auto chiffreur = MoteurSurNoyau<TKRVChiffre>(noyau, graine, options & 1, dossier, "jeu");
        return IssueNoyau {ChiffrerParLeMoteur(*chiffreur, clair), std::nullopt, JeuDe(*chiffreur)};
    });
    const std::vector<std::uint8_t>& chiffre = chiffrement.Sortie;
    EXIGER(chiffre.size() >= 2 * clair.size() && chiffre.size() <= 4 * clair.size());

    SemerGenerateur(graine);
    TKRVChiffre temoin;
    temoin.Charger(dossier, "jeu");
    EXIGER(ChiffrerOctetParOctet(temoin, clair).Chiffre == chiffre);
    EXIGER(JeuDe(temoin) == chiffrement.Jeu);

    const IssueNoyau issue = SurChaqueNoyau([&](TNoyau noyau) {
        auto dechiffreur = MoteurSurNoyau<TKRVDechiffre>(noyau, graine, options & 2, dossier, "jeu");
        const IssueDechiffrement i = DechiffrerParLeMoteur(*dechiffreur, chiffre);
        return IssueNoyau {i.Clair, i.Erreur, JeuDe(*dechiffreur)};
    });
    EXIGER(!issue.Erreur, issue.Erreur.value_or(""));
    EXIGER(std::equal(issue.Sortie.begin(), issue.Sortie.end(), clair.begin(), clair.end()));
    EXIGER(issue.Jeu == chiffrement.Jeu);
    return 0;
}
