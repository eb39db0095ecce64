#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "encrypt/KRVChiffre.hpp"
#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

using Cases = std::array<std::uint8_t, 256>;

Cases CopieDe(const TKRVGrille& g)
{
    Cases c;
    std::copy(std::begin(g.Cases()), std::end(g.Cases()), c.begin());
    return c;
}

// The encoder's table written as plainly as it can be, drawing from the
// global generator in the order the table lists: the reference the engine
// must match draw for draw and cell for cell.
TBlocChiffre BlocAttendu(int genre, const Cases& g, std::uint8_t v)
{
    int p = 0;
    while (g[p] != v)
        ++p;
    const int r = p / 16, c = p % 16;
    auto cell = [&](int ligne, int colonne) { return g[((ligne % 16) * 16) + (colonne % 16)]; };
    switch (genre) {
    case 0: {
        const int b = 1 + Aleatoire(14), d = 1 + Aleatoire(14);
        return {cell(r, c + b), cell(r + d, c)};
    }
    case 1: {
        const int b = 1 + Aleatoire(13), d = 1 + Aleatoire(13);
        return {cell(r, c + b), cell(r, c + b + 1), cell(r + d, c), cell(r + d + 1, c)};
    }
    case 2: {
        const int s = Aleatoire(2);
        int k = Aleatoire(2);
        if (k == 0)
            k = 15;
        if (s == 1)
            return {cell(r, c + k), cell(r, c + 16 - k)};
        return {cell(r + k, c), cell(r + 16 - k, c)};
    }
    case 3: {
        const int table[4] = {1, 2, 14, 15};
        auto partenaire = [](int e) { return (e == 1 || e == 14) ? e + 1 : e - 1; };
        int P[4];
        P[0] = table[Aleatoire(4)];
        P[1] = partenaire(P[0]);
        int e;
        do
            e = table[Aleatoire(4)];
        while (e == P[0] || e == P[1]);
        P[2] = e;
        P[3] = partenaire(e);
        const int s = Aleatoire(2);
        TBlocChiffre bloc;
        for (int x : P)
            bloc.push_back(s == 1 ? cell(r, c + x) : cell(r + x, c));
        return bloc;
    }
    default: {
        const int s = Aleatoire(2);
        if (s == 1)
            return {cell(r, c), cell(r, c + 1), cell(r, c + 2)};
        return {cell(r, c), cell(r + 1, c), cell(r + 2, c)};
    }
    }
}

class BuilderTest : public ::testing::TestWithParam<int> {};

// Every builder, reached through Methodes at its kind's index, draws and
// reads exactly as the table says and leaves the grid alone.
TEST_P(BuilderTest, MatchesTheTableDrawForDraw)
{
    const int genre = GetParam();
    test::SemerGenerateur(100 + genre);
    TKRVChiffre moteur;
    TBlocChiffre bloc;
    for (std::uint32_t graine = 0; graine < 2000; ++graine) {
        const auto v = static_cast<std::uint8_t>(graine * 97 + 13);
        const Cases avant = CopieDe(moteur);
        test::SemerGenerateur(graine);
        const TBlocChiffre attendu = BlocAttendu(genre, avant, v);
        test::SemerGenerateur(graine);
        moteur.Methodes[genre](v, bloc);
        ASSERT_EQ(bloc, attendu) << "kind " << genre << " seed " << graine;
        ASSERT_EQ(CopieDe(moteur), avant) << "a builder must not step the grid";
        moteur.Evoluer(v); // move on to another grid
    }
}

INSTANTIATE_TEST_SUITE_P(Genres, BuilderTest, ::testing::Range(0, 5));

TEST(ChiffreTest, EncodingAByteDrawsTheKindFirstThenStepsTheGridWithThePlainByte)
{
    test::SemerGenerateur(7);
    TKRVChiffre moteur;
    test::SemerGenerateur(7);
    TKRVGrille jumelle; // the same random set: the same draws at construction
    TBlocChiffre bloc;
    for (std::uint32_t graine = 0; graine < 500; ++graine) {
        const auto v = static_cast<std::uint8_t>(graine * 31);
        test::SemerGenerateur(graine);
        const int genre = Aleatoire(5);
        const TBlocChiffre attendu = BlocAttendu(genre, CopieDe(jumelle), v);
        test::SemerGenerateur(graine);
        moteur.ChiffrerOctet(v, bloc);
        ASSERT_EQ(bloc, attendu) << graine;
        jumelle.Evoluer(v);
        ASSERT_EQ(CopieDe(moteur), CopieDe(jumelle)) << graine;
    }
}

// Kind, offsets and direction of each block, told from where its cells sat
// on the grid before the step.
struct Releve {
    std::map<int, int> genres;
    std::map<std::string, int> variantes;
};

