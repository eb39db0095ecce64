#pragma once
// The programs' icon, built into them, so that their windows show it in the
// title bar and the task bar before and without any installation.
#include <QIcon>

namespace noxkrv {

// The icon drawn at the sizes desktops ask for.
QIcon IconeProgramme();

} // namespace noxkrv
