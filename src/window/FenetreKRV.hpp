#pragma once
// What the encryption and the decryption windows have alike: the window
// itself (client size, font, colour), the button, the secure-mode check box
// and the status bar at the same places, the dialogs opening in the
// program's folder, and the run that a click on the button performs.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "platform/widgets/BarreEtat.hpp"
#include "platform/widgets/BoiteNomFichier.hpp"
#include "platform/widgets/CaseACocherMultiligne.hpp"
#include "platform/widgets/Formulaire.hpp"
#include "run/DemandeExecution.hpp"

class QPushButton;

namespace noxkrv {

// ExecuterChiffrement or ExecuterDechiffrement.
using ProcedureExecution = std::int32_t (*)(const DemandeExecution&);

class FenetreKRV : public Formulaire {
protected:
    FenetreKRV(const QString& titre, QPoint position);

    BoiteNomFichier* CreerBoite(const char* nom, QRect place, const QString& filtre,
                                const QString& extensionParDefaut = {}, unsigned options = ofHideReadOnly);
    QPushButton* CreerBouton(const QString& texte);
    BarreEtat* CreerBarreEtat();
    CaseACocherMultiligne* CreerCaseModeSecurise();

    // The dialogs of the boxes open in the folder of the running program.
    static void OuvrirDansDossierProgramme(std::initializer_list<BoiteNomFichier*> boites);

    // The controls a run reads and writes.
    struct ControlesExecution {
        BoiteNomFichier* Entree;
        BoiteNomFichier* Sortie;
        BoiteNomFichier* Grille;
        CaseACocherMultiligne* Securise;
        BarreEtat* Etat;
    };
    void DefinirControlesExecution(const ControlesExecution& controles) { controles_ = controles; }

    // One whole run from the boxes and the check box. After success the
    // status bar shows the time it took; an error leaves the status text as
    // it was and reaches the caller.
    void Executer(ProcedureExecution procedure);

private:
    ControlesExecution controles_{};
};

} // namespace noxkrv
