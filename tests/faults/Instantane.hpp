#pragma once
// A picture of everything under a folder, to show that a failed or killed
// run changed nothing: each file's size and a hash of its bytes, each link's
// target, each folder, each pipe or device, with the owner, group and
// permission bits of each.
#include <map>
#include <string>

namespace noxkrv::test {

using Instantane = std::map<std::string, std::string>;

// Names are relative to `dossier`.
Instantane Photographier(const std::string& dossier);

} // namespace noxkrv::test
