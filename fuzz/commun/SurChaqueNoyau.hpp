#pragma once
// Every kernel of the engines (noyau/) on the same case: a target runs its
// engine once per kernel this processor runs, each time from the same draws,
// and the kernels must agree on everything a run leaves behind: the bytes
// written (cipher or plain, partial ones included), the error and the final
// grid set.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commun/OutilsFuzz.hpp"
#include "encrypt/KRVChiffre.hpp"
#include "grid/KRVGrille.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::fuzz {

struct IssueNoyau {
    std::vector<std::uint8_t> Sortie;
    std::optional<std::string> Erreur;
    std::vector<std::uint8_t> Jeu; // grid, exchange table and schedule, end to end
    bool operator==(const IssueNoyau&) const = default;
};

inline std::vector<std::uint8_t> JeuDe(const TKRVGrille& grille)
{
    constexpr std::size_t Grille = 256, Echange = sizeof grille.Echange->Table;
    std::vector<std::uint8_t> jeu(Grille + Echange + sizeof grille.Permutations->Liste);
    std::memcpy(jeu.data(), grille.Cases(), Grille);
    std::memcpy(jeu.data() + Grille, grille.Echange->Table, Echange);
    std::memcpy(jeu.data() + Grille + Echange, grille.Permutations->Liste, sizeof grille.Permutations->Liste);
    return jeu;
}

// An engine on the kernel, from the seed's draws (a short .KEC or .KPR
// leaves entries of its own random set in place), with the set `nom` of the
// folder loaded.
template <class Moteur>
std::unique_ptr<Moteur> MoteurSurNoyau(TNoyau noyau, std::uint32_t graine, bool securise, const std::string& dossier,
                                       const std::string& nom)
{
    SemerGenerateur(graine);
    auto moteur = std::make_unique<Moteur>();
    moteur->Securise = securise;
    moteur->Noyau = noyau;
    moteur->Charger(dossier, nom);
    return moteur;
}

// The engine's ChiffrerFlux over in-memory files: the cipher it writes.
std::vector<std::uint8_t> ChiffrerParLeMoteur(TKRVChiffre& moteur, std::span<const std::uint8_t> clair);

// Runs lancer(noyau) on every kernel, the portable one first, and stops the
// process when another kernel's issue differs from the portable one's.
// Returns the portable kernel's issue.
template <class Lancer>
IssueNoyau SurChaqueNoyau(Lancer lancer)
{
    const IssueNoyau portable = lancer(TNoyau::Portable);
    for (TNoyau noyau : NoyauxDisponibles())
        if (noyau != TNoyau::Portable)
            EXIGER(lancer(noyau) == portable, std::string("noyau ") + NomNoyau(noyau));
    return portable;
}

} // namespace noxkrv::fuzz
