#pragma once
// What a screen reader needs from our windows beyond Qt's own interfaces.
//
// A top-level window made of a plain QWidget is told to assistive technology
// as a "filler" (a client area with no frame): a screen reader then finds no
// window to read the title and the status bar of. Our windows are told as
// windows, as a QMainWindow is.
//
// Announcements: a screen reader speaks what has focus and little else, so
// the end of a run, heard with focus left on the button, must be told on
// purpose. Qt 6.8 has an announcement event for that; before it, an object
// with the notification role that shows itself is what screen readers speak
// (Orca speaks "notification" and its name, each time it shows, even when its
// text is the same as before).
#include <QString>
#include <QWidget>

namespace noxkrv {

// Registers our interfaces with Qt's accessibility, once per process.
void InstallerAccessibilite();

// The window's voice: an invisible child that speaks a text without taking
// the focus, and without hiding what has it.
class Annonceur : public QWidget {
    Q_OBJECT

public:
    explicit Annonceur(QWidget* fenetre);

    // The text last announced; empty before the first.
    const QString& Texte() const { return texte_; }

    // Has screen readers speak `texte` now, once, even when it is the text
    // of the last announcement. Nothing happens while no screen reader
    // listens.
    void Annoncer(const QString& texte);

private:
    QString texte_;
};

} // namespace noxkrv
