#pragma once
// Reading and writing the three tables of a grid set. A table file is the
// table's bytes and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

namespace noxkrv {

// Reads up to `taille` bytes of the file into the start of the table. A short
// file replaces only the leading bytes, the rest keep their values; bytes
// past `taille` are ignored. Raises EOuvertureFichier when the file cannot be
// opened, ELectureFichier when a read fails.
void ChargerTable(const std::string& nomFichier, std::uint8_t* table, std::size_t taille);

// Writes the whole table, replacing the file at once and readable by its
// owner only. Raises ECreationFichier or EEcritureFichier naming the file;
// an existing file then stays as it was.
void SauverTable(const std::string& nomFichier, const std::uint8_t* table, std::size_t taille);

} // namespace noxkrv
