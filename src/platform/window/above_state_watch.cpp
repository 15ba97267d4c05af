// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/above_state_watch.h"

#include "platform/window/window_order.h"
#include "platform/window/x11_window.h"

#include <QCoreApplication>
#include <QWidget>
#include <xcb/xcb.h>

AboveStateWatch::AboveStateWatch(QWidget *window) : QObject(window), m_window(window)
{
    if (!X11Window::available())
        return;
    m_stateAtom = X11Window::atom("_NET_WM_STATE");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

AboveStateWatch::~AboveStateWatch()
{
    if (m_stateAtom)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool AboveStateWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (notify->atom == m_stateAtom && notify->window == X11Window::id(m_window))
        stateChanged();
    // Qt reads the same property for the other states.
    return false;
}

void AboveStateWatch::stateChanged()
{
    const bool above = X11Window::hasState(m_window, "_NET_WM_STATE_ABOVE");
    if (int(above) == m_lastAbove)
        return;
    m_lastAbove = above;
    if (above == WindowOrder::isTopMost(m_window)) {
        // The window manager has carried out the program's own request.
        WindowOrder::changeDone(m_window);
        return;
    }
    // A state left over from an older request still on its way, or a window being withdrawn
    // (the window manager may clear its state then): neither is the user's choice.
    if (WindowOrder::isChanging(m_window) || !m_window->isVisible() || m_window->isMinimized())
        return;
    emit aboveChanged(above);
}
