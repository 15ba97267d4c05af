// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_order.h"

#include "platform/fixed_window.h"
#include "platform/screen_placement.h"
#include "platform/x11_window.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// When the window manager has not carried out a change of order within this time, it will
// not: whatever it says afterwards is its own doing.
constexpr qint64 ChangeTime = 2000;
const char *const ChangeDeadlineProperty = "windowOrderChangeDeadline";
} // namespace

void WindowOrder::setTopMost(QWidget *window, bool topMost)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
    // overrideWindowFlags keeps the native window; setWindowFlag would re-create and map it.
    window->overrideWindowFlags(flags);
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    if (X11Window::available()) {
        // A request the window manager has already carried out changes nothing it would tell.
        if (!handle->isVisible() || X11Window::hasState(window, "_NET_WM_STATE_ABOVE") != topMost)
            window->setProperty(ChangeDeadlineProperty, QDeadlineTimer(ChangeTime).deadline());
        handle->setFlags(flags);
        FixedWindow::offerActions(window);
        // Qt sends nothing when its flags are unchanged, yet the window manager may have
        // changed the window's order meanwhile: the request goes out every time. Some
        // window managers ignore taking away an above state that was set before mapping,
        // but obey their older layer message.
        X11Window::requestState(window, "_NET_WM_STATE_ABOVE", topMost);
        X11Window::requestLayer(window, topMost);
        return;
    }
    // Elsewhere a shown window has the hint taken away and given again, so the request
    // reaches the window system every time.
    if (handle->isVisible() && handle->flags() == flags)
        handle->setFlags(flags ^ Qt::WindowStaysOnTopHint);
    handle->setFlags(flags);
}

bool WindowOrder::isChanging(const QWidget *window)
{
    const QVariant deadline = window->property(ChangeDeadlineProperty);
    return deadline.isValid() && QDeadlineTimer::current().deadline() < deadline.toLongLong();
}

void WindowOrder::changeDone(QWidget *window)
{
    window->setProperty(ChangeDeadlineProperty, QVariant());
}

bool WindowOrder::isTopMost(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}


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

struct Centring {
    int triesLeft = 20;
    int settled = 0;
    bool framed = false;
    QPoint before;    // where the window stood before the last move of ours
    QPoint requested; // where that move put it
};

void centreOnceFramed(QPointer<QWidget> window, Centring state)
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

void WindowOrder::centreOnDesktop(QWidget *window)
{
    window->move(centredPosition(window));
}

void WindowOrder::centreWhenFramed(QWidget *window)
{
    centreOnceFramed(window, Centring{});
}

bool WindowOrder::isCentring(const QWidget *window)
{
    return window->property(CentringProperty).toBool();
}

bool WindowOrder::centringSawThisSize(const QWidget *window)
{
    return window->property(CentringLeftToUserProperty).toBool()
           || window->property(CentringSizeProperty).toSize() == window->size();
}
