// A run that dies, or fails, at any step of its commit, or at any moment of
// its run, costs the user nothing: every set and file that was there before
// is whole on disk under its name or its numbered one, no cipher file is in
// place without a whole set that decrypts it, and no named temporary is
// left. Each step of the commit that changes a name is cut in turn (the
// process ends there, as a kill would, or a file appears there, as another
// user's would); then noxkrv is killed at random moments by SIGKILL, SIGINT
// and SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "decrypt/KRVDechiffre.hpp"
#include "faults/Instantane.hpp"
#include "faults/Voies.hpp"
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

const char* const Extensions[] = {".KGL", ".KEC", ".KPR"};

Octets Jeu(const std::string& jeu)
{
    Octets octets;
    for (const char* ext : Extensions) {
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
// one.KRV from DEBUT, and decrypted to rendu.TXT, with their final sets.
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
        EcrireFichier(D + "notes.TXT", {'n', 'o', 't', 'e', 's'});
        jeux = Jeux(D);
        for (const char* nom : {"one.KRV", "notes.TXT"})
            fichiers[nom] = LireFichier(D + nom);
    }

    // Every set and file of before is whole under its name or a numbered
    // one; a cipher file in place decrypts to its plain with a whole set of
    // the folder; no temporary is left.
    void Verifier(const std::string& essai) const
    {
        const auto maintenant = Jeux(D);
        for (const auto& [nom, octets] : jeux) {
            bool trouve = false;
            for (const auto& [autre, leurs] : maintenant)
                trouve = trouve || (leurs == octets && (autre == nom || autre.starts_with(nom + ".~")));
            EXPECT_TRUE(trouve) << essai << ": the set " << nom << " is lost";
        }
        for (const auto& [nom, octets] : fichiers) {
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
        for (const auto& e : fs::directory_iterator(D))
            EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << essai << ": " << e.path();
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
                dechiffre = dechiffre || LireFichier(E / "retour") == LireFichier(D + "one.txt");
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
};

const CasCoupure Cas[] = {
    {"ChiffrerSansGrille", test::Sens::Chiffrer,
     [](const std::string& d) { return Demande(d + "one.txt", d + "one.KRV"); }},
    {"ChiffrerEnChaine", test::Sens::Chiffrer,
     [](const std::string& d) { return Demande(d + "one.txt", d + "one.KRV", d + "FIN-CHIFFRE.KGL"); }},
    {"Dechiffrer", test::Sens::Dechiffrer,
     [](const std::string& d) { return Demande(d + "one.KRV", d + "notes.TXT", d + "DEBUT.KGL"); }},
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
            banc.Verifier(std::string(cas.Nom) + " cut at step " + std::to_string(etape));
            ++essais;
            if (!coupe)
                break;
        }
    EXPECT_GE(essais, 30);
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
                try {
                    const DemandeExecution d = cas.Demande(banc.D);
                    cas.Sens == test::Sens::Chiffrer ? ExecuterChiffrement(d) : ExecuterDechiffrement(d);
                } catch (const Exception& e) {
                    const std::string message = e.what();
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
            if (WEXITSTATUS(etat) == 6) {
                // The stranger took a name while its old file was kept
                // under its numbered one: that file stays there, whole.
                banc.Verifier(std::string(cas.Nom) + " step " + std::to_string(etape));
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
        const CasCoupure& cas = Cas[essais % 3];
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

} // namespace
} // namespace noxkrv
