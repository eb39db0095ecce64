#include "grid/FichierTable.hpp"

#include "platform/FichierEcriture.hpp"
#include "platform/FichierLecture.hpp"

namespace noxkrv {

void ChargerTable(const std::string& nomFichier, std::uint8_t* table, std::size_t taille)
{
    FichierLecture fichier(nomFichier);
    fichier.Lire(table, taille);
}

void SauverTable(const std::string& nomFichier, const std::uint8_t* table, std::size_t taille)
{
    FichierEcriture fichier(nomFichier, Protection::Cle);
    fichier.Ecrire(table, taille);
    fichier.Valider();
}

} // namespace noxkrv
