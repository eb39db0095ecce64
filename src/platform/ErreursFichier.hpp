#pragma once
// The file errors of the platform layer. Each names the file by its full path
// and gives the system's reason in French.
#include <string>

#include "platform/Exception.hpp"

namespace noxkrv {

class EOuvertureFichier : public Exception {
public:
    EOuvertureFichier(const std::string& nom, int erreur);
};

class ECreationFichier : public Exception {
public:
    ECreationFichier(const std::string& nom, int erreur);
    ECreationFichier(const std::string& nom, const std::string& raison);
};

class ELectureFichier : public Exception {
public:
    ELectureFichier(const std::string& nom, int erreur);
};

class EEcritureFichier : public Exception {
public:
    EEcritureFichier(const std::string& nom, int erreur);
};

// The system's reason for an errno value, in French.
std::string RaisonSysteme(int erreur);

// The absolute form of a file name as the user gave it: messages must show
// where the file really is, even when the name was relative.
std::string CheminComplet(const std::string& nom);

} // namespace noxkrv
