#pragma once
// The plain files the engines' benchmarks run on, 16 MiB of random bytes or
// of text, and a cipher of each with the set it starts from, made once in a
// temporary folder that lives as long as the program.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "encrypt/KRVChiffre.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv::banc {

constexpr std::size_t Taille = 16u << 20;

enum Donnees { Aleatoires = 0, Texte = 1 };

// The name of a kind's plain file, and of the grid set its cipher starts from.
inline const char* NomJeu(Donnees quoi)
{
    return quoi == Aleatoires ? "aleatoire" : "texte";
}

// The folder and its files live as long as the program.
struct Atelier {
    Atelier()
    {
        std::string modele = (std::filesystem::temp_directory_path() / "noxkrv-bench-XXXXXX").string();
        dossier = ::mkdtemp(modele.data()) ? modele + "/" : "/tmp/";
    }
    ~Atelier()
    {
        std::error_code ignore;
        std::filesystem::remove_all(dossier, ignore);
    }

    // The plain file of a kind, made once.
    std::string Clair(Donnees quoi)
    {
        const std::string nom = dossier + NomJeu(quoi);
        if (std::filesystem::exists(nom))
            return nom;
        std::vector<char> octets(Taille);
        if (quoi == Aleatoires) {
            for (char& o : octets)
                o = static_cast<char>(Aleatoire(256));
        } else {
            static const char* const mots[] = {"le ",     "chiffre ", "de ",     "la ",       "grille ",
                                               "change ", "après ",   "chaque ", "octet, ",   "et ",
                                               "le ",     "fichier ", "reste ",  "lisible.\n"};
            std::size_t i = 0;
            while (i < Taille)
                for (const char* c = mots[Aleatoire(14)]; *c && i < Taille; ++c)
                    octets[i++] = *c;
        }
        std::ofstream(nom, std::ios::binary).write(octets.data(), static_cast<std::streamsize>(octets.size()));
        return nom;
    }

    // Its cipher file and the set it starts from, made once.
    std::string Chiffre(Donnees quoi)
    {
        const std::string nom = Clair(quoi) + ".KRV";
        if (!std::filesystem::exists(nom)) {
            TKRVChiffre moteur;
            moteur.Sauver(dossier, NomJeu(quoi));
            moteur.ChiffrerFichier(Clair(quoi), nom);
        }
        return nom;
    }

    std::string dossier;
};

inline Atelier& LAtelier()
{
    static Atelier atelier;
    return atelier;
}

} // namespace noxkrv::banc
