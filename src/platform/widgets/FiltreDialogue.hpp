#pragma once
// File dialogs take their filter in the form "text|pattern|text|pattern…",
// where a pattern may list several wildcards separated by ";". Qt wants one
// "text (pattern pattern)" entry per filter; this turns the first into the
// second.
#include <QString>
#include <QStringList>

namespace noxkrv {

// Each entry keeps its text as written and gets its patterns appended in
// brackets, for a dialog that hides them again (HideNameFilterDetails), so the
// user reads exactly the text. "*.*" becomes "*": here a name needs no dot to
// be a file. A text without pattern at the end is dropped.
QStringList FiltresQt(const QString& filtre);

} // namespace noxkrv
