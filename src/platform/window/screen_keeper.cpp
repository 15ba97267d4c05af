// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/screen_keeper.h"

#include "platform/window/centring.h"
#include "platform/window/screen_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
// How often a growth during the centring looks whether the centring has ended.
constexpr int CentringLook = 50;
} // namespace

namespace {
// Watches one window for its showings and growths, and the monitors for their changes. The
// check waits for the event loop, so that a mode change's width and height are both set when
// it runs, and a monitor's removal and the screen's new size are both known.
class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget *window)
        : QObject(window), m_window(window), m_screens(ScreenPlacement::monitors())
    {
        window->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
            watchScreen(screen);
            screensChanged();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &OnScreenKeeper::screensChanged);
        for (QScreen *screen : QGuiApplication::screens())
            watchScreen(screen);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show) {
            check(false);
        } else if (event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            // The size a window is first shown at comes from no other: its showing checks it.
            if (resize->oldSize().isValid()
                && (resize->size().width() > resize->oldSize().width()
                    || resize->size().height() > resize->oldSize().height()))
                check(true);
        }
        return false;
    }

private:
    void watchScreen(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, &OnScreenKeeper::screensChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &OnScreenKeeper::screensChanged);
    }

    void screensChanged()
    {
        if (m_screensPending)
            return;
        m_screensPending = true;
        QTimer::singleShot(0, this, &OnScreenKeeper::screensKept);
    }

    // A monitor gone or the screen made smaller: a window that has lost part of what it
    // showed goes onto the nearest monitor's usable part, at its size. One that stood partly
    // off the monitors before, and lost nothing now, stays where the user left it.
    void screensKept()
    {
        m_screensPending = false;
        const QRegion before = m_screens;
        m_screens = ScreenPlacement::monitors();
        if (!m_window->isVisible())
            return; // its next showing keeps it on screen
        const QRect outer = ScreenPlacement::outerGeometry(m_window);
        const QRegion shown = QRegion(outer) & m_screens;
        if (ScreenPlacement::areaOf(shown) < ScreenPlacement::areaOf(QRegion(outer) & before))
            ScreenPlacement::keepOnScreen(m_window);
    }

    void check(bool grown)
    {
        m_grown = m_grown || grown;
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, &OnScreenKeeper::keep);
    }

    void keep()
    {
        // The centring after the first showing keeps the window on screen itself, and takes
        // any other move for the user's. A growth during it waits for its end: the centring
        // may have ended without looking at the grown window.
        if (Centring::isCentring(m_window)) {
            if (m_grown) {
                m_grewWhileCentring = true;
                QTimer::singleShot(CentringLook, this, &OnScreenKeeper::keep);
                return;
            }
        } else if (m_window->isVisible() && !(m_grewWhileCentring && Centring::sawThisSize(m_window))) {
            ScreenPlacement::keepOnScreen(m_window);
        }
        m_pending = false;
        m_grown = false;
        m_grewWhileCentring = false;
    }

    QWidget *m_window;
    QRegion m_screens; // the monitors as last seen
    bool m_screensPending = false;
    bool m_pending = false;
    bool m_grown = false;
    bool m_grewWhileCentring = false;
};
} // namespace

void ScreenKeeper::keepOnScreenWhenGrown(QWidget *window)
{
    new OnScreenKeeper(window);
}
