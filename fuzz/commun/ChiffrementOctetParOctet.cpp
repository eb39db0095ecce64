/*
 * Encrypts plain bytes two ways: block by block through ChiffrerOctet, noting where each block
 * ends, or through the engine's ChiffrerFlux between in-memory files.
 */
#include "commun/ChiffrementOctetParOctet.hpp"

#include "commun/FluxMemoire.hpp"

namespace noxkrv::fuzz {

Chiffrement ChiffrerOctetParOctet(TKRVChiffre& moteur, std::span<const std::uint8_t> clair)
{
    Chiffrement resultat;
    resultat.Chiffre.reserve(4 * clair.size());
    resultat.FinsDeBlocs.reserve(clair.size());
    TBlocChiffre bloc;
    for (std::uint8_t octet : clair) {
        moteur.ChiffrerOctet(octet, bloc);
        resultat.Chiffre.insert(resultat.Chiffre.end(), bloc.begin(), bloc.end());
        // The cipher's size after each block is where the block of that plain byte ends.
        resultat.FinsDeBlocs.push_back(resultat.Chiffre.size());
    }
    return resultat;
}

std::vector<std::uint8_t> ChiffrerParLeMoteur(TKRVChiffre& moteur, std::span<const std::uint8_t> clair)
{
    FluxMemoire entree(clair), sortie;
    {
        FichierLecture source = entree.Lecteur();
        FichierEcriture destination = sortie.Ecrivain();
        moteur.ChiffrerFlux(source, destination);
        // Validated inside the scope, before the streams go, so that Contenu reads what was
        // written.
        destination.Valider();
    }
    return sortie.Contenu();
}

} // namespace noxkrv::fuzz
