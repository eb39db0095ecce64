#include "random/KRVTools.hpp"

namespace noxkrv {

TIARand* GenerateurGlobal = nullptr;

namespace {

// Owns the global generator for the life of the process. Declared after the
// pointer, so it is constructed after it and destroyed at exit.
struct ProprietaireGenerateur {
    ProprietaireGenerateur() { GenerateurGlobal = new TIARand; }
    ~ProprietaireGenerateur()
    {
        delete GenerateurGlobal;
        GenerateurGlobal = nullptr;
    }
} proprietaire;

} // namespace
} // namespace noxkrv
