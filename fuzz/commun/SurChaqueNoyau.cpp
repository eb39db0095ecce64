#include "commun/SurChaqueNoyau.hpp"

#include "commun/FluxMemoire.hpp"

namespace noxkrv::fuzz {

std::vector<std::uint8_t> ChiffrerParLeMoteur(TKRVChiffre& moteur, std::span<const std::uint8_t> clair)
{
    FluxMemoire entree(clair), sortie;
    {
        FichierLecture source = entree.Lecteur();
        FichierEcriture destination = sortie.Ecrivain();
        moteur.ChiffrerFlux(source, destination);
        destination.Valider();
    }
    return sortie.Contenu();
}

} // namespace noxkrv::fuzz
