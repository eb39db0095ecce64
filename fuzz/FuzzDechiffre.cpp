// The decoder over any stream: bytes from anywhere, or a real cipher stream
// intact, cut or damaged. Whatever it gets, a run must end in success or in
// one of the decoder's own errors, write exactly what the pass-by-pass
// description writes, leave the same grid, and write the same bytes again
// when run again, on every state-step kernel alike. A real stream must still
// give back every plain byte whose block lies wholly before the first
// damaged or missing byte, and an intact one all of them.
#include <algorithm>
#include <memory>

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

const char* const MessagePhase =
    "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue";

struct CasDeFlux {
    std::vector<std::uint8_t> Chiffre;
    std::vector<std::uint8_t> Clair; // what was encrypted, when it is a real stream
    std::size_t ClairsIntacts = 0;   // plain bytes whose blocks the damage spares
    bool Reel = false;
};

// The plain bytes whose blocks end at or before `octet` of the stream: the
// decoder reads nothing past a block to recognise it, so these survive any
// damage from `octet` on.
std::size_t BlocsAvant(const Chiffrement& c, std::size_t octet)
{
    return static_cast<std::size_t>(std::upper_bound(c.FinsDeBlocs.begin(), c.FinsDeBlocs.end(), octet)
                                    - c.FinsDeBlocs.begin());
}

// Everything the engine did with a case through a state-step kernel,
// nothing judged yet.
struct TravailDechiffre {
    IssueDechiffrement Issue;
    EtatJeu FinMoteur;
    bool operator==(const TravailDechiffre&) const = default;
};

// The passes taken literally, which go through no kernel: made once per case.
struct Modele {
    IssueDechiffrement Attendue;
    EtatJeu Fin;
};

// The stream of a case. A real one is encrypted by one ChiffrerOctet per
// byte, which goes through no kernel: made once per case.
CasDeFlux FaireFlux(const CasDechiffre& cas)
{
    CasDeFlux flux;
    if (cas.Sorte() == Flux::Quelconque) {
        flux.Chiffre.assign(cas.Octets.begin(), cas.Octets.end());
        return flux;
    }
    flux.Clair.assign(cas.Octets.begin(), cas.Octets.end());
    flux.Reel = true;

    auto chiffreur = cas.Jeu.NouveauMoteur<TKRVChiffre>(cas.Graine, false, TNoyau::Portable);
    const Chiffrement c = ChiffrerOctetParOctet(*chiffreur, cas.Octets);
    flux.Chiffre = c.Chiffre;
    flux.ClairsIntacts = BlocsAvant(c, cas.Abimer(flux.Chiffre));
    return flux;
}

// The engine's whole work on a stream, on the state-step kernel given: what
// a run on another kernel must give again.
TravailDechiffre Travailler(const CasDechiffre& cas, const CasDeFlux& flux, TNoyau noyau)
{
    TravailDechiffre t;
    auto moteur = cas.Jeu.NouveauMoteur<TKRVDechiffre>(cas.Graine, cas.Options & 1, noyau);
    t.Issue = DechiffrerParLeMoteur(*moteur, flux.Chiffre);
    t.FinMoteur = EtatJeu::De(*moteur);
    return t;
}

// A second engine on the same stream must write the same bytes: nothing a
// run leaves behind (the kernels' tables, kept from one run to the next)
// may change the next one. On the portable kernel only: every other kernel
// is held to the portable one's result on every case anyway.
IssueDechiffrement DechiffrerDeNouveau(const CasDechiffre& cas, const CasDeFlux& flux)
{
    return DechiffrerParLeMoteur(*cas.Jeu.NouveauMoteur<TKRVDechiffre>(cas.Graine, cas.Options & 1, TNoyau::Portable),
                                 flux.Chiffre);
}

Modele DechiffrerModele(const CasDechiffre& cas, const CasDeFlux& flux)
{
    auto moteur = cas.Jeu.NouveauMoteur<TKRVDechiffre>(cas.Graine, cas.Options & 1, TNoyau::Portable);
    Modele modele;
    modele.Attendue = DechiffrerLitteralement(*moteur, flux.Chiffre);
    modele.Fin = EtatJeu::De(*moteur);
    return modele;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    EntreeFuzz entree(donnees, taille);
    const CasDechiffre cas = CasDechiffre::Lire(entree);
    const CasDeFlux flux = FaireFlux(cas);
    const TravailDechiffre t = SurChaqueNoyau([&](TNoyau noyau) { return Travailler(cas, flux, noyau); });
    const Modele modele = DechiffrerModele(cas, flux);
    const IssueDechiffrement& issue = t.Issue;

    if (issue.Erreur)
        EXIGER(*issue.Erreur == MessagePhase || *issue.Erreur == MessageTronque, *issue.Erreur);
    EXIGER(modele.Attendue == issue, Comparer(modele.Attendue, issue));
    EXIGER(modele.Fin.Cases == t.FinMoteur.Cases);
    EXIGER(DechiffrerDeNouveau(cas, flux) == issue);

    if (flux.Reel) {
        EXIGER(issue.Clair.size() >= flux.ClairsIntacts);
        EXIGER(std::equal(flux.Clair.begin(), flux.Clair.begin() + static_cast<std::ptrdiff_t>(flux.ClairsIntacts),
                          issue.Clair.begin()));
        if (cas.Sorte() == Flux::Intact)
            EXIGER(!issue.Erreur && issue.Clair == flux.Clair, issue.Erreur.value_or(""));
    }
    return 0;
}
