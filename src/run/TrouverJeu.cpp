#include "run/TrouverJeu.hpp"

#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "decrypt/EssaiDechiffrement.hpp"
#include "decrypt/KRVDechiffre.hpp"
#include "grid/FichierTable.hpp"
#include "noyau/Noyau.hpp"
#include "platform/ErreursFichier.hpp"
#include "platform/NomsFichiers.hpp"
#include "run/DemandeExecution.hpp"
#include "run/JeuComplet.hpp"
#include "run/JeuxDuDossier.hpp"

namespace noxkrv {
namespace {

// A set that got through the start of the file, with where it stopped.
struct Survivant {
    std::string Grille;
    std::unique_ptr<TKRVDechiffre> Moteur;
    std::size_t Position;
};

std::string Prefixe(const std::string& dossier)
{
    if (dossier.empty() || dossier.back() == '/')
        return dossier;
    return dossier + "/";
}

} // namespace

std::string MessageIncertain(const JeuxDuChiffre& jeux)
{
    if (jeux.Taille == 0)
        return "Le fichier chiffré est vide : n'importe quel jeu de grilles le déchiffre ; la réponse n'est pas sûre.";
    return "Le fichier chiffré n'a que " + std::to_string(jeux.Taille) + (jeux.Taille >= 2 ? " octets" : " octet")
           + " : en dessous de " + std::to_string(TailleCertitude)
           + ", un jeu de grilles qui n'est pas le bon peut aussi le déchiffrer sans erreur ; la réponse n'est pas sûre.";
}

std::string MessageAbime(const std::string& chiffre, const JeuxDuChiffre& jeux)
{
    std::string grilles;
    for (const EssaiJeu& abime : jeux.Abimes)
        grilles += (grilles.empty() ? "" : ", ") + abime.Grille;
    return "« " + chiffre + " » est abîmé ou coupé : aucun jeu de grilles ne le déchiffre en entier, mais " + grilles
           + (jeux.Abimes.size() > 1 ? " en déchiffrent" : " en déchiffre")
           + " le début, puis : " + jeux.Abimes.front().Erreur + " (noxkrv dechiffrer -p garde ce début).";
}

JeuxDuChiffre TrouverJeux(const std::string& chiffre, const std::vector<std::string>& dossiers, bool securise,
                          const Progression& suivi)
{
    const DebutChiffre debut = LireDebutChiffre(chiffre, TailleEssai);
    // An unknown kernel asked for is the search's error, not every set's.
    const TNoyau noyau = ResoudreNoyau(TNoyau::Automatique);
    JeuxDuChiffre resultat;
    resultat.Taille = debut.TailleFichier;
    std::vector<std::string> prefixes;
    if (dossiers.empty())
        prefixes.push_back(PartieDossier(chiffre));
    for (const std::string& dossier : dossiers)
        prefixes.push_back(Prefixe(dossier));

    std::set<std::pair<dev_t, ino_t>> vus;
    std::vector<Survivant> survivants;
    for (const std::string& prefixe : prefixes) {
        std::vector<std::string> grilles;
        try {
            grilles = JeuxDuDossier(prefixe);
        } catch (const Exception& erreur) {
            resultat.Ecartes.push_back({prefixe.empty() ? std::string(".") : prefixe, erreur.what()});
            continue;
        }
        for (const std::string& grille : grilles) {
            if (suivi)
                suivi(0, resultat.Taille);
            struct stat etat {};
            if (::stat(grille.c_str(), &etat) == 0 && !vus.insert({etat.st_dev, etat.st_ino}).second)
                continue; // the same set by another name or folder
            auto moteur = std::make_unique<TKRVDechiffre>(SansTirage {});
            moteur->Securise = securise;
            moteur->Noyau = noyau;
            try {
                // Without the folder's lock, which a run holds while it puts
                // a set in place: a search only reads, must never wait on
                // another run (the window searches as the user types), and
                // a set caught half replaced only fails to decrypt.
                // The names were found in the folder, not given: a link
                // put at one is refused rather than followed.
                const std::string jeu = JeuDuFichier(grille);
                ExigerJeuComplet(jeu);
                moteur->Charger([&jeu](const char* extension, std::size_t taille) {
                    return LireTable(jeu + extension, taille, false);
                });
            } catch (const Exception& erreur) {
                resultat.Ecartes.push_back({grille, erreur.what()});
                continue;
            }
            std::size_t position = 0;
            try {
                DechiffrerDebut(*moteur, debut, position);
                survivants.push_back({grille, std::move(moteur), position});
            } catch (const EOperationAnnulee&) {
                throw;
            } catch (const Exception& erreur) {
                (position >= TailleCertitude ? resultat.Abimes : resultat.Refuses).push_back({grille, erreur.what()});
            }
        }
    }
    for (Survivant& s : survivants) {
        if (!debut.Entier) {
            s.Moteur->SurProgression = suivi;
            try {
                DechiffrerReste(*s.Moteur, chiffre, s.Position);
            } catch (const EOperationAnnulee&) {
                throw;
            } catch (const Exception& erreur) {
                // Past the start tried first, and so past TailleCertitude.
                resultat.Abimes.push_back({s.Grille, erreur.what()});
                continue;
            }
        }
        resultat.Ouvrent.push_back(s.Grille);
    }
    return resultat;
}

} // namespace noxkrv
