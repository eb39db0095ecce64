// Placeholder until the engines land: lets the windows link and start.
#include "decrypt/ExecutionDechiffrement.hpp"
#include "encrypt/ExecutionChiffrement.hpp"
#include "platform/Exception.hpp"

namespace noxkrv {

// Builds the finished-run text from the elapsed milliseconds, with no space before the unit: 1250
// gives "Terminé en 1250ms".
std::string MessageTermine(std::int32_t millisecondes)
{
    return "Terminé en " + std::to_string(millisecondes) + "ms";
}

// Each run raises an Exception at once, without reading the request.
std::int32_t ExecuterChiffrement(const DemandeExecution&) { throw Exception("Chiffrement pas encore disponible"); }
std::int32_t ExecuterDechiffrement(const DemandeExecution&) { throw Exception("Déchiffrement pas encore disponible"); }

// The extension is appended to the whole input name, so "notes.txt" gives "notes.txt.KRV".
std::string ProposerNomChiffre(const std::string& entree) { return entree + ".KRV"; }
std::string ProposerNomDechiffre(const std::string& entree) { return entree + ".TXT"; }

} // namespace noxkrv
