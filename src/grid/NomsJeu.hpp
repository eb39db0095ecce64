#pragma once
// The names of a grid set's three files: a folder and a base name, then one
// of these extensions, in the order the files are read and written. Every
// place that reads, writes, keeps or looks for a set takes them from here.
namespace noxkrv {

inline constexpr const char* ExtensionGrille = ".KGL";
inline constexpr const char* ExtensionEchange = ".KEC";
inline constexpr const char* ExtensionPermutations = ".KPR";

inline constexpr const char* ExtensionsDuJeu[] = {ExtensionGrille, ExtensionEchange, ExtensionPermutations};

} // namespace noxkrv
