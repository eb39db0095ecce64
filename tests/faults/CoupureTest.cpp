// A run that dies, or fails, at any step of its commit, or at any moment of
// its run, costs the user nothing: every set and file that was there before
// is whole on disk under its name or its numbered one (a set's three files
// under one number), an output replaced without a backup (--ecraser) is under
// its name, old or new, no cipher file is in place without a whole set that
// decrypts it, and no named temporary is left. Each step of the commit that changes a name is cut in turn (the
// process ends there, as a kill would, or a file appears there, as another
// user's would); then noxkrv is killed at random moments by SIGKILL, SIGINT
// and SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "decrypt/KRVDechiffre.hpp"
#include "encrypt/KRVChiffre.hpp"
#include "faults/Instantane.hpp"
#include "faults/Voies.hpp"
#include "grid/NomsJeu.hpp"
#include "platform/Descripteur.hpp"
#include "platform/Exception.hpp"
#include "platform/FichierEcriture.hpp"
#include "random/KRVTools.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Enfant.hpp"
#include "support/Programme.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;
using test::Demande;
using test::EcrireFichier;
using test::LireFichier;
using Octets = std::vector<std::uint8_t>;

Octets Jeu(const std::string& jeu)
{
    Octets octets;
    for (const char* ext : ExtensionsDuJeu) {
        if (!test::Existe(jeu + ext))
            return {};
        const Octets fichier = LireFichier(jeu + ext);
        octets.insert(octets.end(), fichier.begin(), fichier.end());
    }
    return octets;
}

// Every whole set of the folder, by base name.
std::map<std::string, Octets> Jeux(const std::string& dossier)
{
    std::map<std::string, Octets> jeux;
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.path().extension() == ".KGL") {
            const std::string base = e.path().stem().string();
            if (Octets octets = Jeu(dossier + base); octets.size() == 256 + 256 + 1792)
                jeux[base] = octets;
        }
    return jeux;
}

// The folder as the user finds it before a run: one.txt encrypted to
// one.KRV from DEBUT, and decrypted to rendu.TXT, with their final sets;
// then the short court.txt encrypted to court.KRV in a chain, from
// FIN-CHIFFRE (so FIN-DECHIFFRE is court.KRV's start set). A short file's
// final set has the .KEC and .KPR of the set it starts from.
struct Banc {
    Banc()
    {
        test::SemerGenerateur(5);
        Octets clair(30000);
        for (auto& o : clair)
            o = Aleatoire(256);
        EcrireFichier(D + "one.txt", clair);
        ExecuterChiffrement(Demande(D + "one.txt", D + "one.KRV"));
        ExecuterDechiffrement(Demande(D + "one.KRV", D + "rendu.TXT", D + "DEBUT.KGL"));
        EcrireFichier(D + "court.txt", Octets(clair.begin(), clair.begin() + 200));
        ExecuterChiffrement(Demande(D + "court.txt", D + "court.KRV", D + "FIN-CHIFFRE.KGL"));
        EcrireFichier(D + "notes.TXT", {'n', 'o', 't', 'e', 's'});
        for (const auto& e : fs::directory_iterator(D))
            if (e.path().filename().string().find('~') != std::string::npos)
                fs::remove(e.path()); // the folder starts without numbered names
        jeux = Jeux(D);
        for (const char* nom : {"one.KRV", "court.KRV", "notes.TXT"})
            fichiers[nom] = LireFichier(D + nom);
    }

