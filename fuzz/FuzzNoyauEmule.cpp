// The AVX-512 kernel's code on emulated instructions (tests/emule), held to
// the portable kernel on every processor, the many without AVX-512 included:
// for any plain bytes, the same cipher and final set; for any stream, the
// same plain bytes, error and final set. Its cases are the dechiffre
// target's (commun/CasDechiffre.hpp), whose corpus it starts from: a stream
// of any bytes, or the engine's own encryption of the case's bytes, intact
// (a round trip through the kernel both ways), cut or damaged. The other
// targets' own oracles (the literal models, the bytes given back) are
// theirs: here the portable kernel is the reference, as it is there for the
// native kernels.
#include <algorithm>

#include "commun/CasDechiffre.hpp"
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

// Everything the engines did with a case through a state-step kernel,
// nothing judged yet.
struct TravailEmule {
    std::vector<std::uint8_t> Chiffre; // the case's bytes, by ChiffrerFlux
    IssueDechiffrement Dechiffrement;  // of the case's stream
    EtatJeu FinChiffreur, FinDechiffreur;
    bool operator==(const TravailEmule&) const = default;
};

// The stream a case decodes: its bytes as they are, or the cipher of them,
// cut or damaged as the case says.
std::vector<std::uint8_t> FluxDuCas(const CasDechiffre& cas, const std::vector<std::uint8_t>& chiffre)
{
    if (cas.Sorte() == Flux::Quelconque)
        return {cas.Octets.begin(), cas.Octets.end()};
    std::vector<std::uint8_t> flux = chiffre;
    cas.Abimer(flux);
    return flux;
}

TravailEmule Travailler(const CasDechiffre& cas, TNoyau noyau)
{
    TravailEmule t;
    auto chiffreur = cas.Jeu.NouveauMoteur<TKRVChiffre>(cas.Graine, cas.Options & 1, noyau);
    t.Chiffre = ChiffrerParLeMoteur(*chiffreur, cas.Octets);
    t.FinChiffreur = EtatJeu::De(*chiffreur);

    auto dechiffreur = cas.Jeu.NouveauMoteur<TKRVDechiffre>(cas.Graine, cas.Options & 1, noyau);
    t.Dechiffrement = DechiffrerParLeMoteur(*dechiffreur, FluxDuCas(cas, t.Chiffre));
    t.FinDechiffreur = EtatJeu::De(*dechiffreur);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    EntreeFuzz entree(donnees, taille);
    const CasDechiffre cas = CasDechiffre::Lire(entree);
    const TravailEmule t = SurLesNoyaux(NoyauEmule(), [&](TNoyau noyau) { return Travailler(cas, noyau); });
    // The round trip is whole, or the stream this target decodes is not
    // the one it means to.
    if (cas.Sorte() == Flux::Intact)
        EXIGER(!t.Dechiffrement.Erreur
                   && std::equal(t.Dechiffrement.Clair.begin(), t.Dechiffrement.Clair.end(), cas.Octets.begin(),
                                 cas.Octets.end()),
               t.Dechiffrement.Erreur.value_or(""));
    return 0;
}
