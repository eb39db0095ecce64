#pragma once
// The texts the command line prints about itself.
namespace noxkrv::cli {

// The synopsis alone, printed after a usage error.
extern const char* const UsageCourt;
// The whole usage: synopsis, options, files written, exit codes, an example.
extern const char* const UsageComplet;

} // namespace noxkrv::cli