    // Every set and file of before is whole under its name or a numbered
    // one, or, for `ecrase` (replaced without a backup), under its name; a
    // cipher file in place decrypts to its plain with a whole set of the
    // folder; no temporary is left but the hidden names of `ecrase`, which
    // the next run there sweeps.
    void Verifier(const std::string& essai, const std::string& ecrase = "") const
    {
        const auto maintenant = Jeux(D);
        for (const auto& [nom, octets] : jeux) {
            bool trouve = false;
            for (const auto& [autre, leurs] : maintenant)
                trouve = trouve || (leurs == octets && (autre == nom || autre.starts_with(nom + ".~")));
            EXPECT_TRUE(trouve) << essai << ": the set " << nom << " is lost";
        }
        for (const auto& [nom, octets] : fichiers) {
            if (nom == ecrase) {
                EXPECT_TRUE(test::Existe(D + nom)) << essai << ": " << nom << " is under no name";
                continue;
            }
            const std::string base = fs::path(nom).stem().string(), ext = fs::path(nom).extension().string();
            bool trouve = false;
            for (const auto& e : fs::directory_iterator(D)) {
                const std::string autre = e.path().filename().string();
                if ((autre == nom || (autre.starts_with(base + ".~") && autre.ends_with(ext)))
                    && LireFichier(e.path()) == octets)
                    trouve = true;
            }
            EXPECT_TRUE(trouve) << essai << ": " << nom << " is lost";
        }
        for (const auto& e : fs::directory_iterator(D)) {
            const std::string nom = e.path().filename().string();
            EXPECT_FALSE(nom.ends_with(".tmp") && (ecrase.empty() || !nom.starts_with(".noxkrv." + ecrase + ".")))
                << essai << ": " << e.path();
        }
        const Octets chiffre = test::Existe(D + "one.KRV") ? LireFichier(D + "one.KRV") : Octets {};
        if (!chiffre.empty() && chiffre != Octets {'x'} && chiffre != fichiers.at("one.KRV")) {
            bool dechiffre = false;
            for (const auto& [nom, octets] : maintenant) {
                TKRVDechiffre moteur;
                try {
                    moteur.Charger(D, nom);
                    moteur.DechiffrerFichier(D + "one.KRV", E / "retour");
                } catch (const Exception&) {
                    continue;
                }
                for (const char* clair : {"one.txt", "court.txt"})
                    dechiffre = dechiffre || LireFichier(E / "retour") == LireFichier(D + clair);
            }
            EXPECT_TRUE(dechiffre) << essai << ": one.KRV is in place without its start set";
        }
    }

    test::DossierTemporaire d, E;
    const std::string D = d.Chemin();
    std::map<std::string, Octets> jeux;
    std::map<std::string, Octets> fichiers;
};

// The runs whose commits are cut: each replaces sets and a file.
struct CasCoupure {
    const char* Nom;
    test::Sens Sens;
    std::function<DemandeExecution(const std::string& dossier)> Demande;
    const char* Ecrase = ""; // the output, replaced without a backup (--ecraser)
};

DemandeExecution Ecraser(DemandeExecution d)
{
    d.SauvegarderSortie = false;
    return d;
}

// The first three are also killed at random moments.
const CasCoupure Cas[] = {
    {"ChiffrerSansGrille", test::Sens::Chiffrer,
     [](const std::string& d) { return Demande(d + "one.txt", d + "one.KRV"); }},
    {"ChiffrerEnChaine", test::Sens::Chiffrer,
     [](const std::string& d) { return Demande(d + "one.txt", d + "one.KRV", d + "FIN-CHIFFRE.KGL"); }},
    {"Dechiffrer", test::Sens::Dechiffrer,
     [](const std::string& d) { return Demande(d + "one.KRV", d + "notes.TXT", d + "DEBUT.KGL"); }},
    // Short runs in a chain: the final set shares two files with the set it
    // replaces, which is kept whole all the same.
    {"ChiffrerEnChaineCourt", test::Sens::Chiffrer,
     [](const std::string& d) { return Demande(d + "court.txt", d + "one.KRV", d + "FIN-CHIFFRE.KGL"); }},
    {"DechiffrerEnChaineCourt", test::Sens::Dechiffrer,
     [](const std::string& d) { return Demande(d + "court.KRV", d + "notes.TXT", d + "FIN-DECHIFFRE.KGL"); }},
    {"ChiffrerEnEcrasant", test::Sens::Chiffrer,
     [](const std::string& d) { return Ecraser(Demande(d + "one.txt", d + "one.KRV")); }, "one.KRV"},
    {"DechiffrerEnEcrasant", test::Sens::Dechiffrer,
     [](const std::string& d) { return Ecraser(Demande(d + "court.KRV", d + "notes.TXT", d + "FIN-DECHIFFRE.KGL")); },
     "notes.TXT"},
};

