/*
 * Builds the French messages of the file exceptions: each constructor joins a fixed opening, the
 * file's full path in quotes and a reason, given either as text or as an errno value that
 * RaisonSysteme turns into words. CheminComplet makes the path absolute and normal, so that the
 * message names the same file whatever the working directory.
 */
#include "platform/ErreursFichier.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace noxkrv {
namespace {

// From the working directory /srv, "Impossible de lire le fichier" with nom "a/../b" and a reason
// gives: Impossible de lire le fichier "/srv/b". followed by the reason.
std::string Message(const char* debut, const std::string& nom, const std::string& raison)
{
    return std::string(debut) + " \"" + CheminComplet(nom) + "\". " + raison;
}

std::string Message(const char* debut, const std::string& nom, int erreur)
{
    return Message(debut, nom, RaisonSysteme(erreur));
}

} // namespace

// Common codes get a French wording, EMFILE and ENFILE sharing one; any other code falls back to
// strerror, in the C library's own wording.
std::string RaisonSysteme(int erreur)
{
    switch (erreur) {
    case ENOENT: return "Le fichier ou le dossier est introuvable.";
    case EACCES: return "Accès refusé.";
    case EPERM: return "Opération non permise.";
    case EISDIR: return "C'est un dossier.";
    case ENOTDIR: return "Un élément du chemin n'est pas un dossier.";
    case ENOSPC: return "Il n'y a plus de place sur le disque.";
    case EDQUOT: return "Le quota du disque est dépassé.";
    case EROFS: return "Le système de fichiers est en lecture seule.";
    case EEXIST: return "Le fichier existe déjà.";
    case ENAMETOOLONG: return "Le nom du fichier est trop long.";
    case ELOOP: return "Trop de liens symboliques.";
    case EMFILE:
    case ENFILE: return "Trop de fichiers ouverts.";
    case EIO: return "Erreur d'entrée-sortie.";
    case EFBIG: return "Le fichier est trop grand.";
    case EBUSY: return "Le fichier est utilisé par un autre processus.";
    case ETXTBSY: return "Le fichier est en cours d'utilisation.";
    case EINVAL: return "Argument invalide.";
    case EPIPE: return "Le canal de sortie est fermé.";
    case EXDEV: return "Le fichier temporaire et le fichier final ne sont pas sur le même disque.";
    default: return std::strerror(erreur);
    }
}

std::string CheminComplet(const std::string& nom)
{
    // An empty name is returned as it is, with no call to the file system.
    if (nom.empty())
        return nom;
    std::error_code echec;
    auto chemin = std::filesystem::absolute(nom, echec);
    // If absolute fails, the name as given is kept rather than an error raised while the message
    // is built; lexically_normal drops "." and ".." without reading the disk.
    return echec ? nom : chemin.lexically_normal().string();
}

EOuvertureFichier::EOuvertureFichier(const std::string& nom, int erreur)
    : Exception(Message("Impossible d'ouvrir le fichier", nom, erreur))
{
}

ECreationFichier::ECreationFichier(const std::string& nom, int erreur)
    : Exception(Message("Impossible de créer le fichier", nom, erreur))
{
}

// This form takes a reason already written, for failures that have no errno value.
ECreationFichier::ECreationFichier(const std::string& nom, const std::string& raison)
    : Exception(Message("Impossible de créer le fichier", nom, raison))
{
}

ELectureFichier::ELectureFichier(const std::string& nom, int erreur)
    : Exception(Message("Impossible de lire le fichier", nom, erreur))
{
}

EEcritureFichier::EEcritureFichier(const std::string& nom, int erreur)
    : Exception(Message("Impossible d'écrire dans le fichier", nom, erreur))
{
}

} // namespace noxkrv
