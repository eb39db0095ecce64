#pragma once
// The start of either program: the application object (with the icon and
// Qt's texts in French), then the main window Form1, then the event loop until that window is closed. The only argument
// is an optional file name, put in the input box, or in the grid box for a
// file of a grid set: that is how the file manager opens a cipher file in
// the decryption program, and a grid set in either.
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "platform/Signaux.hpp"
#include "window/IconeProgramme.hpp"
#include "window/TraductionsQt.hpp"

namespace noxkrv {

template <class Fenetre>
int LancerProgramme(int argc, char* argv[])
{
    // Before Qt makes its threads, which inherit the mask: a signal that
    // ends the program waits for a commit under way to finish.
    InstallerSignaux();
    QApplication application(argc, argv);
    // Desktops match the window with its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QCoreApplication::applicationName());
    // The error boxes and the file dialogs carry the icon too.
    QApplication::setWindowIcon(IconeProgramme());
    ParlerFrancais(application);
    const QStringList fichiers = application.arguments().mid(1);
    if (fichiers.size() > 1) {
        std::fprintf(stderr, "Usage : %s [FICHIER]\n", qUtf8Printable(QCoreApplication::applicationName()));
        return 2;
    }
    Fenetre Form1;
    if (!fichiers.isEmpty())
        Form1.OuvrirArgument(fichiers.front());
    Form1.show();
    return application.exec();
}

} // namespace noxkrv
