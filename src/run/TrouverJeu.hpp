#pragma once
// Which grid set opens this cipher file? A folder where files are encrypted
// holds many sets (DEBUT, FIN-CHIFFRE, FIN-DECHIFFRE, their backups
// DEBUT.~1~ and so on), and the cipher format names none of them. Every set
// found is tried (see EssaiDechiffrement), writing nothing; those that
// decrypt the whole file without an error are the answer.
//
// The answer is sure only for a file long enough. With a set other than the
// one the encryption started from, the decoder still reads most blocks as
// some block (two cells that share neither row nor column always make a
// Croix) and fails on about one block in ten, so a wrong set gets through
// the first n bytes about once in e^(n/17); a very short file (an empty one
// above all) "decrypts" with any set. A set close to the right one fails
// more slowly: the final set of a one-byte file, one state step from its
// start set, still differs from it in a few dozen cells at most.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Progression.hpp"

namespace noxkrv {

// From this size on, a set that decrypts the file is the right one. Measured
// over 30 000 cipher files of 4000 plain bytes each: a set drawn at random
// got through at most 198 bytes (3 % past 64, each further 64 bytes dividing
// the share by about 40); a set one state step from the right one at most
// 503 (0.06 % past 256, each further 128 bytes dividing it by about 7), so
// below 10^-14 at 2048; and a set that is the right one with two cells
// swapped, the worst case found, at most 1116, about 10^-9 at 2048.
inline constexpr std::uint64_t TailleCertitude = 2048;

// The start of the file that every set decodes before any set reads more.
inline constexpr std::size_t TailleEssai = 4096;

struct EssaiJeu {
    std::string Grille; // the set's grid file (.KGL), or a folder
    std::string Erreur; // why it was left out, the French message
};

struct JeuxDuChiffre {
    std::vector<std::string> Ouvrent; // grid files of the sets that decrypt the file
    std::vector<EssaiJeu> Refuses;    // sets tried that fail, with the decoder's error
    // Sets that decode the first TailleCertitude bytes or more, then fail:
    // the set of a file damaged or cut after that, with the decoder's error.
    std::vector<EssaiJeu> Abimes;
    std::vector<EssaiJeu> Ecartes; // sets that do not load, folders that cannot be read
    std::uint64_t Taille = 0;      // the cipher file's size
    bool Certain() const { return Taille >= TailleCertitude; }
};

// What to tell the user when the answer is not sure (see TailleCertitude).
std::string MessageIncertain(const JeuxDuChiffre& jeux);

// What to tell the user of a file that no set decrypts whole but that some
// set decodes far enough to be its own (see Abimes).
std::string MessageAbime(const std::string& chiffre, const JeuxDuChiffre& jeux);

// Tries on `chiffre` every set in `dossiers` (each a folder's name, with or
// without its final "/"; by default the cipher file's own folder), each set
// once however many names lead to it, with secure mode as asked. Sets are
// taken folder by folder, by name. `suivi`, when given, is called between
// sets and for every chunk read after the file's start; throwing from it
// (EOperationAnnulee) ends the search. Raises an Exception when the cipher
// file cannot be read; sets that fail to load are only left out.
JeuxDuChiffre TrouverJeux(const std::string& chiffre, const std::vector<std::string>& dossiers = {},
                          bool securise = false, const Progression& suivi = {});

} // namespace noxkrv
