#include "window/TraductionsQt.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace noxkrv {

bool ParlerFrancais(QCoreApplication& application)
{
    const QLocale francais(QLocale::French, QLocale::France);
    QLocale::setDefault(francais); // dates and sizes in the file dialogs
    auto* traductions = new QTranslator(&application);
    // "qt" is the catalogue that gathers those of Qt's modules.
    if (!traductions->load(francais, QStringLiteral("qt"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductions;
        return false;
    }
    return QCoreApplication::installTranslator(traductions);
}

} // namespace noxkrv
