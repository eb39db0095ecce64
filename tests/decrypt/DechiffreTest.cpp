#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "decrypt/KRVDechiffre.hpp"
#include "encrypt/KRVChiffre.hpp"
#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Partiel.hpp"

namespace noxkrv {
namespace {

using test::DossierTemporaire;
using test::EcrireFichier;
using test::LireFichier;
using Octets = std::vector<std::uint8_t>;

std::string MessageDe(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EKRVException& e) {
        return std::string("EKRVException: ") + e.what();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

bool MemeJeu(const TKRVGrille& a, const TKRVGrille& b)
{
    return std::memcmp(a.Cases(), b.Cases(), 256) == 0 && std::memcmp(a.Echange->Table, b.Echange->Table, 256) == 0
           && std::memcmp(a.Permutations->Liste, b.Permutations->Liste, 1792) == 0;
}

// Writes cipher blocks of chosen shapes on a twin of the decoder's grid set,
// stepping the twin after each plain byte as the encoder would. A shape is
// the cells of the block as (row, column) offsets from the plain byte's cell.
class Fabrique {
public:
    explicit Fabrique(std::uint32_t graine)
    {
        test::SemerGenerateur(graine);
        grille = std::make_unique<TKRVGrille>();
    }
    void Bloc(std::uint8_t clair, std::initializer_list<std::pair<int, int>> cellules, bool complet = true)
    {
        const std::uint16_t rc = grille->Coordonnees(clair);
        const int r = rc & 0xFF, c = rc >> 8;
        for (auto [dl, dc] : cellules)
            flux.push_back(
                grille->Cellule(static_cast<std::uint8_t>((r + dl) & 15), static_cast<std::uint8_t>((c + dc) & 15)));
        if (complet) {
            clairs.push_back(clair);
            grille->Evoluer(clair);
        }
    }
    std::unique_ptr<TKRVGrille> grille;
    Octets flux, clairs;
};

// A decoder whose grid set equals the twin's at its start.
std::unique_ptr<TKRVDechiffre> DecodeurPour(std::uint32_t graine)
{
    test::SemerGenerateur(graine);
    return std::make_unique<TKRVDechiffre>();
}

class DechiffreTest : public ::testing::Test {
protected:
    // Decodes `flux` keeping what was written before a failure; returns the
    // error message, or "(no error)".
    std::string Decoder(TKRVDechiffre& moteur, const Octets& flux, Octets& clairs)
    {
        EcrireFichier(dossier / "flux.KRV", flux);
        const std::string message = MessageDe([&] {
            test::TransfererGardantPartiel(dossier / "flux.KRV", dossier / "clair",
                                           [&](FichierLecture& s, FichierEcriture& d) {
                                               moteur.DechiffrerFlux(s, d);
                                           });
        });
        clairs = LireFichier(dossier / "clair");
        return message;
    }
    DossierTemporaire dossier;
};

// Two 2-byte blocks then a 4-byte block: the passes keep 2 bytes, then the
// first 2 bytes of the long block, then decode it; also every shape the
// decoder accepts though the encoder never writes it.
TEST_F(DechiffreTest, DecodesEveryShapeTheRecognisersAccept)
{
    Fabrique f(11);
    f.Bloc(0x41, {{0, 3}, {5, 0}});                  // Croix
    f.Bloc(0x42, {{0, 1}, {0, 15}});                 // Encadre along the row
    f.Bloc(0x43, {{0, 2}, {0, 3}, {7, 0}, {8, 0}});  // DoubleCroix
    f.Bloc(0x44, {{3, 0}, {4, 0}, {0, 9}, {0, 10}}); // DoubleCroix, column pair first
    f.Bloc(0x45, {{0, 0}, {0, 15}, {0, 14}});        // Suite backwards
    f.Bloc(0x46, {{0, 0}, {1, 0}, {0, 0}});          // Suite turning back
    // One row, columns c + 3 and three times c - 1: spread 4 about c. The
    // centre is not taken across the wrap here, so the plain's column is 5.
    f.Bloc(f.grille->Cellule(3, 5), {{0, 3}, {0, 15}, {0, 15}, {0, 15}});
    f.Bloc(0x48, {{15, 0}, {14, 0}, {1, 0}, {2, 0}}); // DoubleEncadre along the column
    f.Bloc(0x49, {{0, 0}, {0, 1}, {0, 2}});           // Suite, last block: zeros behind it
    auto moteur = DecodeurPour(11);
    Octets clairs;
    EXPECT_EQ(Decoder(*moteur, f.flux, clairs), "(no error)");
    EXPECT_EQ(clairs, f.clairs);
    EXPECT_TRUE(MemeJeu(*moteur, *f.grille));
}

TEST_F(DechiffreTest, CutStreamFailsWithoutWritingTheLastBlocksByte)
{
    // A DoubleCroix cut after 3 bytes whose zero byte completes the shape:
    // the block is recognised but runs past the end of the stream.
    Fabrique f(12);
    f.Bloc(0x10, {{0, 3}, {5, 0}}); // a Croix, recognised from its own two bytes
    const std::uint16_t rc = f.grille->Coordonnees(0);
    const int r0 = rc & 0xFF, c0 = rc >> 8;
    // Plain cell in column c0, its column pair ending on the zero's cell.
    const int r = (r0 + 9) & 15;
    const std::uint8_t clair = f.grille->Cellule(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c0));
    f.Bloc(clair, {{0, 4}, {0, 5}, {6, 0}}, false);
    auto moteur = DecodeurPour(12);
    Octets clairs;
    EXPECT_EQ(Decoder(*moteur, f.flux, clairs), "Le fichier chiffré est tronqué : son dernier bloc est incomplet");
    EXPECT_EQ(clairs, Octets {0x10});

    // A lone byte can never be a whole block.
    EcrireFichier(dossier / "un.KRV", {0x77});
    auto autre = DecodeurPour(12);
    const std::string message = MessageDe([&] { autre->DechiffrerFichier(dossier / "un.KRV", dossier / "un"); });
    EXPECT_TRUE(message == "Le fichier chiffré est tronqué : son dernier bloc est incomplet"
                || message
                       == "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue")
        << message;
    EXPECT_FALSE(test::Existe(dossier / "un"));
}

TEST_F(DechiffreTest, DamagedRangeIsAPhaseErrorAndStepsNothing)
{
    Fabrique f(13);
    f.Bloc(0x20, {{0, 5}, {2, 0}});
    // Two cells of one row three apart, then two cells of no common line.
    f.Bloc(0x21, {{0, 0}, {0, 3}, {5, 7}, {9, 2}}, false);
    auto moteur = DecodeurPour(13);
    Octets clairs;
    EXPECT_EQ(Decoder(*moteur, f.flux, clairs),
              "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue");
    EXPECT_EQ(clairs, Octets {0x20});
    EXPECT_TRUE(MemeJeu(*moteur, *f.grille)) << "the failing range takes no step";
}

TEST_F(DechiffreTest, BlockErrorsAreThePlainExceptionType)
{
    TKRVDechiffre moteur;
    std::uint8_t longueur = 0;
    EXPECT_EQ(MessageDe([&] { moteur.DechiffrerBloc(TBlocChiffre(5, 0), longueur); }),
              "Longueur de la chaine à déchiffrer incorrecte");
    // Four times one cell matches no recogniser.
    EXPECT_EQ(MessageDe([&] { moteur.DechiffrerBloc(TBlocChiffre(4, 9), longueur); }),
              "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue");
}

// Encrypts then decrypts through the files, every size from 0 up to past a
// chunk of input, secure mode on either side.
struct CasAllerRetour {
    std::size_t taille;
    bool chiffreSecurise, dechiffreSecurise;
};

class AllerRetourTest : public ::testing::TestWithParam<CasAllerRetour> {};

TEST_P(AllerRetourTest, GivesThePlainFileAndTheSameFinalSetBack)
{
    const auto [taille, chiffreSecurise, dechiffreSecurise] = GetParam();
    DossierTemporaire dossier;
    Octets clair(taille);
    for (std::size_t i = 0; i < taille; ++i)
        clair[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    EcrireFichier(dossier / "clair", clair);

    test::SemerGenerateur(static_cast<std::uint32_t>(taille));
    TKRVChiffre chiffre;
    chiffre.Securise = chiffreSecurise;
    chiffre.Sauver(dossier.Chemin(), "DEBUT");
    chiffre.ChiffrerFichier(dossier / "clair", dossier / "clair.KRV");

    TKRVDechiffre dechiffre;
    dechiffre.Securise = dechiffreSecurise;
    dechiffre.Charger(dossier.Chemin(), "DEBUT");
    dechiffre.DechiffrerFichier(dossier / "clair.KRV", dossier / "retour");
    EXPECT_EQ(LireFichier(dossier / "retour"), clair);
    EXPECT_TRUE(MemeJeu(chiffre, dechiffre));
}

std::vector<CasAllerRetour> Cas()
{
    std::vector<CasAllerRetour> cas;
    for (std::size_t n = 0; n <= 40; ++n)
        cas.push_back({n, n % 3 == 1, n % 4 == 2});
    const std::size_t morceau = 256 * 1024;
    for (std::size_t n : {morceau / 3 - 1, morceau / 3, morceau / 3 + 1, morceau - 1, morceau, morceau + 1})
        cas.push_back({n, false, false});
    cas.push_back({5000, true, true});
    return cas;
}

INSTANTIATE_TEST_SUITE_P(Tailles, AllerRetourTest, ::testing::ValuesIn(Cas()), [](const auto& cas) {
    return std::to_string(cas.param.taille) + (cas.param.chiffreSecurise ? "_chiffreSecurise" : "")
           + (cas.param.dechiffreSecurise ? "_dechiffreSecurise" : "");
});

TEST(WrongSetTest, WritesWrongBytesThenEndsInThePhaseError)
{
    DossierTemporaire dossier;
    Octets clair(4000, 'a');
    EcrireFichier(dossier / "clair", clair);
    test::SemerGenerateur(21); // a pair of sets where the first wrong ranges still pass for blocks
    TKRVChiffre chiffre;
    chiffre.ChiffrerFichier(dossier / "clair", dossier / "clair.KRV");

    TKRVDechiffre autre; // another random set
    EXPECT_EQ(MessageDe([&] {
                  test::TransfererGardantPartiel(dossier / "clair.KRV", dossier / "retour",
                                                 [&](FichierLecture& s, FichierEcriture& d) {
                                                     autre.DechiffrerFlux(s, d);
                                                 });
              }),
              "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue");
    const Octets ecrits = LireFichier(dossier / "retour");
    EXPECT_GT(ecrits.size(), 0u);
    EXPECT_LT(ecrits.size(), clair.size());
    EXPECT_NE(ecrits, Octets(clair.begin(), clair.begin() + static_cast<std::ptrdiff_t>(ecrits.size())));
}

} // namespace
} // namespace noxkrv
