// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_order.h"

#include "platform/window/fixed_window.h"
#include "platform/window/x11_window.h"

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
