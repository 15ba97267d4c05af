// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fixed_window.h"

#include "platform/x11_window.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
const char *const KeptProperty = "fixedWindowKept";
constexpr Qt::WindowStates ForcedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

class Keeper : public QObject {
public:
    explicit Keeper(QWidget *window) : QObject(window), m_window(window)
    {
        window->setProperty(KeptProperty, true);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            // Before the window is mapped, so the window manager reads the hints at once.
            FixedWindow::offerActions(m_window);
            break;
        case QEvent::WindowStateChange:
        case QEvent::Resize:
            scheduleTakeBack();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // After the event: the window manager's change is complete, and a mode change that sets
    // the width and then the height has set both.
    void scheduleTakeBack()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            takeBack();
        });
    }

    void takeBack()
    {
        if (!m_window->isWindow())
            return;
        const Qt::WindowStates states = m_window->windowState();
        if (states & ForcedStates) {
            // Out of the forced state first: a maximised window is held at its size.
            m_window->setWindowState(states & ~ForcedStates);
        }
        const QSize size = m_window->size();
        const QSize allowed = size.expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
        if (size != allowed)
            m_window->resize(allowed);
    }

    QPointer<QWidget> m_window;
    bool m_scheduled = false;
};
} // namespace

void FixedWindow::keep(QWidget *window)
{
    if (window->property(KeptProperty).toBool())
        return;
    new Keeper(window);
    offerActions(window);
}

void FixedWindow::offerActions(QWidget *window)
{
    if (window->property(KeptProperty).toBool())
        X11Window::offerFixedFunctions(window);
}
