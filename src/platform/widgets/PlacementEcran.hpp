#pragma once
// Where a window opens. Its designed place was chosen for one screen at one
// scale; on a smaller screen, or at a larger scale factor (which makes the
// screen smaller in the window's own pixels), it can run off an edge. The
// window then moves just enough to be wholly on the screen; it keeps its size.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace noxkrv {

// The outer top-left corner for a window of outer size `cadre` wanted at
// `souhaitee`, within the screen's free area `disponible` (all in the same
// device-independent pixels). Each axis moves only when the window runs off
// it; a window larger than the area keeps its top-left corner (and so its
// caption) on the screen.
QPoint PositionSurEcran(QPoint souhaitee, QSize cadre, QRect disponible);

} // namespace noxkrv
