#pragma once
// Qt's own texts, those of its file dialogs and of its message boxes'
// buttons, in French like everything else the programs show, whatever the
// user's language.
class QCoreApplication;

namespace noxkrv {

// Installs Qt's French translations (Debian's qt6-translations-l10n) into
// the application and makes French its locale. False when the translations
// are not installed: Qt then speaks English, and nothing else changes.
bool ParlerFrancais(QCoreApplication& application);

} // namespace noxkrv
