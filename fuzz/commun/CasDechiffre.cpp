/*
 * Reads a dechiffre case from the input in a fixed order and spoils a real stream as its kind
 * says; the cut and the retouches are read only for a real stream.
 */
#include "commun/CasDechiffre.hpp"

#include <algorithm>

namespace noxkrv::fuzz {

CasDechiffre CasDechiffre::Lire(EntreeFuzz& entree)
{
    CasDechiffre cas;
    cas.Options = entree.Octet();
    cas.Jeu = JeuFuzz::Lire(entree, true);
    cas.Graine = entree.Entier();
    if (cas.Sorte() != Flux::Quelconque) {
        cas.Coupe = entree.Mot();
        cas.NombreRetouches = entree.Octet() % 8;
        for (int i = 0; i < cas.NombreRetouches; ++i)
            for (auto& o : cas.Retouches[i])
                o = entree.Octet();
    }
    cas.Octets = entree.Reste();
    return cas;
}

std::size_t CasDechiffre::Abimer(std::vector<std::uint8_t>& chiffre) const
{
    std::size_t premierAbime = chiffre.size();
    if (Sorte() == Flux::Coupe) {
        // Taken modulo size + 1 so that a cut may keep the whole stream: with 10 bytes, Coupe 23
        // keeps 23 % 11 = 1 byte.
        premierAbime = Coupe % (chiffre.size() + 1);
        chiffre.resize(premierAbime);
    } else if (Sorte() == Flux::Endommage && !chiffre.empty()) {
        for (int i = 0; i < NombreRetouches; ++i) {
            const auto& r = Retouches[i];
            const std::size_t position = (r[0] | r[1] << 8) % chiffre.size();
            // A retouch that writes the byte already there changes nothing, so it does not count
            // as the first damage.
            if (chiffre[position] != r[2]) {
                chiffre[position] = r[2];
                premierAbime = std::min(premierAbime, position);
            }
        }
    }
    return premierAbime;
}

} // namespace noxkrv::fuzz
