// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRegion>

class QWidget;

namespace ScreenPlacement {
// On X11 with more than one monitor Qt leaves the panels out of each monitor's usable part,
// since the desktop gives one work area for all monitors; this asks it to take that work area
// all the same. Called before the application object is made; true when the request was
// ours. workAreasRead, given that answer, comes after it and keeps the request from the
// programs the alarm opens.
bool readWorkAreas();
void workAreasRead(bool asked);
// Where a window's outer rectangle goes to lie within area, moved as little as possible and
// never resized. One bigger than area keeps its top-left corner in it, so that the caption
// bar and the window menu stay within reach.
QPoint keptWithin(const QRect &outer, const QRect &area);
// The usable part (less the panels) of the primary monitor, where a window opens.
QRect primaryArea();
// The usable part of the monitor that holds most of the rectangle; the nearest monitor's when
// it lies on none.
QRect areaHolding(const QRect &outer);
// The outer rectangle of a client area in a frame of these margins. A margin below zero is
// a frame caught half made (a window manager may make it 1 x 1 before it sizes it): the frame
// is not known yet, and the client area stands alone.
QRect framed(const QRect &client, const QMargins &margins);
// The outer rectangle as the window system knows it now (the widget's own record of its frame
// can stay stale after the window manager adds the frame).
QRect outerGeometry(const QWidget *window);
// All monitors together, and the area of a region in pixels.
QRegion monitors();
qint64 areaOf(const QRegion &region);
// Moves a top-level window, by its outer size, back within its monitor's usable part.
void keepOnScreen(QWidget *window);
} // namespace ScreenPlacement
