#pragma once
// Reading and writing the three tables of a grid set. A table file is the
// table's bytes and nothing else. Loading is two steps: reading the bytes
// (LireTable, from a file) and applying them (AppliquerTable), so that the
// tables read from files and those given from memory (the fuzz targets) go
// through the same applying code.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace noxkrv {

// Up to `taille` bytes from the start of the file: fewer when the file is
// shorter, never more (bytes past `taille` are not read). Raises
// EOuvertureFichier when the file cannot be opened, ELectureFichier when a
// read fails, and an Exception when what was opened is not a regular file
// (a pipe put at the name would otherwise hold the reader for ever). With
// `suivreLien` false, a link at the name is refused, not followed.
std::vector<std::uint8_t> LireTable(const std::string& nomFichier, std::size_t taille, bool suivreLien = true);

// Puts bytes over the start of a table: short bytes replace only the leading
// entries, the others keep their values; bytes past `taille` are ignored.
// Any byte value is taken as it is.
void AppliquerTable(std::uint8_t* table, std::size_t taille, std::span<const std::uint8_t> octets);

// Writes the whole table, replacing the file at once and readable by its
// owner only, through the commit that puts every written file in place
// (MiseEnPlace: its folder locked, the file replaced in one rename, nothing
// kept). Raises ECreationFichier or EEcritureFichier naming the file; an
// existing file then stays as it was.
void SauverTable(const std::string& nomFichier, const std::uint8_t* table, std::size_t taille);

// One table of a set: its file's extension and its bytes.
struct TableASauver {
    const char* Extension;
    const std::uint8_t* Octets;
    std::size_t Taille;
};

// Writes a set's tables as dossier + nom + extension, in the same way and
// as one unit: every file replaced, or none.
void SauverJeu(const std::string& dossier, const std::string& nom, std::span<const TableASauver> tables);

} // namespace noxkrv