int etapesAvantCoupure = 0;
bool planter = false;
std::string nomAPlanter;

void Couper()
{
    if (etapesAvantCoupure-- != 0)
        return;
    if (!planter)
        test::FinirEnfant(9); // as a kill would end it: no unwinding, no clean-up
}

// Runs the request in a child whose commit ends at step `etape`. Returns
// true when the run got that far (false: it finished first).
bool CouperA(const CasCoupure& cas, const std::string& dossier, int etape)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        etapesAvantCoupure = etape;
        AvantChaqueEtape = Couper;
        test::SemerGenerateur(static_cast<std::uint32_t>(etape + 100));
        try {
            const DemandeExecution d = cas.Demande(dossier);
            cas.Sens == test::Sens::Chiffrer ? ExecuterChiffrement(d) : ExecuterDechiffrement(d);
        } catch (...) {
            test::FinirEnfant(1);
        }
        test::FinirEnfant(0);
    }
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 9;
}

TEST(CoupureTest, DyingAtAnyStepOfTheCommitLosesNoSetAndNoFile)
{
    int essais = 0;
    for (const CasCoupure& cas : Cas)
        for (int etape = 0;; ++etape) {
            Banc banc;
            const bool coupe = CouperA(cas, banc.D, etape);
            banc.Verifier(std::string(cas.Nom) + " cut at step " + std::to_string(etape), cas.Ecrase);
            ++essais;
            if (!coupe)
                break;
        }
    EXPECT_GE(essais, 70);
}

// A file of someone else's that appears at a name while the commit has it
// free: the link there fails, and the commit undoes all it did.
TEST(CoupureTest, AFileAppearingAtAnyStepIsUndoneToTheFolderAsItWas)
{
    int defaits = 0;
    for (const CasCoupure& cas : Cas)
        for (int etape = 0; etape < 60; ++etape) {
            Banc banc;
            const auto avant = test::Photographier(banc.D);
            const pid_t pid = ::fork();
            if (pid == 0) {
                // At the step, every name the run writes that is free gets
                // a stranger's file, as a race would give it.
                etapesAvantCoupure = etape;
                planter = true;
                AvantChaqueEtape = [] {
                    if (etapesAvantCoupure-- != 0)
                        return;
                    for (const char* nom : {"DEBUT.KGL", "DEBUT.KEC", "DEBUT.KPR", "FIN-CHIFFRE.KGL",
                                            "FIN-CHIFFRE.KEC", "FIN-CHIFFRE.KPR", "FIN-DECHIFFRE.KGL",
                                            "FIN-DECHIFFRE.KEC", "FIN-DECHIFFRE.KPR", "one.KRV", "notes.TXT"})
                        if (!test::Existe(nomAPlanter + nom))
                            EcrireFichier(nomAPlanter + nom, {'x'});
                };
                nomAPlanter = banc.D;
                bool note = false;
                try {
                    DemandeExecution d = cas.Demande(banc.D);
                    d.SurNote = [&note](const std::string&) { note = true; };
                    cas.Sens == test::Sens::Chiffrer ? ExecuterChiffrement(d) : ExecuterDechiffrement(d);
                } catch (const Exception& e) {
                    const std::string message = e.what();
                    if (note)
                        test::FinirEnfant(5); // told that something was kept by a commit that failed
                    if (message.find("Rien n'a été mis en place") != std::string::npos)
                        test::FinirEnfant(7);
                    if (message.find("les anciens fichiers sont gardés sous leurs noms numérotés")
                        != std::string::npos)
                        test::FinirEnfant(6);
                    std::fprintf(stderr, "%s\n", e.what());
                    test::FinirEnfant(1);
                }
                test::FinirEnfant(etapesAvantCoupure >= 0 ? 8 : 0); // 8: the commit had fewer steps
            }
            int etat = 0;
            ::waitpid(pid, &etat, 0);
            ASSERT_TRUE(WIFEXITED(etat)) << etat;
            if (WEXITSTATUS(etat) == 8)
                break;
            if (WEXITSTATUS(etat) == 0)
                continue; // no name was free at this step
            ASSERT_NE(WEXITSTATUS(etat), 5) << cas.Nom << " step " << etape << ": a note before the commit failed";
            if (WEXITSTATUS(etat) == 6) {
                // The stranger took a name while its old file was kept
                // under its numbered one: that file stays there, whole.
                banc.Verifier(std::string(cas.Nom) + " step " + std::to_string(etape), cas.Ecrase);
                ++defaits;
                continue;
            }
            ASSERT_EQ(WEXITSTATUS(etat), 7) << cas.Nom << " step " << etape;
            ++defaits;
            // What the stranger planted is theirs; everything else is as it was.
            auto apres = test::Photographier(banc.D);
            for (auto it = apres.begin(); it != apres.end();)
                it = avant.count(it->first) ? std::next(it) : apres.erase(it);
            EXPECT_EQ(apres, avant) << cas.Nom << " step " << etape;
        }
    EXPECT_GE(defaits, 8);
}

