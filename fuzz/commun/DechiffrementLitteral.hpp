#pragma once
// The decoder's passes as they are first described: one read of at most
// 4 - K bytes per pass into a four-byte window, the window handed whole to
// DechiffrerBloc, K = T - L carried to the next pass. The engine's buffered
// DechiffrerFlux must write the same bytes, end the same way and leave the
// same grid, however its reads are cut. A block longer than the bytes left
// (L > T) ends the run without writing its plain byte.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decrypt/KRVDechiffre.hpp"

namespace noxkrv::fuzz {

struct IssueDechiffrement {
    std::vector<std::uint8_t> Clair;
    std::optional<std::string> Erreur; // the message; none on success
    bool operator==(const IssueDechiffrement&) const = default;
};

// "n octets, erreur : ..." for a report, with where two issues part.
std::string Decrire(const IssueDechiffrement& issue);
std::string Comparer(const IssueDechiffrement& attendue, const IssueDechiffrement& obtenue);

inline const char* const MessageTronque = "Le fichier chiffré est tronqué : son dernier bloc est incomplet";

IssueDechiffrement DechiffrerLitteralement(TKRVDechiffre& moteur, std::span<const std::uint8_t> chiffre);

// The same stream through the engine's DechiffrerFlux, over in-memory files.
// The bytes written before a failure are kept, as a partial run keeps them.
IssueDechiffrement DechiffrerParLeMoteur(TKRVDechiffre& moteur, std::span<const std::uint8_t> chiffre);

} // namespace noxkrv::fuzz
