#pragma once
// What the encryption and the decryption windows have alike: the window
// itself (client size, font, colour), the button, the secure-mode check box
// and the status bar at the same places, the dialogs opening in the
// program's folder, files dropped on the window, and the run that a click on
// the button starts (or, during a run, cancels).
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <chrono>
#include <initializer_list>

#include "platform/widgets/BarreEtat.hpp"
#include "platform/widgets/BoiteNomFichier.hpp"
#include "platform/widgets/CaseACocherMultiligne.hpp"
#include "platform/widgets/Formulaire.hpp"
#include "window/ExecutionArrierePlan.hpp"

class QPushButton;

namespace noxkrv {

class FenetreKRV : public Formulaire {
public:
    // Puts a file in the input box, as a file dropped on the window does
    // (or named on the program's command line).
    void OuvrirFichier(const QString& nom);

    // Opens the file the program was started with, by the file manager or
    // on its command line: a file of a grid set (the .KGL, .KEC or .KPR the
    // desktop entries claim) goes to the grid box as its set's grid file,
    // any other file to the input box.
    void OuvrirArgument(const QString& nom);

    bool ExecutionEnCours() const { return execution_.EnCours(); }

    // How long a run goes on before its progress shows.
    void DefinirDelaiProgression(std::chrono::milliseconds delai) { delaiProgression_ = delai; }

    // How often, at most, the progress is announced to a screen reader.
    void DefinirIntervalleAnnonces(std::chrono::milliseconds intervalle) { intervalleAnnonces_ = intervalle; }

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
        QPushButton* Bouton;
        CaseACocherMultiligne* Securise;
        BarreEtat* Etat;
    };
    void DefinirControlesExecution(const ControlesExecution& controles) { controles_ = controles; }

    // Starts one whole run from the boxes and the check box, off the
    // window's thread, or cancels the run going on. `operation` names it in
    // the progress text. The status bar is cleared meanwhile; after success
    // it shows the time the run took, after a cancel "Opération annulée"; an
    // error is shown in the modal box and puts back the status text of
    // before the run. A press within the double-click interval after the
    // start is ignored: a double-click starts a run, never cancels it.
    // Screen readers hear it all with the focus left on the button: the
    // button's new caption, the progress now and then, the end.
    void ExecuterOuAnnuler(ProcedureExecution procedure, const QString& operation);

    // Closing the window cancels a run first.
    void closeEvent(QCloseEvent* evenement) override;
    void dragEnterEvent(QDragEnterEvent* evenement) override;
    void dragMoveEvent(QDragMoveEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;

private:
    void Bloquer(bool pendantExecution);
    void MontrerProgression();
    void ExecutionTerminee();
    // The status text and the button's caption, as one announcement: two in
    // a row would cut each other short.
    void AnnoncerEtatEtBouton(const QString& etat);

    ControlesExecution controles_ {};
    ExecutionArrierePlan execution_;
    QTimer minuterie_;
    QElapsedTimer chrono_;
    std::chrono::milliseconds delaiProgression_ {500};
    std::chrono::milliseconds intervalleAnnonces_ {10000};
    std::chrono::milliseconds derniereAnnonce_ {0};
    QString operation_;
    QString texteAvantExecution_;
    QString texteBouton_;
    bool boutonActif_ = true;
};

} // namespace noxkrv
