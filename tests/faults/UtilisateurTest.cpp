// The run as an ordinary user lives it, with a colleague sharing folders:
// a failed run leaves every file as it was, the start set included; a file is
// replaced only where the user could write it (permission bits, owner, the
// rules of shared sticky folders for links and pipes); a key is only ever
// written to a regular file; the input is never one of the files the run
// writes; concurrent runs never leave a set mixed from two. Each case runs
// through the run procedure and through noxkrv, as `nobody` when the tests
// run as root, with the whole scene pictured before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <functional>
#include <map>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "faults/Instantane.hpp"
#include "faults/Voies.hpp"
#include "decrypt/KRVDechiffre.hpp"
#include "grid/KRVGrille.hpp"
#include "platform/ErreursFichier.hpp"
#include "random/KRVTools.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Enfant.hpp"
#include "support/Programme.hpp"
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;
using test::Bac;
using test::CommeUtilisateur;
using test::EcrireFichier;
using test::LireFichier;
using test::PeutChangerDeProprietaire;
using test::Photographier;

using test::Demande;
using test::Sens;
using test::Voie;

const std::string Ouvrir = "Impossible d'ouvrir le fichier \"";
const std::string Creer = "Impossible de créer le fichier \"";
const std::string Refuse = "\". Accès refusé.";
const std::string MemeFichier = "\". C'est le fichier à lire : il serait détruit avant d'être lu.";
const std::string PasOrdinaire =
    "\". Ce n'est pas un fichier ordinaire : il ne peut pas faire partie d'un jeu de grilles.";
const std::string Phase = "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue";

// Gives a file to someone; without root, only the permission bits change
// (the cases that need a second user are then not run).
void Donner(const std::string& nom, uid_t uid, gid_t gid, mode_t mode)
{
    if (PeutChangerDeProprietaire())
        test::Donner(nom, uid, gid, mode);
    else if (!fs::is_symlink(nom))
        fs::permissions(nom, static_cast<fs::perms>(mode));
}

void DonnerAUtilisateur(const std::string& nom, mode_t mode)
{
    Donner(nom, test::Utilisateur, test::GroupeUtilisateur, mode);
}

// The user's home, work and shared folders, and the colleague's:
//   maison/   the user's home (0700): these.odt, .bashrc
//   travail/  the user's (0755): one.txt encrypted without a grid to one.KRV
//             (DEBUT and FIN-CHIFFRE), and decrypted to rendu.TXT
//             (FIN-DECHIFFRE); every file the user's own
//   lecture/  someone else's folder the user may read only, with copies of
//             one.txt, one.KRV and the DEBUT set
//   partage/  a shared sticky folder like /tmp (1777), holding the user's
//             copies of one.txt and one.KRV
//   equipe/   the colleague's team folder (2775, group shared by both): the
//             user's mien.txt and mien.KRV (0640), the colleague's
//             rapport.TXT, rapport.KRV (0644) and DEBUT and FIN-DECHIFFRE
//             sets (0600)
struct Scene {
    Scene()
    {
        test::SemerGenerateur(11);
        for (const std::string& d : {M, T, L, P, E})
            fs::create_directory(d);
        std::vector<std::uint8_t> octets(20000);
        for (auto& o : octets)
            o = Aleatoire(256);
        EcrireFichier(T + "one.txt", octets);
        ExecuterChiffrement(Demande(T + "one.txt", T + "one.KRV"));
        ExecuterDechiffrement(Demande(T + "one.KRV", T + "rendu.TXT", T + "DEBUT.KGL"));
        EcrireFichier(M + "these.odt", {'t', 'h', 'e', 's', 'e'});
        EcrireFichier(M + ".bashrc", {'P', 'S', '1'});
        for (const char* nom : {"one.txt", "one.KRV", "DEBUT.KGL", "DEBUT.KEC", "DEBUT.KPR"})
            fs::copy_file(T + nom, L + nom);
        for (const char* nom : {"one.txt", "one.KRV"})
            fs::copy_file(T + nom, P + nom);
        fs::copy_file(T + "one.txt", E + "mien.txt");
        fs::copy_file(T + "one.KRV", E + "mien.KRV");
        fs::copy_file(T + "rendu.TXT", E + "rapport.TXT");
        fs::copy_file(T + "one.KRV", E + "rapport.KRV");
        for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
            fs::copy_file(T + "DEBUT" + ext, E + "DEBUT" + ext);
            fs::copy_file(T + "FIN-DECHIFFRE" + ext, E + "FIN-DECHIFFRE" + ext);
        }

        for (const auto& e : fs::directory_iterator(T))
            DonnerAUtilisateur(e.path(), fs::path(e.path()).extension() == ".txt" ? 0644 : 0600);
        DonnerAUtilisateur(T, 0755);
        for (const auto& e : fs::directory_iterator(M))
            DonnerAUtilisateur(e.path(), 0600);
        DonnerAUtilisateur(M, 0700);
        for (const auto& e : fs::directory_iterator(L))
            fs::permissions(e.path(), static_cast<fs::perms>(0644));
        fs::permissions(L, static_cast<fs::perms>(0555));
        for (const auto& e : fs::directory_iterator(P))
            DonnerAUtilisateur(e.path(), 0644);
        fs::permissions(P, static_cast<fs::perms>(01777));
        if (PeutChangerDeProprietaire()) {
            for (const auto& e : fs::directory_iterator(E)) {
                const std::string nom = e.path().filename().string();
                if (nom.starts_with("mien"))
                    Donner(e.path(), test::Utilisateur, test::Equipe, 0640);
                else
                    Donner(e.path(), test::Collegue, test::Equipe, nom.starts_with("rapport") ? 0644 : 0600);
            }
            Donner(E, test::Collegue, test::Equipe, 02775);
        }
    }

    // Something of the colleague's, planted in the shared folder.
    void Planter(const std::string& nom) const { Donner(nom, test::Collegue, test::GroupeCollegue, 0666); }
    void Lien(const std::string& cible, const std::string& nom) const
    {
        fs::create_symlink(cible, nom);
        Planter(nom);
    }
    void Tube(const std::string& nom, uid_t uid) const
    {
        ::mkfifo(nom.c_str(), 0666);
        Donner(nom, uid, uid == test::Collegue ? test::GroupeCollegue : test::GroupeUtilisateur, 0666);
    }

    Bac bac;
    const std::string S = bac.Chemin();
    const std::string M = S + "maison/", T = S + "travail/", L = S + "lecture/", P = S + "partage/", E = S + "equipe/";
    const std::string noxkrv = bac.Copie(NOXKRV_BINAIRE);
};

