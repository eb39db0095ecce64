/*
 * Decrypts a stream pass by pass as first described, runs the engine's DechiffrerFlux on the same
 * stream, and words the two issues for a report; both catch the engine's Exception and keep its
 * message beside the bytes already given.
 */
#include "commun/DechiffrementLitteral.hpp"

#include <algorithm>
#include <cstring>

#include "commun/FluxMemoire.hpp"
#include "commun/OutilsFuzz.hpp"

namespace noxkrv::fuzz {

std::string Decrire(const IssueDechiffrement& issue)
{
    return std::to_string(issue.Clair.size()) + " octets, "
           + (issue.Erreur ? "erreur : " + *issue.Erreur : "réussite");
}

std::string Comparer(const IssueDechiffrement& attendue, const IssueDechiffrement& obtenue)
{
    // The first index where the plain bytes differ, or the shorter one's length when one begins
    // the other.
    const auto ecart = std::mismatch(attendue.Clair.begin(), attendue.Clair.end(), obtenue.Clair.begin(),
                                     obtenue.Clair.end());
    return "attendu " + Decrire(attendue) + "\nobtenu  " + Decrire(obtenue) + "\npremier écart à l'octet "
           + std::to_string(ecart.first - attendue.Clair.begin());
}

IssueDechiffrement DechiffrerLitteralement(TKRVDechiffre& moteur, std::span<const std::uint8_t> chiffre)
{
    IssueDechiffrement issue;
    TBlocChiffre plage(4, 0);
    std::size_t k = 0, l = 0, lus = 0;
    try {
        for (;;) {
            if (k == 0)
                std::fill(plage.begin(), plage.end(), 0);
            else {
                // The L bytes just used leave the window and the K left over move to its front;
                // the rest is zeroed so that bytes of an earlier pass never reach DechiffrerBloc.
                std::memmove(plage.data(), plage.data() + l, k);
                std::fill(plage.begin() + static_cast<std::ptrdiff_t>(k), plage.end(), 0);
            }
            const std::size_t n = std::min(4 - k, chiffre.size() - lus);
            std::copy_n(chiffre.data() + lus, n, plage.data() + k);
            lus += n;
            const std::size_t t = k + n;
            if (t > 0) {
                std::uint8_t longueur = 0;
                const std::uint8_t clair = moteur.DechiffrerBloc(plage, longueur);
                EXIGER(longueur >= 2 && longueur <= 4);
                if (longueur > t)
                    throw Exception(MessageTronque);
                issue.Clair.push_back(clair);
                l = longueur;
                // K = T - L carries to the next pass: with T = 4 and L = 3, one byte goes on.
                k = t - l;
            }
            if (n == 0)
                break;
        }
    } catch (const Exception& e) {
        issue.Erreur = e.what();
    }
    return issue;
}

IssueDechiffrement DechiffrerParLeMoteur(TKRVDechiffre& moteur, std::span<const std::uint8_t> chiffre)
{
    IssueDechiffrement issue;
    FluxMemoire entree(chiffre), sortie;
    {
        FichierLecture source = entree.Lecteur();
        FichierEcriture destination = sortie.Ecrivain();
        try {
            moteur.DechiffrerFlux(source, destination);
        } catch (const Exception& e) {
            issue.Erreur = e.what();
        }
        // Validated even after a failure, so that the bytes written before it stay in the result.
        destination.Valider();
    }
    issue.Clair = sortie.Contenu();
    return issue;
}

} // namespace noxkrv::fuzz
