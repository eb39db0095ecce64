/*
 * Reads, applies and writes grid tables as raw byte files. LireTable's bytes go to AppliquerTable,
 * and both save functions write through FichierEcriture with Protection::Cle, taking effect only
 * when committed.
 */
#include "grid/FichierTable.hpp"

#include <algorithm>
#include <memory>

#include "platform/FichierEcriture.hpp"
#include "platform/MiseEnPlace.hpp"
#include "platform/FichierLecture.hpp"

namespace noxkrv {

std::vector<std::uint8_t> LireTable(const std::string& nomFichier, std::size_t taille, bool suivreLien)
{
    FichierLecture fichier(nomFichier, {"il ne peut pas faire partie d'un jeu de grilles.", suivreLien});
    std::vector<std::uint8_t> octets(taille);
    // The vector is cut to what was read. For example, a 100-byte file with taille 256 yields 100
    // bytes.
    octets.resize(fichier.Lire(octets.data(), taille));
    return octets;
}

void AppliquerTable(std::uint8_t* table, std::size_t taille, std::span<const std::uint8_t> octets)
{
    // With taille 256 and 100 bytes given, entries 0 to 99 are overwritten.
    std::copy_n(octets.begin(), std::min(taille, octets.size()), table);
}

void SauverTable(const std::string& nomFichier, const std::uint8_t* table, std::size_t taille)
{
    FichierEcriture fichier(nomFichier, Protection::Cle);
    fichier.Ecrire(table, taille);
    fichier.Valider();
}

void SauverJeu(const std::string& dossier, const std::string& nom, std::span<const TableASauver> tables)
{
    // Every file stays held here until the single commit, so that the whole set is replaced
    // together.
    std::vector<std::unique_ptr<FichierEcriture>> fichiers;
    for (const TableASauver& table : tables) {
        fichiers.push_back(std::make_unique<FichierEcriture>(dossier + nom + table.Extension, Protection::Cle));
        fichiers.back()->Ecrire(table.Octets, table.Taille);
    }
    MiseEnPlace jeu;
    jeu.AjouterJeu(std::move(fichiers), nom, false);
    jeu.Valider();
}

} // namespace noxkrv
