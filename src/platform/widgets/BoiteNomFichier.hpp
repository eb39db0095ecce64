#pragma once
// A one-line box for a file name with a browse button that opens a file
// dialog. The name can be typed, chosen in the dialog, dropped from a file
// manager or set by the program; Change fires for each of them, so a window
// can follow the name as the user types it.
#include <QLineEdit>
#include <QString>
#include <functional>
#include <string>

class QAction;
class QFileDialog;
class QLabel;

namespace noxkrv {

// Options of the box's file dialog.
enum OptionDialogue : unsigned {
    ofHideReadOnly = 1u << 0,  // no "open read-only" choice (our dialog never offers one)
    ofFileMustExist = 1u << 1, // only an existing file can be chosen
};

class BoiteNomFichier : public QLineEdit {
    Q_OBJECT

public:
    explicit BoiteNomFichier(QWidget* parent = nullptr);

    // The name as the box holds it, in the system's encoding for file names.
    std::string FileName() const;
    // Leaves the box alone, Change and screen readers silent, when it
    // already holds `nom`.
    void SetFileName(const std::string& nom);

    // Where the dialog opens while the box is empty.
    const QString& InitialDir() const { return dossierInitial_; }
    void SetInitialDir(const QString& dossier) { dossierInitial_ = dossier; }

    // While this box is empty, its dialog opens in the folder of the file
    // that `voisine` names, when that folder exists; InitialDir otherwise.
    // The grid set a run needs usually lies beside its input.
    void SetDossierDe(const BoiteNomFichier* voisine) { voisine_ = voisine; }

    // "text|pattern|text|pattern…"; see FiltresQt.
    const QString& Filter() const { return filtre_; }
    void SetFilter(const QString& filtre) { filtre_ = filtre; }

    // Added by the dialog to a name typed there without extension; no dot.
    const QString& DefaultExt() const { return extensionParDefaut_; }
    void SetDefaultExt(const QString& extension) { extensionParDefaut_ = extension; }

    unsigned DialogOptions() const { return options_; }
    void SetDialogOptions(unsigned options) { options_ = options; }

    // The caption that names the box. A screen reader gives its text as the
    // box's name (the label is the box's buddy), and the browse button's as
    // "Parcourir : caption", so that each button says which box it fills.
    void SetEtiquette(QLabel* etiquette);

    // What a screen reader says of the box after its caption. The way to
    // the dialog from the keyboard is always part of it: the browse button,
    // which says it too, is never reached by Tab.
    void SetDescription(const QString& description);

    // The browse button. It takes no keyboard focus: Tab goes from box to
    // box, and Alt+Down opens the dialog from the keyboard.
    QAction* BoutonParcourir() const { return parcourir_; }

    // Opens the dialog; a chosen name replaces the box's text.
    void Parcourir();

    // Answers the dialogs of every box instead of showing them, for tests: it
    // gets the dialog as it would have been shown and returns the chosen
    // name, or an empty string for Cancel. An empty function restores the
    // real dialog.
    using RepondeurDialogue = std::function<QString(QFileDialog&)>;
    static void RepondreAuxDialogues(RepondeurDialogue repondeur);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    // A dropped file replaces the whole name; a dropped folder is refused.
    // Dropped text is inserted as a line edit does.
    void dragEnterEvent(QDragEnterEvent* evenement) override;
    void dragMoveEvent(QDragMoveEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;

private:
    void ConfigurerDialogue(QFileDialog& dialogue) const;

    QAction* parcourir_;
    QString dossierInitial_;
    const BoiteNomFichier* voisine_ = nullptr;
    QString filtre_;
    QString extensionParDefaut_;
    unsigned options_ = ofHideReadOnly;
};

} // namespace noxkrv
