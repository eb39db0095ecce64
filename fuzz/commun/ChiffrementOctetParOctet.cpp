#include "commun/ChiffrementOctetParOctet.hpp"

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
        resultat.FinsDeBlocs.push_back(resultat.Chiffre.size());
    }
    return resultat;
}

} // namespace noxkrv::fuzz
