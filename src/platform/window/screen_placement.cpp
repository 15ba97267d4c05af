// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/screen_placement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
// Set only for as long as Qt needs to read it; whether it was set before readWorkAreas decides who
// owns the setting.
const char WorkAreaVariable[] = "QT_RELY_ON_NET_WORKAREA_ATOM";
} // namespace

bool ScreenPlacement::readWorkAreas()
{
    // A setting made outside the program, whatever its value, is left in place and answered with
    // false, so workAreasRead will not unset it.
    if (qEnvironmentVariableIsSet(WorkAreaVariable))
        return false;
    qputenv(WorkAreaVariable, "1");
    return true;
}

void ScreenPlacement::workAreasRead(bool asked)
{
    if (!asked)
        return;
    // Qt reads the choice once, at the first question about a usable part.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        primary->availableGeometry();
    // Unset only after the question above, since Qt takes the choice at its first reading;
    // unsetting first would lose the request.
    qunsetenv(WorkAreaVariable);
}

// QRect's right() is inclusive, hence the +1. Area left 0, width 1920; outer left 1800, width 300:
// min(1800, 1620) = 1620, max(0, 1620) = 1620. With width 2000: min(1800, -80) = -80, and max(0,
// -80) = 0 keeps the left edge in.
QPoint ScreenPlacement::keptWithin(const QRect &outer, const QRect &area)
{
    // The far edge first, then the near one, so that the near one wins when it cannot fit.
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    return QPoint(x, y);
}

QRect ScreenPlacement::primaryArea()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}

namespace {
// How far apart two rectangles lie, squared: 0 when they touch or overlap.
qint64 gapBetween(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    // Worked in 64 bits so the squares of large gaps cannot overflow.
    return dx * dx + dy * dy;
}

} // namespace

qint64 ScreenPlacement::areaOf(const QRegion &region)
{
    qint64 area = 0;
    // A QRegion iterates over rectangles that do not overlap, so pixels shared by overlapping
    // monitors count once.
    for (const QRect &part : region)
        area += qint64(part.width()) * part.height();
    return area;
}

QRegion ScreenPlacement::monitors()
{
    QRegion region;
    // The full geometry, panels included, so a window under a panel still counts as shown.
    for (const QScreen *screen : QGuiApplication::screens())
        region += screen->geometry();
    return region;
}

QRect ScreenPlacement::areaHolding(const QRect &outer)
{
    const QScreen *best = nullptr;
    qint64 bestShare = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(outer);
        const qint64 share = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        // Strictly greater: on a tie the screen listed first keeps the place.
        if (share > bestShare) {
            best = screen;
            bestShare = share;
        }
    }
    // Reached when no screen overlaps the rectangle, or when there are no screens; the smallest
    // squared gap wins, the first listed on a tie.
    if (!best) {
        // On none: the nearest one.
        for (const QScreen *screen : QGuiApplication::screens())
            if (!best || gapBetween(screen->geometry(), outer) < gapBetween(best->geometry(), outer))
                best = screen;
    }
    // Without any screen, primaryArea gives an empty rectangle when there is no primary screen
    // either, and keepOnScreen then leaves the window alone.
    return best ? best->availableGeometry() : primaryArea();
}

QRect ScreenPlacement::framed(const QRect &client, const QMargins &margins)
{
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return client;
    return client.marginsAdded(margins);
}

QRect ScreenPlacement::outerGeometry(const QWidget *window)
{
    // The margins come from the native window; a widget without one falls back on its own frame
    // record.
    if (const QWindow *handle = window->windowHandle())
        return framed(window->geometry(), handle->frameMargins());
    return window->frameGeometry();
}

void ScreenPlacement::keepOnScreen(QWidget *window)
{
    const QRect outer = outerGeometry(window);
    const QRect area = areaHolding(outer);
    if (area.isEmpty())
        return;
    const QPoint kept = keptWithin(outer, area);
    // QWidget::move places a top-level window by its frame, so the outer corner goes in as it is;
    // an unchanged place sends no move.
    if (kept != outer.topLeft())
        window->move(kept);
}
