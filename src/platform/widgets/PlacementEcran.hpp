#pragma once
// Where a window opens. Its designed place was chosen for one screen at one
// scale; on a smaller screen, or at a larger scale factor (which makes the
// screen smaller in the window's own pixels), it can run off an edge. The
// window then moves just enough to be wholly on the screen; it keeps its size.
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace noxkrv {

// The window manager's frame is known only once a window is shown: reckon
// with a classic one, 4-pixel borders and a 30-pixel caption.
inline constexpr QSize cadreClassique {8, 34};

// The outer top-left corner for a window of outer size `cadre` wanted at
// `souhaitee`, within the screen's free area `disponible` (all in the same
// device-independent pixels). Each axis moves only when the window runs off
// it; a window larger than the area keeps its top-left corner (and so its
// caption) on the screen.
QPoint PositionSurEcran(QPoint souhaitee, QSize cadre, QRect disponible);

// Makes a dialog about to open on `ecran` fit its free area with its frame:
// never larger than that area, at its own size where it fits. Qt's dialogs
// are sized for their content in device-independent pixels, so that at a
// large scale factor they outgrow a small screen (the file dialog at 2 on a
// 1024 x 768 screen left its buttons off screen). It opens centred over
// its parent's window, moved as PositionSurEcran moves a window.
void TenirDansEcran(QWidget& dialogue, const QScreen* ecran);

} // namespace noxkrv