// What the run says, as the user: the error's message, or "" on success.
std::string Lancer(Voie voie, Sens sens, const DemandeExecution& d, const Scene& scene)
{
    if (voie == Voie::LigneCommande) {
        std::vector<std::string> arguments {scene.noxkrv, sens == Sens::Chiffrer ? "chiffrer" : "dechiffrer", d.Entree,
                                            "-o", d.Sortie};
        if (!d.Grille.empty())
            arguments.insert(arguments.end(), {"-g", d.Grille});
        if (d.Partiel)
            arguments.push_back("-p");
        const auto r = test::ExecuterProgramme(scene.bac.Commande(arguments), scene.T);
        if (r.code == 0)
            return "";
        EXPECT_EQ(r.code, 1) << r.erreur;
        return r.erreur.substr(0, r.erreur.empty() ? 0 : r.erreur.size() - 1); // its line, less the newline
    }
    return CommeUtilisateur([&] {
        if (::chdir(scene.T.c_str()) != 0)
            return std::string("chdir");
        try {
            sens == Sens::Chiffrer ? ExecuterChiffrement(d) : ExecuterDechiffrement(d);
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string();
    });
}

struct CasUtilisateur {
    std::string Nom;
    Sens SensDuCas;
    bool AvecCollegue; // needs files of a second user
    std::function<DemandeExecution(const Scene&)> Preparer;
    std::function<std::string(const Scene&)> Message;
};

std::vector<CasUtilisateur> CasDuChiffrement()
{
    const Sens c = Sens::Chiffrer;
    return {
        // 1. A failed run keeps the DEBUT set, the key of one.KRV.
        {"EntreeAbsenteGardeDebut", c, false,
         [](const Scene& s) { return Demande(s.T + "tpyo.txt", s.T + "tpyo.KRV"); },
         [](const Scene& s) { return Ouvrir + s.T + "tpyo.txt\". Le fichier ou le dossier est introuvable."; }},
        {"EntreeDossierGardeDebut", c, false,
         [](const Scene& s) {
             fs::create_directory(s.T + "dossier.txt");
             DonnerAUtilisateur(s.T + "dossier.txt", 0755);
             return Demande(s.T + "dossier.txt", s.T + "dossier.KRV");
         },
         [](const Scene& s) { return Ouvrir + s.T + "dossier.txt\". C'est un dossier."; }},
        {"EntreeIlisibleGardeDebut", c, false,
         [](const Scene& s) {
             EcrireFichier(s.T + "secret.txt", {1, 2, 3});
             DonnerAUtilisateur(s.T + "secret.txt", 0);
             return Demande(s.T + "secret.txt", s.T + "secret.KRV");
         },
         [](const Scene& s) { return Ouvrir + s.T + "secret.txt" + Refuse; }},
        {"SortieDansUnDossierProtegeGardeDebut", c, false,
         [](const Scene& s) { return Demande(s.T + "one.txt", s.L + "one2.KRV"); },
         [](const Scene& s) { return Creer + s.L + "one2.KRV" + Refuse; }},
        {"SortieQuiEstLEntreeGardeDebut", c, false,
         [](const Scene& s) { return Demande(s.T + "one.KRV", s.T + "one.KRV"); },
         [](const Scene& s) { return Creer + s.T + "one.KRV" + MemeFichier; }},
        // 2. The final set is checked before the output is replaced.
        {"JeuFinalDansUnDossierProtege", c, false,
         [](const Scene& s) { return Demande(s.L + "one.txt", s.T + "one.KRV", s.L + "DEBUT.KGL"); },
         [](const Scene& s) { return Creer + s.L + "FIN-CHIFFRE.KGL" + Refuse; }},
        // 3. Write-protected files.
        {"SortieProtegee", c, false,
         [](const Scene& s) {
             fs::copy_file(s.T + "one.KRV", s.T + "protege.KRV");
             DonnerAUtilisateur(s.T + "protege.KRV", 0444);
             return Demande(s.T + "one.txt", s.T + "protege.KRV", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.T + "protege.KRV" + Refuse; }},
        {"JeuDeDepartProtege", c, false,
         [](const Scene& s) {
             DonnerAUtilisateur(s.T + "DEBUT.KEC", 0444);
             return Demande(s.T + "one.txt", s.T + "deux.KRV");
         },
         [](const Scene& s) { return Creer + s.T + "DEBUT.KEC" + Refuse; }},
        {"JeuFinalProtege", c, false,
         [](const Scene& s) {
             DonnerAUtilisateur(s.T + "FIN-CHIFFRE.KPR", 0444);
             return Demande(s.T + "one.txt", s.T + "deux.KRV", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.T + "FIN-CHIFFRE.KPR" + Refuse; }},
        // 4. The colleague's files in the team folder.
        {"JeuDeDepartDUnCollegue", c, true, [](const Scene& s) { return Demande(s.E + "mien.txt", s.E + "mien.KRV"); },
         [](const Scene& s) { return Creer + s.E + "DEBUT.KGL" + Refuse; }},
        {"SortieDUnCollegue", c, true,
         [](const Scene& s) { return Demande(s.E + "mien.txt", s.E + "rapport.KRV", s.T + "DEBUT.KGL"); },
         [](const Scene& s) { return Creer + s.E + "rapport.KRV" + Refuse; }},
        // 5. The colleague's links in the shared folder.
        {"LienEtrangerEnSortie", c, true,
         [](const Scene& s) {
             s.Lien(s.M + "these.odt", s.P + "these.KRV");
             return Demande(s.P + "one.txt", s.P + "these.KRV", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "these.KRV" + Refuse; }},
        {"LienEtrangerEnCle", c, true,
         [](const Scene& s) {
             s.Lien(s.M + ".bashrc", s.P + "DEBUT.KGL");
             return Demande(s.P + "one.txt", s.P + "one2.KRV");
         },
         [](const Scene& s) { return Creer + s.P + "DEBUT.KGL" + Refuse; }},
        {"LienEtrangerVersDevNullEnCle", c, true,
         [](const Scene& s) {
             s.Lien("/dev/null", s.P + "FIN-CHIFFRE.KGL");
             return Demande(s.P + "one.txt", s.P + "one2.KRV", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "FIN-CHIFFRE.KGL" + Refuse; }},
        // The colleague's file that anyone may write, in the shared folder:
        // the kernel's rule for such files (protected_regular) refuses it.
        {"FichierEtrangerOuvertATousEnSortie", c, true,
         [](const Scene& s) {
             EcrireFichier(s.P + "commun.KRV", {1, 2, 3});
             Donner(s.P + "commun.KRV", test::Collegue, test::Equipe, 0666);
             return Demande(s.P + "one.txt", s.P + "commun.KRV", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "commun.KRV" + Refuse; }},
        // 6. Pipes at a key's name, planted or the user's own; a planted
        // pipe as the output.
        {"TubesEtrangersEnCles", c, true,
         [](const Scene& s) {
             for (const char* ext : {".KGL", ".KEC", ".KPR"})
                 s.Tube(s.P + "DEBUT" + ext, test::Collegue);
             return Demande(s.P + "one.txt", s.P + "one2.KRV");
         },
         [](const Scene& s) { return Creer + s.P + "DEBUT.KGL" + PasOrdinaire; }},
        {"TubeEnCle", c, false,
         [](const Scene& s) {
             fs::remove(s.T + "FIN-CHIFFRE.KGL");
             s.Tube(s.T + "FIN-CHIFFRE.KGL", test::Utilisateur);
             return Demande(s.T + "one.txt", s.T + "deux.KRV", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.T + "FIN-CHIFFRE.KGL" + PasOrdinaire; }},
        {"TubeEtrangerEnSortie", c, true,
         [](const Scene& s) {
             s.Tube(s.P + "one2.KRV", test::Collegue);
             return Demande(s.P + "one.txt", s.P + "one2.KRV", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "one2.KRV" + Refuse; }},
        // 7. An input that the run would replace.
        {"EntreeQuiEstUnFichierDuJeuDeDepart", c, false,
         [](const Scene& s) { return Demande(s.T + "DEBUT.KPR", s.T + "DEBUT.KRV"); },
         [](const Scene& s) { return Creer + s.T + "DEBUT.KPR" + MemeFichier; }},
        {"EntreeQuiEstUnFichierDuJeuFinal", c, false,
         [](const Scene& s) { return Demande(s.T + "FIN-CHIFFRE.KEC", s.T + "x.KRV", s.T + "DEBUT.KGL"); },
         [](const Scene& s) { return Creer + s.T + "FIN-CHIFFRE.KEC" + MemeFichier; }},
    };
}

std::vector<CasUtilisateur> CasDuDechiffrement()
{
    const Sens d = Sens::Dechiffrer;
    return {
        // 1. A failed decryption keeps the output and the final set.
        {"MauvaisJeuGardeSortieEtJeuFinal", d, false,
         [](const Scene& s) { return Demande(s.T + "one.KRV", s.T + "rendu.TXT", s.T + "FIN-CHIFFRE.KGL"); },
         [](const Scene&) { return Phase; }},
        // 2. The final set is checked before the output is replaced.
        {"JeuFinalDansUnDossierProtege", d, false,
         [](const Scene& s) {
             EcrireFichier(s.T + "precieux.TXT", {'p', 'r', 'e', 'c', 'i', 'e', 'u', 'x'});
             DonnerAUtilisateur(s.T + "precieux.TXT", 0644);
             return Demande(s.L + "one.KRV", s.T + "precieux.TXT", s.L + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.L + "FIN-DECHIFFRE.KGL" + Refuse; }},
        // 3. Write-protected files.
        {"SortieProtegee", d, false,
         [](const Scene& s) {
             DonnerAUtilisateur(s.T + "rendu.TXT", 0444);
             return Demande(s.T + "one.KRV", s.T + "rendu.TXT", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.T + "rendu.TXT" + Refuse; }},
        {"JeuFinalProtege", d, false,
         [](const Scene& s) {
             DonnerAUtilisateur(s.T + "FIN-DECHIFFRE.KEC", 0444);
             return Demande(s.T + "one.KRV", s.T + "rendu2.TXT", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.T + "FIN-DECHIFFRE.KEC" + Refuse; }},
        // 4. The colleague's files in the team folder.
        {"SortieDUnCollegue", d, true,
         [](const Scene& s) { return Demande(s.T + "one.KRV", s.E + "rapport.TXT", s.T + "DEBUT.KGL"); },
         [](const Scene& s) { return Creer + s.E + "rapport.TXT" + Refuse; }},
        {"JeuFinalDUnCollegue", d, true,
         [](const Scene& s) { return Demande(s.E + "mien.KRV", s.T + "mien.TXT", s.T + "DEBUT.KGL"); },
         [](const Scene& s) { return Creer + s.E + "FIN-DECHIFFRE.KGL" + Refuse; }},
        // 5. The colleague's links in the shared folder.
        {"LienEtrangerEnSortie", d, true,
         [](const Scene& s) {
             s.Lien(s.M + "these.odt", s.P + "these.TXT");
             return Demande(s.T + "one.KRV", s.P + "these.TXT", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "these.TXT" + Refuse; }},
        {"LienEtrangerEnCle", d, true,
         [](const Scene& s) {
             s.Lien(s.M + ".bashrc", s.P + "FIN-DECHIFFRE.KGL");
             return Demande(s.P + "one.KRV", s.T + "x.TXT", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "FIN-DECHIFFRE.KGL" + Refuse; }},
        // 6. Pipes.
        {"TubeEtrangerEnCle", d, true,
         [](const Scene& s) {
             s.Tube(s.P + "FIN-DECHIFFRE.KPR", test::Collegue);
             return Demande(s.P + "one.KRV", s.T + "x.TXT", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "FIN-DECHIFFRE.KPR" + PasOrdinaire; }},
        {"TubeEtrangerEnSortie", d, true,
         [](const Scene& s) {
             s.Tube(s.P + "x.TXT", test::Collegue);
             return Demande(s.T + "one.KRV", s.P + "x.TXT", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) { return Creer + s.P + "x.TXT" + Refuse; }},
        // A link to nothing is not written through: the file would appear
        // wherever the link points.
        {"LienSansCibleEnSortie", d, false,
         [](const Scene& s) {
             fs::create_symlink(s.M + "nouveau.odt", s.T + "perdu.TXT");
             DonnerAUtilisateur(s.T + "perdu.TXT", 0);
             return Demande(s.T + "one.KRV", s.T + "perdu.TXT", s.T + "DEBUT.KGL");
         },
         [](const Scene& s) {
             return Creer + s.T
                    + "perdu.TXT\". C'est un lien symbolique vers un fichier qui n'existe pas : il ne sera pas suivi.";
         }},
        // 7. An input that the run would replace.
        {"EntreeQuiEstUnFichierDuJeuFinal", d, false,
         [](const Scene& s) { return Demande(s.T + "FIN-DECHIFFRE.KGL", s.T + "x.TXT", s.T + "DEBUT.KGL"); },
         [](const Scene& s) { return Creer + s.T + "FIN-DECHIFFRE.KGL" + MemeFichier; }},
    };
}

void PrintTo(const CasUtilisateur& cas, std::ostream* flux)
{
    *flux << cas.Nom;
}

class UtilisateurTest : public ::testing::TestWithParam<std::tuple<CasUtilisateur, Voie>> {};

TEST_P(UtilisateurTest, EndsWithItsErrorAndLeavesEveryFileAsItWas)
{
    const auto& [cas, voie] = GetParam();
    if (cas.AvecCollegue && !PeutChangerDeProprietaire())
        GTEST_SKIP() << "only root can make a second user's files";
    Scene scene;
    const DemandeExecution demande = cas.Preparer(scene);
    const auto avant = Photographier(scene.S);

    EXPECT_EQ(Lancer(voie, cas.SensDuCas, demande, scene), cas.Message(scene));
    EXPECT_EQ(Photographier(scene.S), avant);
}

std::vector<std::tuple<CasUtilisateur, Voie>> CasEtVoies()
{
    std::vector<std::tuple<CasUtilisateur, Voie>> tous;
    for (const auto& liste : {CasDuChiffrement(), CasDuDechiffrement()})
        for (const CasUtilisateur& cas : liste)
            for (Voie voie : {Voie::Procedure, Voie::LigneCommande})
                tous.emplace_back(cas, voie);
    return tous;
}

std::string NomDuCas(const ::testing::TestParamInfo<std::tuple<CasUtilisateur, Voie>>& p)
{
    const CasUtilisateur& cas = std::get<0>(p.param);
    return std::string(cas.SensDuCas == Sens::Chiffrer ? "Chiffrer" : "Dechiffrer") + cas.Nom
           + (std::get<1>(p.param) == Voie::Procedure ? "_Procedure" : "_LigneCommande");
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, UtilisateurTest, ::testing::ValuesIn(CasEtVoies()), NomDuCas);

std::string Voies(const ::testing::TestParamInfo<Voie>& p)
{
    return p.param == Voie::Procedure ? "Procedure" : "LigneCommande";
}

// What a successful run does to files it replaces and creates.
class RemplacementTest : public ::testing::TestWithParam<Voie> {};

TEST_P(RemplacementTest, AReplacedFileKeepsItsModeAndGroupAndANewKeyIsTheUsersAlone)
{
    if (!PeutChangerDeProprietaire())
        GTEST_SKIP() << "only root can give a file the team's group";
    Scene scene;
    // In the user's own folder a new file would get the user's own group.
    fs::copy_file(scene.T + "one.KRV", scene.T + "equipe.KRV");
    Donner(scene.T + "equipe.KRV", test::Utilisateur, test::Equipe, 0640);
    for (const char* ext : {".KGL", ".KEC", ".KPR"})
        fs::remove(scene.T + "FIN-CHIFFRE" + ext);
    const auto avant = LireFichier(scene.T + "equipe.KRV");
    ASSERT_EQ(Lancer(GetParam(), Sens::Chiffrer,
                     Demande(scene.T + "one.txt", scene.T + "equipe.KRV", scene.T + "DEBUT.KGL"), scene),
              "");
    EXPECT_NE(LireFichier(scene.T + "equipe.KRV"), avant);
    struct stat etat {};
    ASSERT_EQ(::stat((scene.T + "equipe.KRV").c_str(), &etat), 0);
    EXPECT_EQ(etat.st_uid, test::Utilisateur);
    EXPECT_EQ(etat.st_gid, test::Equipe);
    EXPECT_EQ(etat.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((scene.T + "FIN-CHIFFRE.KGL").c_str(), &etat), 0);
    EXPECT_EQ(etat.st_uid, test::Utilisateur);
    EXPECT_EQ(etat.st_mode & 07777, 0600u);
}

// The user's own link is followed: the file it points to is replaced, the
// link stays a link.
TEST_P(RemplacementTest, TheUsersOwnLinkInTheSharedFolderIsFollowed)
{
    Scene scene;
    fs::create_symlink(scene.T + "rendu.TXT", scene.P + "lien.TXT");
    DonnerAUtilisateur(scene.P + "lien.TXT", 0);
    DonnerAUtilisateur(scene.T + "rendu.TXT", 0640);
    EcrireFichier(scene.T + "rendu.TXT", {'v', 'i', 'e', 'u', 'x'});
    ASSERT_EQ(Lancer(GetParam(), Sens::Dechiffrer,
                     Demande(scene.T + "one.KRV", scene.P + "lien.TXT", scene.T + "DEBUT.KGL"), scene),
              "");
    EXPECT_TRUE(fs::is_symlink(scene.P + "lien.TXT"));
    EXPECT_EQ(LireFichier(scene.T + "rendu.TXT"), LireFichier(scene.T + "one.txt"));
    EXPECT_EQ(fs::status(scene.T + "rendu.TXT").permissions(), static_cast<fs::perms>(0640));
}

// A file the user owns in a group the user has left: the replacement
// cannot keep that group and gets the user's own, which must not receive the
// rights the file granted to the other group (nor its set-group bit).
TEST_P(RemplacementTest, AFileInAGroupTheUserIsNotInGivesItsGroupsRightsToNoOtherGroup)
{
    if (!PeutChangerDeProprietaire())
        GTEST_SKIP() << "only root can give a file a group its owner is not in";
    Scene scene;
    fs::copy_file(scene.T + "one.KRV", scene.T + "ancien.KRV");
    Donner(scene.T + "ancien.KRV", test::Utilisateur, test::GroupeCollegue, 02664);
    ASSERT_EQ(Lancer(GetParam(), Sens::Chiffrer,
                     Demande(scene.T + "one.txt", scene.T + "ancien.KRV", scene.T + "DEBUT.KGL"), scene),
              "");
    struct stat etat {};
    ASSERT_EQ(::stat((scene.T + "ancien.KRV").c_str(), &etat), 0);
    EXPECT_EQ(etat.st_uid, test::Utilisateur);
    EXPECT_EQ(etat.st_gid, test::GroupeUtilisateur);
    EXPECT_EQ(etat.st_mode & 07777, 0644u);
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, RemplacementTest, ::testing::Values(Voie::Procedure, Voie::LigneCommande),
                         Voies);

// The user's own pipe as the output waits for its reader, as the shell's ">"
// makes it wait, and receives the whole cipher stream.
TEST(TubeTest, TheUsersOwnPipeAsTheOutputWaitsForItsReader)
{
    Scene scene;
    const std::string tube = scene.T + "tube.KRV";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    DonnerAUtilisateur(tube, 0600);
    const pid_t pid = test::LancerProgramme(
        scene.bac.Commande({scene.noxkrv, "chiffrer", "one.txt", "-o", tube, "-g", "DEBUT.KGL"}), scene.T);
    // Still there a moment later: it waits for a reader.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int etat = 0;
    EXPECT_EQ(::waitpid(pid, &etat, WNOHANG), 0);
    // The reader, ended after a while should the writer never come.
    const auto lu = test::ExecuterProgramme({"/usr/bin/timeout", "30", "/bin/cat", tube}, scene.T);
    ASSERT_EQ(::waitpid(pid, &etat, 0), pid);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat;
    EXPECT_GE(lu.sortie.size(), 2 * LireFichier(scene.T + "one.txt").size()); // 2 to 4 bytes per plain byte
    EXPECT_TRUE(fs::is_fifo(tube));
}

// Asked to keep a partial output, a cancelled encryption keeps it with the
// start set that decrypts it, and no final set.
TEST(PartielTest, ACancelledRunKeepsItsPartialOutputAndTheStartSetThatDecryptsIt)
{
    Scene scene;
    for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
        fs::remove(scene.T + "DEBUT" + ext);
        fs::remove(scene.T + "FIN-CHIFFRE" + ext);
    }
    // Long enough to be read in several pieces, each reported.
    std::vector<std::uint8_t> long_(700 * 1024);
    for (std::size_t i = 0; i < long_.size(); ++i)
        long_[i] = static_cast<std::uint8_t>(i % 251);
    EcrireFichier(scene.T + "long.txt", long_);
    DonnerAUtilisateur(scene.T + "long.txt", 0644);
    const std::string message = CommeUtilisateur([&] {
        DemandeExecution d = Demande(scene.T + "long.txt", scene.T + "partiel.KRV");
        d.Partiel = true;
        int appels = 0;
        d.SurProgression = [&](std::uint64_t, std::uint64_t) {
            if (++appels == 2)
                throw EOperationAnnulee();
        };
        try {
            ExecuterChiffrement(d);
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string();
    });
    EXPECT_EQ(message, "Opération annulée");
    EXPECT_FALSE(test::Existe(scene.T + "FIN-CHIFFRE.KGL"));
    ASSERT_TRUE(test::Existe(scene.T + "DEBUT.KGL"));
    ExecuterDechiffrement(Demande(scene.T + "partiel.KRV", scene.T + "partiel.txt", scene.T + "DEBUT.KGL"));
    const auto partiel = LireFichier(scene.T + "partiel.txt");
    const auto& tout = long_;
    ASSERT_FALSE(partiel.empty());
    ASSERT_LT(partiel.size(), tout.size());
    EXPECT_TRUE(std::equal(partiel.begin(), partiel.end(), tout.begin()));
}

// 8. Four runs at once into one folder, again and again: the sets left on
// disk always come from one run, the last to commit them.
class ConcurrenceTest : public ::testing::TestWithParam<std::tuple<Sens, Voie>> {
protected:
    static constexpr int Tours = 10, Runs = 4;
    const std::vector<std::string> Extensions {".KGL", ".KEC", ".KPR"};

    void SetUp() override
    {
        EcrireFichier(scene.T + "petit.txt", std::vector<std::uint8_t>(2000, 'p'));
        DonnerAUtilisateur(scene.T + "petit.txt", 0644);
    }

    std::string Nom(const char* debut, int run, const char* fin) const
    {
        std::string nom = scene.T;
        nom += debut;
        nom += std::to_string(run);
        return nom + fin;
    }

    std::vector<std::uint8_t> Jeu(const std::string& nom) const
    {
        std::vector<std::uint8_t> octets;
        for (const std::string& ext : Extensions) {
            const auto fichier = LireFichier(scene.T + nom + ext);
            octets.insert(octets.end(), fichier.begin(), fichier.end());
        }
        return octets;
    }

    // Starts the four runs and waits for them all.
    void Lancer(const std::vector<DemandeExecution>& demandes)
    {
        const auto [sens, voie] = GetParam();
        std::vector<pid_t> pids;
        for (const DemandeExecution& d : demandes) {
            if (voie == Voie::LigneCommande) {
                std::vector<std::string> arguments {scene.noxkrv, sens == Sens::Chiffrer ? "chiffrer" : "dechiffrer",
                                                    d.Entree, "-o", d.Sortie};
                if (!d.Grille.empty())
                    arguments.insert(arguments.end(), {"-g", d.Grille});
                pids.push_back(test::LancerProgramme(scene.bac.Commande(arguments), scene.T));
            } else {
                pids.push_back(test::DemarrerCommeUtilisateur([&d, sens = sens] {
                    // A forked child starts from its parent's generator: each
                    // draws its own sets, as separate programs would.
                    test::SemerGenerateur(static_cast<std::uint32_t>(::getpid()));
                    sens == Sens::Chiffrer ? ExecuterChiffrement(d) : ExecuterDechiffrement(d);
                    return 0;
                }));
            }
        }
        for (pid_t pid : pids) {
            int etat = 0;
            ASSERT_EQ(::waitpid(pid, &etat, 0), pid);
            ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat;
        }
    }

    Scene scene;
};

TEST_P(ConcurrenceTest, ConcurrentRunsNeverLeaveASetMixedFromTwo)
{
    std::vector<DemandeExecution> demandes;
    std::vector<std::vector<std::uint8_t>> finaux; // for decryption: the final set each run must end on
    if (std::get<0>(GetParam()) == Sens::Chiffrer) {
        for (int i = 0; i < Runs; ++i)
            demandes.push_back(Demande(scene.T + "petit.txt", Nom("c", i, ".KRV")));
    } else {
        for (int i = 0; i < Runs; ++i) {
            TKRVGrille jeu;
            jeu.Sauver(scene.T, "jeu" + std::to_string(i));
            ExecuterChiffrement(Demande(scene.T + "petit.txt", Nom("c", i, ".KRV"), Nom("jeu", i, ".KGL")));
            finaux.push_back(Jeu("FIN-CHIFFRE"));
            for (const char* nom : {"c", "jeu"})
                for (const std::string& ext : std::vector<std::string> {".KRV", ".KGL", ".KEC", ".KPR"})
                    if (test::Existe(Nom(nom, i, ext.c_str())))
                        DonnerAUtilisateur(Nom(nom, i, ext.c_str()), 0644);
            demandes.push_back(Demande(Nom("c", i, ".KRV"), Nom("r", i, ".TXT"), Nom("jeu", i, ".KGL")));
        }
    }
    for (const std::string& ext : Extensions)
        if (test::Existe(scene.T + "FIN-CHIFFRE" + ext))
            DonnerAUtilisateur(scene.T + "FIN-CHIFFRE" + ext, 0600);

    if (test::Existe(scene.T + "FIN-DECHIFFRE.KGL"))
        finaux.push_back(Jeu("FIN-DECHIFFRE")); // the scene's own, kept by the first round
    for (int tour = 0; tour < Tours; ++tour) {
        ASSERT_NO_FATAL_FAILURE(Lancer(demandes));
        if (std::get<0>(GetParam()) == Sens::Dechiffrer) {
            // FIN-DECHIFFRE is the whole final set of one of the four runs.
            const auto fin = Jeu("FIN-DECHIFFRE");
            EXPECT_NE(std::find(finaux.begin(), finaux.end() - 1, fin), finaux.end() - 1) << "tour " << tour;
            continue;
        }
        // The DEBUT set decrypts one of the four cipher files, and that
        // decryption ends on the FIN-CHIFFRE set left beside it.
        int decryptes = 0;
        for (int i = 0; i < Runs; ++i) {
            const std::string rendu = scene.S + "rendu" + std::to_string(i);
            try {
                ExecuterDechiffrement(Demande(Nom("c", i, ".KRV"), rendu, scene.T + "DEBUT.KGL"));
            } catch (const Exception&) {
                continue;
            }
            if (LireFichier(rendu) != LireFichier(scene.T + "petit.txt"))
                continue;
            ++decryptes;
            EXPECT_EQ(Jeu("FIN-DECHIFFRE"), Jeu("FIN-CHIFFRE")) << "tour " << tour;
        }
        EXPECT_GE(decryptes, 1) << "tour " << tour;
    }
    // Every file went to its own name or, replaced, to a numbered one, each
    // numbered set whole and from one run; no temporary is left.
    for (const auto& e : fs::directory_iterator(scene.T)) {
        const std::string nom = e.path().filename().string();
        EXPECT_EQ(nom.find(' '), std::string::npos) << e.path();
        EXPECT_FALSE(nom.ends_with(".tmp")) << e.path();
        if (nom.find('~') == std::string::npos || !nom.ends_with(".KGL"))
            continue;
        const std::string jeu = nom.substr(0, nom.size() - 4);
        EXPECT_EQ(Jeu(jeu).size(), 256u + 256u + 1792u) << jeu;
        if (std::get<0>(GetParam()) == Sens::Dechiffrer && jeu.starts_with("FIN-DECHIFFRE")) {
            EXPECT_NE(std::find(finaux.begin(), finaux.end(), Jeu(jeu)), finaux.end()) << jeu;
        }
    }
}

std::string NomConcurrence(const ::testing::TestParamInfo<std::tuple<Sens, Voie>>& p)
{
    return std::string(std::get<0>(p.param) == Sens::Chiffrer ? "Chiffrer" : "Dechiffrer")
           + (std::get<1>(p.param) == Voie::Procedure ? "_Procedure" : "_LigneCommande");
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, ConcurrenceTest,
                         ::testing::Combine(::testing::Values(Sens::Chiffrer, Sens::Dechiffrer),
                                            ::testing::Values(Voie::Procedure, Voie::LigneCommande)),
                         NomConcurrence);

// What a run does to the files and sets it replaces, as the user lives it:
// a second encryption in the same folder, a decryption over the user's own
// text, a chained run; the keys a run writes in someone else's folders; the
// colleague's pipe, links and locks. Each case through the run procedure and
// through noxkrv, with what the run says on success (the names kept).
struct Issue {
    std::string Message; // the error's message, "" on success
    std::string Notes;   // on success, what the run said beside, one per line
};

Issue LancerAvecNotes(Voie voie, Sens sens, const DemandeExecution& d, const Scene& scene)
{
    if (voie == Voie::LigneCommande) {
        std::vector<std::string> arguments {scene.noxkrv, sens == Sens::Chiffrer ? "chiffrer" : "dechiffrer", d.Entree,
                                            "-o", d.Sortie};
        if (!d.Grille.empty())
            arguments.insert(arguments.end(), {"-g", d.Grille});
        if (!d.DossierCles.empty())
            arguments.insert(arguments.end(), {"-k", d.DossierCles});
        if (!d.SauvegarderSortie)
            arguments.push_back("--ecraser");
        if (d.Partiel)
            arguments.push_back("-p");
        const auto r = test::ExecuterProgramme(scene.bac.Commande(arguments), scene.T);
        std::string texte = r.erreur.substr(0, r.erreur.empty() ? 0 : r.erreur.size() - 1);
        if (r.code != 0)
            return {texte, ""};
        const auto fin = texte.rfind('\n');
        EXPECT_TRUE(texte.substr(fin == std::string::npos ? 0 : fin + 1).starts_with("Terminé en")) << texte;
        return {"", fin == std::string::npos ? "" : texte.substr(0, fin)};
    }
    const std::string texte = CommeUtilisateur([&] {
        if (::chdir(scene.T.c_str()) != 0)
            return std::string("Echdir");
        DemandeExecution demande = d;
        std::string notes;
        demande.SurNote = [&](const std::string& note) { notes += (notes.empty() ? "" : "\n") + note; };
        try {
            sens == Sens::Chiffrer ? ExecuterChiffrement(demande) : ExecuterDechiffrement(demande);
        } catch (const Exception& e) {
            return "E" + notes + (notes.empty() ? "" : "\n") + e.what(); // as noxkrv prints them
        }
        return "S" + notes;
    });
    if (texte.starts_with("E"))
        return {texte.substr(1), ""};
    return {"", texte.substr(1)};
}

std::vector<std::uint8_t> JeuDe(const std::string& jeu)
{
    std::vector<std::uint8_t> octets;
    for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
        const auto fichier = test::Existe(jeu + ext) ? LireFichier(jeu + ext) : std::vector<std::uint8_t> {};
        octets.insert(octets.end(), fichier.begin(), fichier.end());
    }
    return octets;
}

std::string Garde(const std::string& quoi, const std::string& nom, const std::string& sous)
{
    return "L'ancien " + quoi + " \"" + nom + "\" est gardé sous le nom \"" + sous + "\".";
}

struct CasRemplacement {
    std::string Nom;
    Sens SensDuCas;
    bool AvecCollegue;
    std::function<DemandeExecution(Scene&)> Preparer;
    std::string Message;                            // "" for success; else the error's start
    std::function<std::string(const Scene&)> Notes; // on success
    std::function<void(const Scene&, const std::map<std::string, std::vector<std::uint8_t>>&)> Verifier;
};

// The bytes of the scene's sets and files before the run, by name.
std::map<std::string, std::vector<std::uint8_t>> Avant(const Scene& s)
{
    std::map<std::string, std::vector<std::uint8_t>> avant;
    for (const char* jeu : {"DEBUT", "FIN-CHIFFRE", "FIN-DECHIFFRE"})
        avant[jeu] = JeuDe(s.T + jeu);
    for (const char* nom : {"one.KRV", "rendu.TXT", "one.txt"})
        avant[nom] = LireFichier(s.T + nom);
    return avant;
}

std::vector<CasRemplacement> CasDeRemplacement()
{
    const Sens c = Sens::Chiffrer, d = Sens::Dechiffrer;
    using Octets = std::vector<std::uint8_t>;
    using Photo = std::map<std::string, Octets>;
    return {
        // 1. A second encryption in the folder keeps the first file's key,
        // still loadable by its grid file, and its chain set.
        {"DeuxiemeChiffrementGardeDebut", c, false,
         [](Scene& s) {
             EcrireFichier(s.T + "photo.jpg", {'j', 'p', 'g'});
             DonnerAUtilisateur(s.T + "photo.jpg", 0644);
             return Demande(s.T + "photo.jpg", s.T + "photo.KRV");
         },
         "",
         [](const Scene&) {
             return Garde("jeu", "DEBUT", "DEBUT.~1~") + "\n" + Garde("jeu", "FIN-CHIFFRE", "FIN-CHIFFRE.~1~");
         },
         [](const Scene& s, const Photo& avant) {
             EXPECT_EQ(JeuDe(s.T + "DEBUT.~1~"), avant.at("DEBUT"));
             EXPECT_EQ(JeuDe(s.T + "FIN-CHIFFRE.~1~"), avant.at("FIN-CHIFFRE"));
             ExecuterDechiffrement(Demande(s.T + "one.KRV", s.S + "retour", s.T + "DEBUT.~1~.KGL"));
             EXPECT_EQ(LireFichier(s.S + "retour"), avant.at("one.txt"));
         }},
        // The output: rapport.pdf then rapport.odt both propose rapport.KRV.
        // (The same file from the same set ends on the same final set, which
        // is simply replaced.)
        {"SortieRemplaceeGardee", c, false,
         [](Scene& s) { return Demande(s.T + "one.txt", s.T + "one.KRV", s.T + "DEBUT.KGL"); }, "",
         [](const Scene&) { return Garde("fichier", "one.KRV", "one.~1~.KRV"); },
         [](const Scene& s, const Photo& avant) { EXPECT_EQ(LireFichier(s.T + "one.~1~.KRV"), avant.at("one.KRV")); }},
        // N is one more than the highest number already there.
        {"NumeroSuivantLePlusHaut", c, false,
         [](Scene& s) {
             EcrireFichier(s.T + "one.~4~.KRV", {'4'});
             EcrireFichier(s.T + "DEBUT.~2~.KEC", {'2'});
             for (const char* nom : {"one.~4~.KRV", "DEBUT.~2~.KEC"})
                 DonnerAUtilisateur(s.T + nom, 0600);
             return Demande(s.T + "one.txt", s.T + "one.KRV");
         },
         "",
         [](const Scene&) {
             return Garde("jeu", "DEBUT", "DEBUT.~3~") + "\n" + Garde("jeu", "FIN-CHIFFRE", "FIN-CHIFFRE.~1~") + "\n"
                    + Garde("fichier", "one.KRV", "one.~5~.KRV");
         },
         [](const Scene& s, const Photo& avant) {
             EXPECT_EQ(JeuDe(s.T + "DEBUT.~3~"), avant.at("DEBUT"));
             EXPECT_EQ(LireFichier(s.T + "one.~5~.KRV"), avant.at("one.KRV"));
         }},
        // Decrypting over an unrelated text of the user's keeps it.
        {"DechiffrementGardeLeTexte", d, false,
         [](Scene& s) {
             EcrireFichier(s.T + "rendu.TXT", {'m', 'e', 's', ' ', 'n', 'o', 't', 'e', 's'});
             return Demande(s.T + "one.KRV", s.T + "rendu.TXT", s.T + "DEBUT.KGL");
         },
         "", [](const Scene&) { return Garde("fichier", "rendu.TXT", "rendu.~1~.TXT"); },
         [](const Scene& s, const Photo&) {
             EXPECT_EQ(LireFichier(s.T + "rendu.~1~.TXT"), (Octets {'m', 'e', 's', ' ', 'n', 'o', 't', 'e', 's'}));
         }},
        // Identical files and sets are simply left: no copy of a copy.
        {"IdentiquesSimplementRemplaces", d, false,
         [](Scene& s) { return Demande(s.T + "one.KRV", s.T + "rendu.TXT", s.T + "DEBUT.KGL"); }, "",
         [](const Scene&) { return ""; },
         [](const Scene& s, const Photo& avant) {
             EXPECT_FALSE(test::Existe(s.T + "rendu.~1~.TXT"));
             EXPECT_FALSE(test::Existe(s.T + "FIN-DECHIFFRE.~1~.KGL"));
             EXPECT_EQ(JeuDe(s.T + "FIN-DECHIFFRE"), avant.at("FIN-DECHIFFRE"));
         }},
        // A short file encrypted in a chain, keys in a -k folder: its final
        // set has the .KEC and .KPR of the set it replaces, which is kept
        // whole all the same, under one number, and opens what it opened.
        {"EnChaineCourtGardeLeJeuEntier", c, false,
         [](Scene& s) {
             EcrireFichier(s.T + "petit.txt", Octets(150, 'p'));
             DonnerAUtilisateur(s.T + "petit.txt", 0644);
             fs::create_directory(s.T + "K");
             for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
                 fs::copy_file(s.T + "FIN-CHIFFRE" + ext, s.T + "K/FIN-CHIFFRE" + ext);
                 DonnerAUtilisateur(s.T + "K/FIN-CHIFFRE" + ext, 0600);
             }
             DonnerAUtilisateur(s.T + "K", 0700);
             DemandeExecution demande = Demande(s.T + "petit.txt", s.T + "petit.KRV", s.T + "K/FIN-CHIFFRE.KGL");
             demande.DossierCles = s.T + "K";
             return demande;
         },
         "", [](const Scene&) { return Garde("jeu", "FIN-CHIFFRE", "FIN-CHIFFRE.~1~"); },
         [](const Scene& s, const Photo& avant) {
             EXPECT_EQ(JeuDe(s.T + "K/FIN-CHIFFRE.~1~"), avant.at("FIN-CHIFFRE"));
             EXPECT_EQ(JeuDe(s.T + "K/FIN-CHIFFRE").size(), 256u + 256u + 1792u);
             DemandeExecution retour = Demande(s.T + "petit.KRV", s.S + "retour", s.T + "K/FIN-CHIFFRE.~1~.KGL");
             retour.DossierCles = s.S + "cles-retour";
             ExecuterDechiffrement(retour);
             EXPECT_EQ(LireFichier(s.S + "retour"), Octets(150, 'p'));
         }},
        // The output's backup may be turned off; a key's never.
        {"EcraserLaSortieMaisPasLesCles", c, false,
         [](Scene& s) {
             DemandeExecution demande = Demande(s.T + "one.txt", s.T + "one.KRV");
             demande.SauvegarderSortie = false;
             return demande;
         },
         "",
         [](const Scene&) {
             return Garde("jeu", "DEBUT", "DEBUT.~1~") + "\n" + Garde("jeu", "FIN-CHIFFRE", "FIN-CHIFFRE.~1~");
         },
         [](const Scene& s, const Photo&) {
             EXPECT_FALSE(test::Existe(s.T + "one.~1~.KRV"));
             for (const auto& e : fs::directory_iterator(s.T))
                 EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
         }},
        // 5. Keys in the colleague's open -k folder whose DEBUT.* were
        // pre-made 0666, and over the colleague's 0660 set in the team folder:
        // the user's own, 0600; what they replaced is kept as it was.
        {"ClesDansLeDossierOuvertDUnCollegue", c, true,
         [](Scene& s) {
             fs::create_directory(s.S + "ouvert");
             for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
                 fs::copy_file(s.T + "DEBUT" + ext, s.S + "ouvert/DEBUT" + ext);
                 Donner(s.S + "ouvert/DEBUT" + ext, test::Collegue, test::GroupeCollegue, 0666);
             }
             Donner(s.S + "ouvert", test::Collegue, test::GroupeCollegue, 0777);
             DemandeExecution demande = Demande(s.T + "one.txt", s.T + "deux.KRV");
             demande.DossierCles = s.S + "ouvert";
             return demande;
         },
         "", [](const Scene&) { return Garde("jeu", "DEBUT", "DEBUT.~1~"); },
         [](const Scene& s, const Photo&) {
             for (const char* nom : {"DEBUT.KGL", "DEBUT.KEC", "DEBUT.KPR", "FIN-CHIFFRE.KGL"}) {
                 struct stat etat {};
                 ASSERT_EQ(::stat((s.S + "ouvert/" + nom).c_str(), &etat), 0);
                 EXPECT_EQ(etat.st_uid, test::Utilisateur) << nom;
                 EXPECT_EQ(etat.st_mode & 07777, 0600u) << nom;
             }
         }},
        {"JeuDUnCollegueEnEquipe", c, true,
         [](Scene& s) {
             for (const char* ext : {".KGL", ".KEC", ".KPR"})
                 Donner(s.E + "DEBUT" + ext, test::Collegue, test::Equipe, 0660);
             return Demande(s.E + "mien.txt", s.E + "mien2.KRV");
         },
         "", [](const Scene&) { return Garde("jeu", "DEBUT", "DEBUT.~1~"); },
         [](const Scene& s, const Photo&) {
             struct stat etat {};
             ASSERT_EQ(::stat((s.E + "DEBUT.KGL").c_str(), &etat), 0);
             EXPECT_EQ(etat.st_uid, test::Utilisateur);
             EXPECT_EQ(etat.st_mode & 07777, 0600u);
             ASSERT_EQ(::stat((s.E + "DEBUT.~1~.KGL").c_str(), &etat), 0);
             EXPECT_EQ(etat.st_uid, test::Collegue);
         }},
        // 4. A link the colleague planted as the key folder is not followed.
        {"LienEtrangerCommeDossierDesCles", c, true,
         [](Scene& s) {
             fs::create_directory(s.S + "chez-collegue");
             Donner(s.S + "chez-collegue", test::Collegue, test::GroupeCollegue, 0777);
             s.Lien(s.S + "chez-collegue", s.P + "cles");
             DemandeExecution demande = Demande(s.T + "one.txt", s.T + "deux.KRV");
             demande.DossierCles = s.P + "cles";
             return demande;
         },
         "Impossible d'utiliser le dossier des clés \"", nullptr,
         [](const Scene& s, const Photo&) {
             EXPECT_TRUE(fs::is_empty(s.S + "chez-collegue"));
             EXPECT_FALSE(test::Existe(s.T + "deux.KRV"));
         }},
        // 6. The colleague's pipe at the output's name in the team folder.
        {"TubeDUnCollegueEnEquipe", d, true,
         [](Scene& s) {
             ::mkfifo((s.E + "tube.TXT").c_str(), 0666);
             Donner(s.E + "tube.TXT", test::Collegue, test::Equipe, 0666);
             return Demande(s.E + "mien.KRV", s.E + "tube.TXT", s.T + "DEBUT.KGL");
         },
         "Impossible de créer le fichier \"", nullptr,
         [](const Scene& s, const Photo&) { EXPECT_TRUE(fs::is_fifo(s.E + "tube.TXT")); }},
        // 7. A -k folder the user may write but not read cannot be locked.
        {"DossierDesClesIlisible", c, false,
         [](Scene& s) {
             fs::create_directory(s.T + "aveugle");
             DonnerAUtilisateur(s.T + "aveugle", 0300);
             DemandeExecution demande = Demande(s.T + "one.txt", s.T + "deux.KRV");
             demande.DossierCles = s.T + "aveugle";
             return demande;
         },
         "Impossible de verrouiller le dossier \"", nullptr,
         [](const Scene& s, const Photo&) {
             EXPECT_FALSE(test::Existe(s.T + "deux.KRV"));
             ::chmod((s.T + "aveugle").c_str(), 0700);
             EXPECT_TRUE(fs::is_empty(s.T + "aveugle"));
         }},
        // A -k folder made for a run that fails goes with the run.
        {"DossierDesClesCreePourUnEchec", c, false,
         [](Scene& s) {
             DemandeExecution demande = Demande(s.T + "absent.txt", s.T + "deux.KRV");
             demande.DossierCles = s.T + "nouveau/cles";
             return demande;
         },
         "Impossible d'ouvrir le fichier \"", nullptr,
         [](const Scene& s, const Photo&) { EXPECT_FALSE(test::Existe(s.T + "nouveau")); }},
    };
}

class RemplacementGardeTest : public ::testing::TestWithParam<std::tuple<CasRemplacement, Voie>> {};

TEST_P(RemplacementGardeTest, KeepsWhatItReplacesAndSaysUnderWhichName)
{
    const auto& [cas, voie] = GetParam();
    if (cas.AvecCollegue && !PeutChangerDeProprietaire())
        GTEST_SKIP() << "only root can make a second user's files";
    Scene scene;
    const DemandeExecution demande = cas.Preparer(scene);
    const auto avant = Avant(scene);
    const Issue issue = LancerAvecNotes(voie, cas.SensDuCas, demande, scene);
    if (cas.Message.empty()) {
        EXPECT_EQ(issue.Message, "");
        EXPECT_EQ(issue.Notes, cas.Notes(scene));
    } else {
        EXPECT_TRUE(issue.Message.starts_with(cas.Message)) << issue.Message;
    }
    cas.Verifier(scene, avant);
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, RemplacementGardeTest,
                         ::testing::Combine(::testing::ValuesIn(CasDeRemplacement()),
                                            ::testing::Values(Voie::Procedure, Voie::LigneCommande)),
                         [](const auto& p) {
                             return std::get<0>(p.param).Nom
                                    + (std::get<1>(p.param) == Voie::Procedure ? "_Procedure" : "_LigneCommande");
                         });

// 3. The colleague creates a set file in the shared folder while the run
// reads its input: nothing is put in place, the old cipher file stays.
class ApparitionTest : public ::testing::TestWithParam<Voie> {};

TEST_P(ApparitionTest, AColleaguesFileAppearingDuringTheRunStopsItBeforeAnythingIsInPlace)
{
    if (!PeutChangerDeProprietaire())
        GTEST_SKIP() << "only root can make a second user's files";
    Scene scene;
    const std::string flux = scene.S + "flux";
    ASSERT_EQ(::mkfifo(flux.c_str(), 0666), 0);
    ::chmod(flux.c_str(), 0666);
    const auto avant = Photographier(scene.P);
    // The colleague is a process, not a thread: the run is started in a
    // forked child, and a fork while another thread holds an allocator's
    // lock (under AddressSanitizer, whose allocator has no fork handlers)
    // leaves the child waiting for ever.
    const pid_t colleague = ::fork();
    ASSERT_GE(colleague, 0);
    if (colleague == 0) {
        // More than the pipe and the run's first read hold: once this is
        // written the run has opened every file it writes.
        // A run that never opens the pipe (a program that could not start)
        // would leave the open below waiting for ever: the alarm ends this
        // process instead, and the test fails on its status.
        ::alarm(60);
        int code = 1;
        try {
            std::vector<std::uint8_t> octets(2u << 20, 'c');
            const int d = ::open(flux.c_str(), O_WRONLY);
            if (d >= 0 && ::write(d, octets.data(), 1536u << 10) == 1536 << 10) {
                EcrireFichier(scene.P + "DEBUT.KEC", {'c', 'o', 'l'});
                Donner(scene.P + "DEBUT.KEC", test::Collegue, test::GroupeCollegue, 0644);
                if (::write(d, octets.data(), 512u << 10) == 512 << 10)
                    code = 0;
            }
        } catch (...) {
        }
        test::FinirEnfant(code);
    }
    DemandeExecution d = Demande(flux, scene.P + "one.KRV");
    d.DossierCles = scene.P;
    const Issue issue = LancerAvecNotes(GetParam(), Sens::Chiffrer, d, scene);
    int etat = 0;
    ASSERT_EQ(::waitpid(colleague, &etat, 0), colleague);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << "the colleague's writes";
    EXPECT_EQ(issue.Message, Creer + scene.P
                                 + "DEBUT.KEC\". Un autre fichier est apparu sous ce nom pendant l'exécution : il n'a "
                                   "pas été remplacé. Rien n'a été mis en place.");
    auto apres = Photographier(scene.P);
    apres.erase("DEBUT.KEC");
    EXPECT_EQ(apres, avant);
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, ApparitionTest, ::testing::Values(Voie::Procedure, Voie::LigneCommande), Voies);

// 7. A folder that another run (or anyone) holds locked is waited for a few
// seconds, saying so, then refused by name; nothing is written.
class VerrouTest : public ::testing::TestWithParam<Voie> {};

TEST_P(VerrouTest, AFolderHeldLockedIsWaitedForABoundedTimeThenRefused)
{
    Scene scene;
    const int dossier = ::open(scene.T.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(dossier, LOCK_EX), 0);
    const auto avant = Photographier(scene.S);
    const auto debut = std::chrono::steady_clock::now();
    const Issue issue = LancerAvecNotes(GetParam(), Sens::Chiffrer, Demande(scene.T + "one.txt", scene.T + "deux.KRV"),
                                        scene);
    const auto duree = std::chrono::steady_clock::now() - debut;
    ::close(dossier);
    const std::string refus = "Le dossier \"" + scene.T + "\" est verrouillé : une autre exécution le tient depuis "
                              "plus de 3 secondes. Rien n'a été écrit ; réessayez quand elle aura fini.";
    if (GetParam() == Voie::LigneCommande)
        EXPECT_EQ(issue.Message,
                  "Attente du dossier \"" + scene.T + "\", verrouillé par une autre exécution…\n" + refus);
    else
        EXPECT_EQ(issue.Message, refus);
    EXPECT_LT(duree, std::chrono::seconds(20));
    EXPECT_EQ(Photographier(scene.S), avant);
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, VerrouTest, ::testing::Values(Voie::Procedure, Voie::LigneCommande), Voies);

// Two runs of the user on one output, their keys in two -k folders: the
// first is held just before its output takes the name from the old file
// (its fifth step: the old output kept, its three new keys linked) while
// the second runs, then let go. Every output, the old one and both new
// ones, is under the output's name or a numbered one: the second waits for
// the output's folder, then keeps the first's output.
std::function<void()> surEtape;
void Etape()
{
    if (surEtape)
        surEtape();
}

class DeuxDossiersDeClesTest : public ::testing::TestWithParam<Voie> {};

TEST_P(DeuxDossiersDeClesTest, TwoRunsOnOneOutputWithKeysInTwoFoldersLoseNoOutput)
{
    Scene scene;
    for (const char* nom : {"a", "b"}) {
        EcrireFichier(scene.T + nom + ".txt", std::vector<std::uint8_t>(300, static_cast<std::uint8_t>(nom[0])));
        DonnerAUtilisateur(scene.T + nom + ".txt", 0644);
    }
    const auto demande = [&](const char* nom) {
        DemandeExecution d = Demande(scene.T + nom + ".txt", scene.T + "one.KRV", scene.T + "DEBUT.KGL");
        d.DossierCles = scene.T + "K" + nom;
        return d;
    };
    int pret[2], suite[2];
    ASSERT_EQ(::pipe(pret), 0);
    ASSERT_EQ(::pipe(suite), 0);
    const DemandeExecution a = demande("a");
    const pid_t premier = test::DemarrerCommeUtilisateur([&] {
        int etapes = 0;
        surEtape = [&] {
            if (++etapes != 5)
                return;
            char c = 0;
            if (::write(pret[1], &c, 1) != 1 || ::read(suite[0], &c, 1) != 1)
                test::FinirEnfant(3);
        };
        AvantChaqueEtape = Etape;
        try {
            ExecuterChiffrement(a);
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(pret[0], &c, 1), 1) << "the first run never reached its fifth step";
    const DemandeExecution b = demande("b");
    const pid_t second = GetParam() == Voie::LigneCommande
                             ? test::LancerProgramme(scene.bac.Commande({scene.noxkrv, "chiffrer", b.Entree, "-o",
                                                                         b.Sortie, "-g", b.Grille, "-k",
                                                                         b.DossierCles}),
                                                     scene.T)
                             : test::DemarrerCommeUtilisateur([&] {
                                   try {
                                       ExecuterChiffrement(b);
                                   } catch (const Exception& e) {
                                       std::fprintf(stderr, "%s\n", e.what());
                                       return 1;
                                   }
                                   return 0;
                               });
    // The second run has two seconds to finish while the first is held
    // (it takes far less when nothing holds it back); then the first goes on.
    int etatSecond = 0;
    bool fini = false;
    for (int i = 0; i < 100 && !fini; ++i) {
        fini = ::waitpid(second, &etatSecond, WNOHANG) == second;
        if (!fini)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(::write(suite[1], &c, 1), 1);
    int etatPremier = 0;
    ASSERT_EQ(::waitpid(premier, &etatPremier, 0), premier);
    if (!fini) {
        ASSERT_EQ(::waitpid(second, &etatSecond, 0), second);
    }
    for (int d : {pret[0], pret[1], suite[0], suite[1]})
        ::close(d);
    EXPECT_TRUE(WIFEXITED(etatPremier) && WEXITSTATUS(etatPremier) == 0) << etatPremier;
    EXPECT_TRUE(WIFEXITED(etatSecond) && WEXITSTATUS(etatSecond) == 0) << etatSecond;

    TKRVDechiffre moteur;
    for (const char* clair : {"one.txt", "a.txt", "b.txt"}) {
        bool trouve = false;
        for (const auto& e : fs::directory_iterator(scene.T)) {
            const std::string nom = e.path().filename().string();
            if (nom != "one.KRV" && !(nom.starts_with("one.~") && nom.ends_with(".KRV")))
                continue;
            moteur.Charger(scene.T, "DEBUT");
            moteur.DechiffrerFichier(e.path(), scene.S + "retour");
            trouve = trouve || LireFichier(scene.S + "retour") == LireFichier(scene.T + clair);
        }
        EXPECT_TRUE(trouve) << "the encryption of " << clair << " is under no name";
    }
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, DeuxDossiersDeClesTest, ::testing::Values(Voie::Procedure, Voie::LigneCommande),
                         Voies);

// A partial output (-p) that cannot be put in place, its folder held
// locked by another run, is said so, before the run's own error.
class PartielPerduTest : public ::testing::TestWithParam<Voie> {};

TEST_P(PartielPerduTest, APartialOutputThatCannotBeKeptIsSaid)
{
    Scene scene;
    // The wrong set, from a folder that is not held: the run fails on its
    // first bytes.
    for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
        fs::copy_file(scene.T + "FIN-CHIFFRE" + ext, scene.L + "FAUX" + ext);
        fs::permissions(scene.L + "FAUX" + ext, static_cast<fs::perms>(0644));
    }
    const int dossier = ::open(scene.T.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(dossier, LOCK_EX), 0);
    DemandeExecution d = Demande(scene.T + "one.KRV", scene.T + "partiel.TXT", scene.L + "FAUX.KGL");
    d.Partiel = true;
    const Issue issue = LancerAvecNotes(GetParam(), Sens::Dechiffrer, d, scene);
    ::close(dossier);
    const std::string perdu = "Ce qui a été écrit avant l'erreur n'a pas pu être gardé sous le nom \"" + scene.T
                              + "partiel.TXT\" : Le dossier \"" + scene.T + "\" est verrouillé";
    EXPECT_NE(issue.Message.find(perdu), std::string::npos) << issue.Message;
    EXPECT_TRUE(issue.Message.ends_with(Phase)) << issue.Message;
    EXPECT_FALSE(test::Existe(scene.T + "partiel.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Utilisateur, PartielPerduTest, ::testing::Values(Voie::Procedure, Voie::LigneCommande),
                         Voies);

// 4. The colleague toggles a link at the output's name in the shared folder,
// towards the user's thesis, for a bounded time while the user encrypts
// there again and again: the thesis never changes, whatever the machine's
// protected_symlinks says.
TEST(CourseAuLienTest, AToggledLinkNeverLeadsARunIntoTheUsersFile)
{
    if (!PeutChangerDeProprietaire())
        GTEST_SKIP() << "only root can act as a second user";
    Scene scene;
    const auto these = LireFichier(scene.M + "these.odt");
    const std::string nom = scene.P + "these.KRV";
    const pid_t collegue = ::fork();
    if (collegue == 0) {
        if (::setresgid(test::GroupeCollegue, test::GroupeCollegue, test::GroupeCollegue) != 0
            || ::setresuid(test::Collegue, test::Collegue, test::Collegue) != 0)
            test::FinirEnfant(3);
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < fin) {
            (void)!::symlink((scene.M + "these.odt").c_str(), nom.c_str());
            ::unlink(nom.c_str());
        }
        test::FinirEnfant(0);
    }
    const std::string compte = CommeUtilisateur([&] {
        int runs = 0;
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        for (; std::chrono::steady_clock::now() < fin; ++runs) {
            DemandeExecution d = Demande(scene.P + "one.txt", nom, scene.T + "DEBUT.KGL");
            d.DossierCles = scene.S + "cles-course";
            d.SauvegarderSortie = false;
            try {
                ExecuterChiffrement(d);
            } catch (const Exception&) {
            }
            ::unlink(nom.c_str()); // the name free again for the colleague
        }
        return std::to_string(runs);
    });
    int etat = 0;
    ::waitpid(collegue, &etat, 0);
    EXPECT_GE(std::atoi(compte.c_str()), 10) << compte;
    EXPECT_EQ(LireFichier(scene.M + "these.odt"), these);
}

} // namespace
} // namespace noxkrv
