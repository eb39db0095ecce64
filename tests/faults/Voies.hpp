#pragma once
// What the fault tests run, and the two ways they run it: the run procedure
// that the windows call, and the built noxkrv.
#include <ostream>
#include <string>

#include "run/DemandeExecution.hpp"

namespace noxkrv::test {

enum class Sens { Chiffrer, Dechiffrer };
enum class Voie { Procedure, LigneCommande };

// Shown by ctest beside each case's name.
inline void PrintTo(Voie voie, std::ostream* flux)
{
    *flux << (voie == Voie::Procedure ? "procédure" : "ligne de commande");
}

inline DemandeExecution Demande(std::string entree, std::string sortie, std::string grille = "")
{
    DemandeExecution d;
    d.Entree = std::move(entree);
    d.Sortie = std::move(sortie);
    d.Grille = std::move(grille);
    return d;
}

} // namespace noxkrv::test
