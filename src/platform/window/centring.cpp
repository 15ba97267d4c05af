// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/centring.h"

#include "platform/window/screen_placement.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
// The window's outer rectangle put in the middle of the primary monitor's usable part, and
// kept within it when the window is bigger.
QPoint centredPosition(const QWidget *window)
{
    const QRect area = ScreenPlacement::primaryArea();
    if (area.isEmpty())
        return window->pos();
    QRect frame = ScreenPlacement::outerGeometry(window);
    frame.moveCenter(area.center());
    return ScreenPlacement::keptWithin(frame, area);
}

// Checks every 50 ms for about a second; once the frame is known the window is put in the
// centre and left alone after it has stayed there for three checks in a row. Any other place
// it is seen at is the user's doing (a drag begun at once): the watch ends there.
const char *const CentringProperty = "windowOrderCentring";
const char *const CentringSizeProperty = "windowOrderCentringSize";
const char *const CentringLeftToUserProperty = "windowOrderCentringLeftToUser";

struct Watch {
    int triesLeft = 20;
    int settled = 0;
    bool framed = false;
    QPoint before;    // where the window stood before the last move of ours
    QPoint requested; // where that move put it
};

void centreOnceFramed(QPointer<QWidget> window, Watch state)
{
    if (!window)
        return;
    const bool watching = state.triesLeft > 0 && state.settled < 3;
    window->setProperty(CentringProperty, watching);
    if (!watching)
        return;
    const QRect outer = ScreenPlacement::outerGeometry(window);
    if (outer != window->geometry()) {
        const QPoint at = outer.topLeft();
        // The first place the framed window is seen at is where the window manager put it
        // at our request.
        if (!state.framed) {
            state.framed = true;
            state.before = state.requested = at;
        }
        if (at != state.requested && at != state.before) {
            window->setProperty(CentringProperty, false);
            window->setProperty(CentringLeftToUserProperty, true);
            return;
        }
        window->setProperty(CentringSizeProperty, window->size());
        const QPoint target = centredPosition(window);
        if (at == target) {
            ++state.settled;
        } else if (at == state.requested) {
            state.settled = 0;
            state.before = at;
            state.requested = target;
            // Placed by its client area: a move of the frame leaves it to the window manager
            // to add the frame, which it may do before or after it tells the program of it.
            window->setGeometry(QRect(target + (window->geometry().topLeft() - at), window->size()));
        }
        // Otherwise the window still stands where it was before our move: wait for it.
    }
    --state.triesLeft;
    QTimer::singleShot(50, window, [window, state] { centreOnceFramed(window, state); });
}
} // namespace

void Centring::centreOnDesktop(QWidget *window)
{
    window->move(centredPosition(window));
}

void Centring::centreWhenFramed(QWidget *window)
{
    centreOnceFramed(window, Watch{});
}

bool Centring::isCentring(const QWidget *window)
{
    return window->property(CentringProperty).toBool();
}

bool Centring::sawThisSize(const QWidget *window)
{
    return window->property(CentringLeftToUserProperty).toBool()
           || window->property(CentringSizeProperty).toSize() == window->size();
}