// noxkrv killed at random moments of its run and its commit.
TEST(CoupureTest, KilledAtRandomMomentsLosesNoSetAndNoFile)
{
    std::mt19937 hasard(22);
    int essais = 0;
    // At least 20 trials however slow the machine (a coverage build on a
    // loaded one made 17 in the time), up to 60 while 20 seconds last.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (; essais < 60 && (essais < 20 || std::chrono::steady_clock::now() < limite); ++essais) {
        Banc banc;
        const CasCoupure& cas = Cas[essais % 3]; // with a backup
        const DemandeExecution d = cas.Demande(banc.D);
        std::vector<std::string> arguments {NOXKRV_BINAIRE,
                                            cas.Sens == test::Sens::Chiffrer ? "chiffrer" : "dechiffrer", d.Entree,
                                            "-o", d.Sortie};
        if (!d.Grille.empty())
            arguments.insert(arguments.end(), {"-g", d.Grille});
        const pid_t pid = test::LancerProgramme(arguments, banc.D);
        std::this_thread::sleep_for(std::chrono::microseconds(hasard() % 30000));
        const int signaux[] = {SIGKILL, SIGINT, SIGTERM};
        ::kill(pid, signaux[hasard() % 3]);
        int etat = 0;
        ::waitpid(pid, &etat, 0);
        banc.Verifier("trial " + std::to_string(essais));
    }
    EXPECT_GE(essais, 20);
}

// The engines' own writers go through the same commit as a run: they wait
// for a folder that a run holds, then give up, leaving every file as it was.
struct CasEcrivain {
    const char* Nom;
    std::function<void(const std::string& dossier)> Ecrire;
};

const CasEcrivain Ecrivains[] = {
    {"Sauver", [](const std::string& d) { TKRVGrille().Sauver(d, "DEBUT"); }},
    {"ChiffrerFichier", [](const std::string& d) { TKRVChiffre().ChiffrerFichier(d + "one.txt", d + "one.KRV"); }},
    {"DechiffrerFichier",
     [](const std::string& d) {
         TKRVDechiffre moteur;
         moteur.Charger(d, "DEBUT");
         moteur.DechiffrerFichier(d + "one.KRV", d + "notes.TXT");
     }},
};

TEST(CoupureTest, TheEnginesOwnWritersWaitForAFolderARunHoldsThenLeaveItAsItWas)
{
    for (const CasEcrivain& cas : Ecrivains) {
        Banc banc;
        const auto avant = test::Photographier(banc.D);
        const Descripteur verrou(::open(banc.D.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(::flock(verrou.Get(), LOCK_EX), 0);
        std::string message;
        try {
            cas.Ecrire(banc.D);
        } catch (const Exception& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("est verrouillé"), std::string::npos) << cas.Nom << ": " << message;
        EXPECT_EQ(test::Photographier(banc.D), avant) << cas.Nom;
    }
}

} // namespace
} // namespace noxkrv
