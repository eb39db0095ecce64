#pragma once
// A trial decryption that writes nothing: does a grid set decrypt a cipher
// file? A set other than the right one almost always fails within the first
// bytes, so each set first decodes the start of the file, read once for all
// of them; only a set that gets through decodes the rest, read from the
// file. The plain bytes are thrown away as they come, and a trial stops at
// the decoder's first error, which it raises unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace noxkrv {

class TKRVDechiffre;

// The start of a cipher file.
struct DebutChiffre {
    std::vector<std::uint8_t> Octets; // the bytes read, then four zeros (the
                                      // decoder's window past the end)
    std::size_t Taille = 0;           // bytes read
    bool Entier = false;              // whether they are the whole file
    std::uint64_t TailleFichier = 0;  // the file's size when it was opened
};

// Reads at most `taille` bytes from the start of `chiffre`, which must be a
// regular file: a pipe would keep the search waiting for a writer, and its
// bytes, once read, would be gone for every other set. Raises
// EOuvertureFichier, ELectureFichier, or an Exception for anything but a
// regular file.
DebutChiffre LireDebutChiffre(const std::string& chiffre, std::size_t taille);

// Decodes the start with the set loaded in `moteur`: all of it when it is
// the whole file, otherwise every block that lies wholly within it.
// `position` gets where the next block starts, or, after an error, where
// the block that failed starts.
void DechiffrerDebut(TKRVDechiffre& moteur, const DebutChiffre& debut, std::size_t& position);

// Decodes `chiffre` from byte `position`, where a block starts, to its end,
// with `moteur` in the state that the blocks before `position` left. The
// file is opened again, and refused as LireDebutChiffre refuses it.
void DechiffrerReste(TKRVDechiffre& moteur, const std::string& chiffre, std::uint64_t position);

} // namespace noxkrv
