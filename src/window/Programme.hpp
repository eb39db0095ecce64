#pragma once
// The start of either program: the application object, then the main window
// Form1, then the event loop until that window is closed.
#include <QApplication>

namespace noxkrv {

template <class Fenetre>
int LancerProgramme(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Fenetre Form1;
    Form1.show();
    return application.exec();
}

} // namespace noxkrv
