// The decoder over any stream: bytes from anywhere, or a real cipher stream
// intact, cut or damaged. Whatever it gets, a run must end in success or in
// one of the decoder's own errors, write exactly what the pass-by-pass
// description writes, leave the same grid, and write the same bytes again
// when run again. A real stream must still give back every plain byte whose
// block lies wholly before the first damaged or missing byte, and an intact
// one all of them.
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

namespace {

const char* const MessagePhase =
    "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue";

enum class Flux : std::uint8_t { Quelconque, Intact, Coupe, Endommage };

struct CasDeFlux {
    std::vector<std::uint8_t> Chiffre;
    std::vector<std::uint8_t> Clair;   // what was encrypted, when it is a real stream
    std::size_t ClairsIntacts = 0;     // plain bytes whose blocks the damage spares
    bool Reel = false;
};

// The plain bytes whose blocks end at or before `octet` of the stream: the
// decoder reads nothing past a block to recognise it, so these survive any
// damage from `octet` on.
std::size_t BlocsAvant(const Chiffrement& c, std::size_t octet)
{
    return static_cast<std::size_t>(
        std::upper_bound(c.FinsDeBlocs.begin(), c.FinsDeBlocs.end(), octet) - c.FinsDeBlocs.begin());
}

CasDeFlux LireFlux(EntreeFuzz& entree, Flux sorte, const std::string& dossier, std::uint32_t graine)
{
    CasDeFlux cas;
    if (sorte == Flux::Quelconque) {
        const auto octets = entree.Reste();
        cas.Chiffre.assign(octets.begin(), octets.end());
        return cas;
    }
    const std::uint16_t coupe = entree.Mot();
    std::uint8_t retouches[8][3] = {};
    const int nombre = entree.Octet() % 8;
    for (int i = 0; i < nombre; ++i)
        for (auto& o : retouches[i])
            o = entree.Octet();
    const auto clair = entree.Reste();
    cas.Clair.assign(clair.begin(), clair.end());
    cas.Reel = true;

    SemerGenerateur(graine); // the decoders start from the same draws
    TKRVChiffre chiffreur;
    chiffreur.Charger(dossier, "jeu");
    const Chiffrement c = ChiffrerOctetParOctet(chiffreur, clair);
    cas.Chiffre = c.Chiffre;
    std::size_t premierAbime = cas.Chiffre.size();
    if (sorte == Flux::Coupe) {
        premierAbime = coupe % (cas.Chiffre.size() + 1);
        cas.Chiffre.resize(premierAbime);
    } else if (sorte == Flux::Endommage && !cas.Chiffre.empty()) {
        for (int i = 0; i < nombre; ++i) {
            const std::size_t position = (retouches[i][0] | retouches[i][1] << 8) % cas.Chiffre.size();
            if (cas.Chiffre[position] != retouches[i][2]) {
                cas.Chiffre[position] = retouches[i][2];
                premierAbime = std::min(premierAbime, position);
            }
        }
    }
    cas.ClairsIntacts = BlocsAvant(c, premierAbime);
    return cas;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    EntreeFuzz entree(donnees, taille);
    const std::uint8_t options = entree.Octet();
    const JeuFuzz jeu = JeuFuzz::Lire(entree, true);
    const std::string& dossier = DossierDuProcessus();
    jeu.Ecrire(dossier, "jeu");
    const auto sorte = static_cast<Flux>((options >> 1) & 3);

    // Each engine starts from the same draws: a short .KEC or .KPR leaves
    // entries of the engine's own random set in place.
    const std::uint32_t graine = entree.Entier();
    auto dechiffreur = [&] {
        SemerGenerateur(graine);
        auto moteur = std::make_unique<TKRVDechiffre>();
        moteur->Securise = options & 1;
        moteur->Charger(dossier, "jeu");
        return moteur;
    };
    const CasDeFlux cas = LireFlux(entree, sorte, dossier, graine);
    // Every kernel writes the same bytes, ends the same way on the same set.
    std::unique_ptr<TKRVDechiffre> moteur;
    IssueDechiffrement issue;
    SurChaqueNoyau([&](TNoyau noyau) {
        moteur = dechiffreur();
        moteur->Noyau = noyau;
        issue = DechiffrerParLeMoteur(*moteur, cas.Chiffre);
        return IssueNoyau {issue.Clair, issue.Erreur, JeuDe(*moteur)};
    });
    if (issue.Erreur)
        EXIGER(*issue.Erreur == MessagePhase || *issue.Erreur == MessageTronque, *issue.Erreur);

    auto modele = dechiffreur();
    const IssueDechiffrement attendue = DechiffrerLitteralement(*modele, cas.Chiffre);
    EXIGER(attendue == issue, Comparer(attendue, issue));
    EXIGER(std::equal(std::begin(moteur->Cases()), std::end(moteur->Cases()), modele->Cases()));

    auto second = dechiffreur();
    EXIGER(DechiffrerParLeMoteur(*second, cas.Chiffre) == issue);

    if (cas.Reel) {
        EXIGER(issue.Clair.size() >= cas.ClairsIntacts);
        EXIGER(std::equal(cas.Clair.begin(), cas.Clair.begin() + static_cast<std::ptrdiff_t>(cas.ClairsIntacts),
                          issue.Clair.begin()));
        if (sorte == Flux::Intact)
            EXIGER(!issue.Erreur && issue.Clair == cas.Clair, issue.Erreur.value_or(""));
    }
    return 0;
}
