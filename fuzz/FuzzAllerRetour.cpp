// Any plain bytes under a random grid set (real or with tables of any bytes),
// secure mode on or off on either side: the engine's ChiffrerFlux must write
// what one ChiffrerOctet per byte writes, between 2 and 4 cipher bytes per
// plain byte, and DechiffrerFlux must give the plain bytes back and end on
// the same grid set as the encryption. Every state-step kernel the processor
// runs must do all of it alike. (The edges of the engines' read
// chunks, which need hundreds of KiB, are the round-trip tests' business: a
// fuzz case that long would spend the fuzzer's time on a few inputs.)
#include <algorithm>

#include "commun/ChiffrementOctetParOctet.hpp"
#include "commun/DechiffrementLitteral.hpp"
#include "commun/EntreeFuzz.hpp"
#include "commun/EtatJeu.hpp"
#include "commun/JeuFuzz.hpp"
#include "commun/OutilsFuzz.hpp"
#include "commun/SurChaqueNoyau.hpp"
#include "decrypt/KRVDechiffre.hpp"
#include "encrypt/KRVChiffre.hpp"

using namespace noxkrv;
using namespace noxkrv::fuzz;

namespace {

struct CasAllerRetour {
    std::uint8_t Options = 0; // bit 0: the encryption is secure, bit 1: the decryption
    JeuFuzz Jeu;
    std::uint32_t Graine = 0;
    std::span<const std::uint8_t> Clair;
};

// Everything the engines did with a case through a state-step kernel,
// nothing judged yet.
struct TravailAllerRetour {
    std::vector<std::uint8_t> Chiffre; // by ChiffrerFlux
    IssueDechiffrement Dechiffrement;
    EtatJeu FinChiffreur, FinDechiffreur;
    bool operator==(const TravailAllerRetour&) const = default;
};

// The same encryption by one ChiffrerOctet per byte, which goes through no
// kernel: made once per case.
struct Temoin {
    std::vector<std::uint8_t> Chiffre;
    EtatJeu Fin;
};

CasAllerRetour LireCas(EntreeFuzz& entree)
{
    CasAllerRetour cas;
    cas.Options = entree.Octet();
    cas.Jeu = JeuFuzz::Lire(entree, true);
    cas.Graine = entree.Entier();
    cas.Clair = entree.Reste();
    return cas;
}

// The engines' whole work on a case, on the state-step kernel given: what a
// run on another kernel must give again.
TravailAllerRetour Travailler(const CasAllerRetour& cas, TNoyau noyau)
{
    TravailAllerRetour t;
    auto chiffreur = cas.Jeu.NouveauMoteur<TKRVChiffre>(cas.Graine, cas.Options & 1, noyau);
    t.Chiffre = ChiffrerParLeMoteur(*chiffreur, cas.Clair);
    t.FinChiffreur = EtatJeu::De(*chiffreur);

    auto dechiffreur = cas.Jeu.NouveauMoteur<TKRVDechiffre>(cas.Graine, cas.Options & 2, noyau);
    t.Dechiffrement = DechiffrerParLeMoteur(*dechiffreur, t.Chiffre);
    t.FinDechiffreur = EtatJeu::De(*dechiffreur);
    return t;
}

// The witness draws the same choices as the engine's encryption, as every
// engine of the case starts from the same draws.
Temoin ChiffrerTemoin(const CasAllerRetour& cas)
{
    auto moteur = cas.Jeu.NouveauMoteur<TKRVChiffre>(cas.Graine, false, TNoyau::Portable);
    Temoin temoin;
    temoin.Chiffre = ChiffrerOctetParOctet(*moteur, cas.Clair).Chiffre;
    temoin.Fin = EtatJeu::De(*moteur);
    return temoin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    EntreeFuzz entree(donnees, taille);
    const CasAllerRetour cas = LireCas(entree);
    const TravailAllerRetour t = SurChaqueNoyau([&](TNoyau noyau) { return Travailler(cas, noyau); });
    const Temoin temoin = ChiffrerTemoin(cas);

    EXIGER(t.Chiffre.size() >= 2 * cas.Clair.size() && t.Chiffre.size() <= 4 * cas.Clair.size());
    EXIGER(temoin.Chiffre == t.Chiffre);
    EXIGER(temoin.Fin == t.FinChiffreur);
    EXIGER(!t.Dechiffrement.Erreur, t.Dechiffrement.Erreur.value_or(""));
    EXIGER(std::equal(t.Dechiffrement.Clair.begin(), t.Dechiffrement.Clair.end(), cas.Clair.begin(), cas.Clair.end()));
    EXIGER(t.FinDechiffreur == t.FinChiffreur);
    return 0;
}
