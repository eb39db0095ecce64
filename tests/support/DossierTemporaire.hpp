#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace noxkrv::test {

class DossierTemporaire {
public:
    DossierTemporaire();
    ~DossierTemporaire();
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;

    // The folder, with its trailing "/".
    const std::string& Chemin() const { return chemin_; }
    std::string operator/(const std::string& nom) const { return chemin_ + nom; }

private:
    std::string chemin_;
};

std::vector<std::uint8_t> LireFichier(const std::string& nom);
void EcrireFichier(const std::string& nom, const std::vector<std::uint8_t>& octets);
bool Existe(const std::string& nom);
// Every file under a folder with its bytes: what a run that writes nothing
// must leave as it was.
std::map<std::string, std::vector<std::uint8_t>> FichiersSous(const std::string& dossier);

} // namespace noxkrv::test

namespace noxkrv::test {

// The message of the system's error that `action` raises, or "(no error)".
std::string MessageDe(const std::function<void()>& action);

// Seeds the process's generator from a fixed pool, so that a test draws the
// same values on every run.
void SemerGenerateur(std::uint32_t graine);

} // namespace noxkrv::test