void Classer(const Cases& g, std::uint8_t v, const TBlocChiffre& bloc, Releve& releve)
{
    int pos[256];
    for (int p = 0; p < 256; ++p)
        pos[g[p]] = p;
    const int r = pos[v] / 16, c = pos[v] % 16;
    auto ligne = [&](int i) { return pos[bloc[i]] / 16; };
    auto colonne = [&](int i) { return pos[bloc[i]] % 16; };
    auto ecartC = [&](int i) { return (colonne(i) - c + 16) % 16; };
    auto ecartL = [&](int i) { return (ligne(i) - r + 16) % 16; };
    std::string variante;
    int genre;
    if (bloc.size() == 3) {
        genre = 4;
        variante = ligne(1) == r ? "ligne" : "colonne";
    } else if (bloc.size() == 2 && ligne(0) == r && colonne(1) == c && ligne(1) != r) {
        genre = 0;
        variante = std::to_string(ecartC(0)) + "," + std::to_string(ecartL(1));
    } else if (bloc.size() == 2) {
        genre = 2;
        variante = ligne(0) == r && ligne(1) == r ? "ligne " + std::to_string(ecartC(0))
                                                  : "colonne " + std::to_string(ecartL(0));
    } else if (ligne(0) == r && colonne(2) == c && ligne(2) != r) {
        genre = 1;
        variante = std::to_string(ecartC(0)) + "," + std::to_string(ecartL(2));
    } else {
        genre = 3;
        const bool surLigne = ligne(2) == r;
        variante = surLigne ? "ligne" : "colonne";
        for (int i = 0; i < 4; ++i)
            variante += " " + std::to_string(surLigne ? ecartC(i) : ecartL(i));
    }
    ++releve.genres[genre];
    ++releve.variantes[std::to_string(genre) + ":" + variante];
}

// Over a long input every kind appears about one time in five, and every
// offset and direction of each kind occurs, and no other. The generator is
// seeded, so the counts are the same on every run.
TEST(ChiffreTest, ChoicesCoverEveryKindOffsetAndDirectionEvenly)
{
    test::SemerGenerateur(2024);
    TKRVChiffre moteur;
    TBlocChiffre bloc;
    Releve releve;
    const int n = 60000;
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 7 + i / 256);
        const Cases avant = CopieDe(moteur);
        moteur.ChiffrerOctet(v, bloc);
        Classer(avant, v, bloc, releve);
    }
    for (int genre = 0; genre < 5; ++genre) {
        EXPECT_GT(releve.genres[genre], n / 5 * 0.93) << genre;
        EXPECT_LT(releve.genres[genre], n / 5 * 1.07) << genre;
    }
    std::set<std::string> attendues;
    for (int b = 1; b <= 14; ++b)
        for (int d = 1; d <= 14; ++d)
            attendues.insert("0:" + std::to_string(b) + "," + std::to_string(d));
    for (int b = 1; b <= 13; ++b)
        for (int d = 1; d <= 13; ++d)
            attendues.insert("1:" + std::to_string(b) + "," + std::to_string(d));
    for (const char* sens : {"ligne ", "colonne "})
        for (const char* k : {"1", "15"})
            attendues.insert(std::string("2:") + sens + k);
    for (const char* sens : {"ligne", "colonne"}) {
        attendues.insert(std::string("4:") + sens);
        for (const char* premiers : {" 1 2", " 2 1"})
            for (const char* seconds : {" 14 15", " 15 14"}) {
                attendues.insert(std::string("3:") + sens + premiers + seconds);
                attendues.insert(std::string("3:") + sens + seconds + premiers);
            }
    }
    std::set<std::string> vues;
    for (const auto& [variante, fois] : releve.variantes)
        vues.insert(variante);
    EXPECT_EQ(vues, attendues);
    // Each variant of a kind about as often as the others: at least half its
    // share (a Croix offset pair expects about 61 of 12,000, sigma about 8).
    std::map<char, int> variantesParGenre;
    for (const std::string& v : attendues)
        ++variantesParGenre[v[0]];
    for (const auto& [variante, fois] : releve.variantes)
        EXPECT_GT(fois, releve.genres[variante[0] - '0'] / variantesParGenre[variante[0]] / 2) << variante;
}

TEST(ChiffreTest, EmptyInputGivesAnEmptyCipherAndDrawsNothing)
{
    test::DossierTemporaire dossier;
    test::EcrireFichier(dossier / "vide", {});
    TKRVChiffre moteur;
    const Cases avant = CopieDe(moteur);
    test::SemerGenerateur(5);
    moteur.ChiffrerFichier(dossier / "vide", dossier / "vide.KRV");
    const std::uint8_t suivant = Aleatoire(256);
    test::SemerGenerateur(5);
    EXPECT_EQ(suivant, Aleatoire(256)) << "no value may be drawn";
    EXPECT_TRUE(test::LireFichier(dossier / "vide.KRV").empty());
    EXPECT_EQ(CopieDe(moteur), avant);
}

// Secure mode only adds the check; the same set and the same draws give the
// same cipher file.
TEST(ChiffreTest, SameSetAndDrawsGiveTheSameCipherWhateverTheSecureMode)
{
    test::DossierTemporaire dossier;
    std::vector<std::uint8_t> clair(5000);
    for (std::size_t i = 0; i < clair.size(); ++i)
        clair[i] = static_cast<std::uint8_t>(i * i);
    test::EcrireFichier(dossier / "clair", clair);
    for (bool securise : {false, true}) {
        test::SemerGenerateur(9);
        TKRVChiffre moteur;
        moteur.Securise = securise;
        moteur.ChiffrerFichier(dossier / "clair", dossier / (securise ? "s.KRV" : "n.KRV"));
    }
    EXPECT_EQ(test::LireFichier(dossier / "s.KRV"), test::LireFichier(dossier / "n.KRV"));
}

} // namespace
} // namespace noxkrv
