// Runs a fuzz target over files and folders of inputs, each input once, as
// libFuzzer does with a corpus. Built with any compiler, so that the
// committed corpus, and with it every case the fuzzers ever found, runs as
// a regression test in the ordinary and the sanitized test builds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "commun/OutilsFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> entrees;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& f : fs::directory_iterator(argv[i]))
                if (f.is_regular_file())
                    entrees.push_back(f.path());
        } else {
            entrees.emplace_back(argv[i]);
        }
    }
    std::sort(entrees.begin(), entrees.end());
    for (const auto& chemin : entrees) {
        const std::vector<std::uint8_t> octets = noxkrv::fuzz::LireFichier(chemin.string());
        std::fprintf(stderr, "%s (%zu octets)\n", chemin.c_str(), octets.size());
        LLVMFuzzerTestOneInput(octets.data(), octets.size());
    }
    std::fprintf(stderr, "%zu entrées rejouées\n", entrees.size());
    return entrees.empty() ? 1 : 0;
}
