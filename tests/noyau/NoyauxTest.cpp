// Every kernel against the literal engines: the builders one byte at a time
// (ChiffrerOctet) and the recognisers one window at a time (DechiffrerBloc).
// Same cipher, same plain bytes, same error at the same byte, same final
// grid, on valid sets and on any bytes a set's files can hold. The AVX-512
// kernel's code runs on every processor, on emulated instructions
// (avx512emule); the native one where the processor has AVX-512 VBMI, and
// is skipped, with the reason, elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decrypt/KRVDechiffre.hpp"
#include "emule/NoyauxEssai.hpp"
#include "encrypt/KRVChiffre.hpp"
#include "noyau/Noyau.hpp"
#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Partiel.hpp"

namespace noxkrv {
namespace {

using test::DossierTemporaire;
using test::MessageDe;
using Octets = std::vector<std::uint8_t>;

struct CasJeu {
    const char* Nom;
    bool Securise = false;
    bool TablesQuelconques = false; // exchange table and schedule of random bytes
    bool GrilleInvalide = false;    // two cells hold the same value
    bool ChiffreAbime = false;      // bytes of the cipher changed
    std::size_t Taille = 5000;      // plain bytes
    bool RecordsLimites = false;    // records that move 62, 63 and 64 positions
    std::size_t Coupe = 0;          // bytes cut off the cipher's end
};

const CasJeu Cas[] = {
    {"Aleatoire"},
    {"Securise", true},
    {"TablesQuelconques", false, true},
    {"TablesQuelconquesSecurise", true, true},
    {"GrilleInvalide", false, false, true},
    {"GrilleInvalideSecurise", true, false, true},
    {"ChiffreAbime", false, false, false, true},
    {"ChiffreAbimeTablesQuelconques", true, true, false, true},
    // Shorter than a chunk whose tables are all made ready first: each is
    // made when its value first comes.
    {"CourtTablesQuelconques", false, true, false, false, 1000},
    {"CourtTablesQuelconquesSecurise", true, true, false, false, 1000},
    // Around the most positions a record may move and still be stepped in
    // short by the vector encoder (63): just under, on, and just over.
    {"RecordsLimites", false, false, false, false, 5000, true},
    {"RecordsLimitesSecurise", true, false, false, false, 5000, true},
    // Past the end of the first chunk (256 KiB): the generator and the grid
    // carried from one chunk to the next, the blocks drawn on another thread.
    {"DeuxMorceaux", false, false, false, false, 300'000},
    // A cipher whose last block lost its end: the blocks before it are
    // decoded, then the cut (or a block out of phase) is found at the end.
    {"ChiffreCoupe", false, false, false, false, 5000, false, 1},
    {"ChiffreCoupeDeTrois", true, false, false, false, 5000, false, 3},
};

constexpr std::uint32_t Graine = 2024;

// The grid set of a case, the same for every engine seeded alike.
template <class Moteur>
void Preparer(Moteur& moteur, const CasJeu& cas)
{
    moteur.Securise = cas.Securise;
    if (cas.TablesQuelconques) {
        for (auto& octet : moteur.Echange->Table)
            octet = Aleatoire(256);
        auto* octets = reinterpret_cast<std::uint8_t*>(moteur.Permutations->Liste);
        for (std::size_t i = 0; i < sizeof moteur.Permutations->Liste; ++i)
            octets[i] = Aleatoire(256);
    }
    if (cas.RecordsLimites) {
        // Row segments that run on into the next rows, as a loaded schedule
        // may hold: 31 or 32 cells of rows 0-1 swapped with as many of rows
        // 8-9 move 62 or 64 positions; 32 cells from position 0 swapped with
        // 32 from position 31, overlapping by one, move 63.
        const TPermutation limites[3] = {
            {{{0, 0, 0}, {0, 8, 0}}, 31},
            {{{0, 0, 0}, {0, 1, 15}}, 32},
            {{{0, 0, 0}, {0, 8, 0}}, 32},
        };
        for (unsigned v = 0; v < 256; v += 2) // the others keep their generated records
            moteur.Permutations->Liste[v] = limites[v / 2 % 3];
    }
    if (cas.GrilleInvalide) {
        std::uint8_t cases[256];
        std::memcpy(cases, moteur.Cases(), 256);
        cases[200] = cases[7];
        moteur.DefinirCases(cases, 256);
    }
}

// An engine on the case's set, from the same draws as every other.
template <class Moteur>
std::unique_ptr<Moteur> Nouveau(const CasJeu& cas)
{
    test::SemerGenerateur(Graine + 1);
    auto moteur = std::make_unique<Moteur>();
    Preparer(*moteur, cas);
    return moteur;
}

Octets Clair(std::size_t taille)
{
    Octets clair(taille);
    for (auto& octet : clair)
        octet = Aleatoire(256);
    return clair;
}

struct Issue {
    Octets Sortie;
    std::string Erreur;
    Octets Grille;
    Octets Generateur; // the global generator's whole state after the run
};

Octets GrilleDe(const TKRVGrille& g)
{
    return Octets(g.Cases(), g.Cases() + 256);
}

// What the next runs of the process will draw from: every field, the count
// of results left included.
Octets EtatGenerateur()
{
    const TIARand& g = *GenerateurGlobal;
    Octets etat;
    auto ajouter = [&](const void* champ, std::size_t taille) {
        const auto* octets = static_cast<const std::uint8_t*>(champ);
        etat.insert(etat.end(), octets, octets + taille);
    };
    ajouter(g.Results, sizeof g.Results);
    ajouter(g.Memory, sizeof g.Memory);
    ajouter(&g.Remaining, sizeof g.Remaining);
    ajouter(&g.Accumulator, sizeof g.Accumulator);
    return etat;
}

// The literal encoder: ChiffrerOctet byte after byte, each block written
// once its step is taken.
Issue ChiffrerLitteralement(TKRVChiffre& moteur, const Octets& clair)
{
    Issue issue;
    issue.Erreur = MessageDe([&] {
        TBlocChiffre bloc;
        for (std::uint8_t octet : clair) {
            moteur.ChiffrerOctet(octet, bloc);
            issue.Sortie.insert(issue.Sortie.end(), bloc.begin(), bloc.end());
        }
    });
    issue.Grille = GrilleDe(moteur);
    issue.Generateur = EtatGenerateur();
    return issue;
}

// The literal decoder: the four bytes at the front, zeros past the end,
// through DechiffrerBloc; a block longer than what is left is the cut error.
Issue DechiffrerLitteralement(TKRVDechiffre& moteur, const Octets& chiffre)
{
    Issue issue;
    issue.Erreur = MessageDe([&] {
        for (std::size_t debut = 0; debut < chiffre.size();) {
            TBlocChiffre plage(4, 0);
            for (std::size_t i = 0; i < 4 && debut + i < chiffre.size(); ++i)
                plage[i] = chiffre[debut + i];
            std::uint8_t longueur = 0;
            const std::uint8_t octet = moteur.DechiffrerBloc(plage, longueur);
            if (longueur > chiffre.size() - debut)
                throw Exception("Le fichier chiffré est tronqué : son dernier bloc est incomplet");
            issue.Sortie.push_back(octet);
            debut += longueur;
        }
    });
    issue.Grille = GrilleDe(moteur);
    issue.Generateur = EtatGenerateur();
    return issue;
}

class NoyauxTest : public ::testing::TestWithParam<std::tuple<test::TNoyauEssai, CasJeu>> {
protected:
    const test::TNoyauEssai& Noyau() const { return std::get<0>(GetParam()); }
    const CasJeu& Jeu() const { return std::get<1>(GetParam()); }

    // A run of the engine on the kernel, its partial output kept.
    template <class Moteur, class Lancer>
    Issue Executer(Moteur& moteur, const Octets& entree, Lancer lancer)
    {
        moteur.Noyau = Noyau().Noyau;
        std::optional<TNoyauImpose> impose;
        if (Noyau().Impose != nullptr)
            impose.emplace(*Noyau().Impose);
        test::EcrireFichier(dossier / "entree", entree);
        Issue issue;
        issue.Erreur = MessageDe([&] {
            test::TransfererGardantPartiel(dossier / "entree", dossier / "sortie",
                                           [&](FichierLecture& s, FichierEcriture& d) { lancer(moteur, s, d); });
        });
        issue.Sortie = test::LireFichier(dossier / "sortie");
        issue.Grille = GrilleDe(moteur);
        issue.Generateur = EtatGenerateur();
        return issue;
    }

    DossierTemporaire dossier;
};

void AttendreEgales(const Issue& attendue, const Issue& obtenue)
{
    EXPECT_EQ(attendue.Erreur, obtenue.Erreur);
    EXPECT_EQ(attendue.Sortie.size(), obtenue.Sortie.size());
    EXPECT_TRUE(attendue.Sortie == obtenue.Sortie);
    EXPECT_TRUE(attendue.Grille == obtenue.Grille);
    EXPECT_TRUE(attendue.Generateur == obtenue.Generateur);
}

TEST_P(NoyauxTest, EncryptsAndDecryptsLikeTheLiteralEngines)
{
    if (!Noyau().Absent.empty())
        GTEST_SKIP() << Noyau().Absent;
    test::SemerGenerateur(Graine);
    const Octets clair = Clair(Jeu().Taille);

    // The same draws for both encoders: the same set, then the same blocks.
    const Issue attendue = ChiffrerLitteralement(*Nouveau<TKRVChiffre>(Jeu()), clair);
    const Issue chiffrement = Executer(*Nouveau<TKRVChiffre>(Jeu()), clair,
                                       [](TKRVChiffre& m, FichierLecture& s, FichierEcriture& d) {
                                           m.ChiffrerFlux(s, d);
                                       });
    AttendreEgales(attendue, chiffrement);

    Octets chiffre = chiffrement.Sortie;
    if (Jeu().ChiffreAbime)
        for (std::size_t i = chiffre.size() / 3; i < chiffre.size(); i += 97)
            chiffre[i] = static_cast<std::uint8_t>(chiffre[i] * 7 + 1);
    chiffre.resize(chiffre.size() - Jeu().Coupe);

    const Issue retourAttendu = DechiffrerLitteralement(*Nouveau<TKRVDechiffre>(Jeu()), chiffre);
    const Issue retour = Executer(*Nouveau<TKRVDechiffre>(Jeu()), chiffre,
                                  [](TKRVDechiffre& m, FichierLecture& s, FichierEcriture& d) {
                                      m.DechiffrerFlux(s, d);
                                  });
    AttendreEgales(retourAttendu, retour);
    if (Jeu().Coupe != 0) {
        EXPECT_NE(retour.Erreur, "(no error)");
    }
    if (!Jeu().ChiffreAbime && !Jeu().GrilleInvalide && Jeu().Coupe == 0) {
        EXPECT_EQ(retour.Erreur, "(no error)");
        EXPECT_TRUE(retour.Sortie == clair);
    }
}

std::string NomCas(const ::testing::TestParamInfo<NoyauxTest::ParamType>& info)
{
    return std::get<0>(info.param).Nom + "_" + std::get<1>(info.param).Nom;
}

INSTANTIATE_TEST_SUITE_P(Noyaux, NoyauxTest,
                         ::testing::Combine(::testing::ValuesIn(test::NoyauxEssai()), ::testing::ValuesIn(Cas)),
                         NomCas);

// NOXKRV_NOYAU picks the kernel of a run that asks for none; a value the
// program does not know, or a kernel this processor cannot run, is refused
// in words the user reads.
TEST(ChoixNoyauTest, FollowsTheEnvironmentAndRefusesWhatItCannotRun)
{
    struct Restaurer {
        ~Restaurer() { ::unsetenv("NOXKRV_NOYAU"); }
    } restaurer;
    ::setenv("NOXKRV_NOYAU", "portable", 1);
    EXPECT_EQ(ResoudreNoyau(TNoyau::Automatique), TNoyau::Portable);
    ::setenv("NOXKRV_NOYAU", "vectoriel", 1);
    EXPECT_EQ(MessageDe([] { ResoudreNoyau(TNoyau::Automatique); }),
              "Valeur inconnue de NOXKRV_NOYAU : \"vectoriel\" (valeurs admises : portable, avx512)");
    ::setenv("NOXKRV_NOYAU", "avx512", 1);
    if (NoyauDisponible(TNoyau::Avx512))
        EXPECT_EQ(ResoudreNoyau(TNoyau::Automatique), TNoyau::Avx512);
    else
        EXPECT_EQ(MessageDe([] { ResoudreNoyau(TNoyau::Automatique); }),
                  "Le noyau avx512 est demandé, mais ce processeur n'a pas les instructions AVX-512 VBMI qu'il exige");
    ::unsetenv("NOXKRV_NOYAU");
    EXPECT_EQ(ResoudreNoyau(TNoyau::Automatique), NoyauxDisponibles().back());
}

} // namespace
} // namespace noxkrv
