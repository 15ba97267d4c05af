// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/fixed_window.h"

#include "platform/window/x11_window.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QRegion>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace {
const char *const KeptProperty = "fixedWindowKept";
constexpr Qt::WindowStates ForcedStates = Qt::WindowMaximized | Qt::WindowFullScreen;
// How long a window taken back from a forced change is brought back to its place whenever
// the window manager puts it elsewhere: its own restoring can come after the program's move.
constexpr int ReturnTime = 2000;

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
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (event->type() == QEvent::Resize)
                cover();
            // A change the window manager forces counts from the moment it is seen, even when
            // the program (keeping the window on screen, say) changes the window again before
            // the change is taken back. The program's own changes of size are no such thing.
            if (event->spontaneous())
                m_forced = m_forced || forcedNow();
            if (returning()) {
                // Only the window manager's word tells where the window now stands.
                if (event->spontaneous())
                    scheduleTakeBack();
            } else {
                notePlace();
                if (event->type() != QEvent::Move)
                    scheduleTakeBack();
            }
            break;
        case QEvent::ChildAdded:
            // A part made later would lie above the curtain.
            if (m_curtain && m_curtain->isVisible() && static_cast<QChildEvent *>(event)->child() != m_curtain)
                m_curtain->raise();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A window manager that does not take a no for an answer (a tiling one) leaves the window
    // larger than its size: what lies beyond the size, parts of the window's other sizes, is
    // covered by a curtain in the window's background, which takes no click either. Within
    // its size the window shows as ever, from the top left.
    void cover()
    {
        // While a new size is being set, the minimum can be past the old maximum for a moment.
        const QSize largest = m_window->maximumSize().expandedTo(m_window->minimumSize());
        const QRect own(QPoint(0, 0), m_window->size().boundedTo(largest));
        const QRegion beyond = QRegion(m_window->rect()) - own;
        if (beyond.isEmpty()) {
            if (m_curtain)
                m_curtain->hide();
            return;
        }
        if (!m_curtain) {
            m_curtain = new QWidget(m_window);
            m_curtain->setObjectName(QStringLiteral("fixedWindowCurtain"));
            m_curtain->setAutoFillBackground(true);
            m_curtain->setFocusPolicy(Qt::NoFocus);
        }
        m_curtain->setGeometry(m_window->rect());
        m_curtain->setMask(beyond);
        m_curtain->raise();
        m_curtain->show();
    }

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
            // A size the window manager refused leaves the toolkit believing the window is as
            // small as asked, and drawing no more beyond: what lies there is cleared.
            if (m_window && m_window->isVisible())
                X11Window::clearBeyond(m_window, m_window->size(), m_window->palette().color(QPalette::Window).rgb());
        });
    }

    QSize allowedSize() const
    {
        return m_window->size().expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
    }

    bool forcedNow() const
    {
        return (m_window->windowState() & ForcedStates) || m_window->size() != allowedSize();
    }

    bool returning() const { return m_returnBy && !m_returnBy->hasExpired(); }

    // Where the shown window stands at its own size and in no forced state: the place a forced
    // change is taken back to. Its client area's corner, which a frame taken away (full screen)
    // and given back does not move.
    void notePlace()
    {
        if (m_forced || !m_window->isWindow() || !m_window->isVisible() || forcedNow())
            return;
        m_place = m_window->geometry().topLeft();
    }

    void takeBack()
    {
        if (!m_window->isWindow())
            return;
        const Qt::WindowStates states = m_window->windowState();
        const QSize allowed = allowedSize();
        const bool forced = m_forced;
        if (states & ForcedStates) {
            // Out of the forced state first: a maximised window is held at its size.
            m_window->setWindowState(states & ~ForcedStates);
        }
        if (m_window->size() != allowed)
            m_window->resize(allowed);
        m_forced = false;
        // A window manager gives a stretched window back at a place of its own choosing (the
        // screen's corner, where the stretch put it): the window goes back where it stood.
        if (forced && m_place)
            m_returnBy = QDeadlineTimer(ReturnTime);
        if (returning()) {
            if (forced || m_window->geometry().topLeft() != *m_place)
                m_window->setGeometry(QRect(*m_place, allowed));
            else
                m_returnBy.reset(); // back, as the window manager says
        }
    }

    QPointer<QWidget> m_window;
    QWidget *m_curtain = nullptr; // a child of the window
    std::optional<QPoint> m_place;
    std::optional<QDeadlineTimer> m_returnBy;
    bool m_forced = false;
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
