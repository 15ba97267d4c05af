// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_placement.h"

#include "platform/window_order.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
const char WorkAreaVariable[] = "QT_RELY_ON_NET_WORKAREA_ATOM";
// How often a growth during the centring looks whether the centring has ended.
constexpr int CentringLook = 50;
} // namespace

bool ScreenPlacement::readWorkAreas()
{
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
    qunsetenv(WorkAreaVariable);
}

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
    return dx * dx + dy * dy;
}

qint64 areaOf(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &part : region)
        area += qint64(part.width()) * part.height();
    return area;
}

QRegion screensRegion()
{
    QRegion region;
    for (const QScreen *screen : QGuiApplication::screens())
        region += screen->geometry();
    return region;
}
} // namespace

QRect ScreenPlacement::areaHolding(const QRect &outer)
{
    const QScreen *best = nullptr;
    qint64 bestShare = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(outer);
        const qint64 share = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (share > bestShare) {
            best = screen;
            bestShare = share;
        }
    }
    if (!best) {
        // On none: the nearest one.
        for (const QScreen *screen : QGuiApplication::screens())
            if (!best || gapBetween(screen->geometry(), outer) < gapBetween(best->geometry(), outer))
                best = screen;
    }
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
    if (kept != outer.topLeft())
        window->move(kept);
}

namespace {
// Watches one window for its showings and growths, and the monitors for their changes. The
// check waits for the event loop, so that a mode change's width and height are both set when
// it runs, and a monitor's removal and the screen's new size are both known.
class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget *window)
        : QObject(window), m_window(window), m_screens(screensRegion())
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
        m_screens = screensRegion();
        if (!m_window->isVisible())
            return; // its next showing keeps it on screen
        const QRect outer = ScreenPlacement::outerGeometry(m_window);
        const QRegion shown = QRegion(outer) & m_screens;
        if (areaOf(shown) < areaOf(QRegion(outer) & before))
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
        if (WindowOrder::isCentring(m_window)) {
            if (m_grown) {
                m_grewWhileCentring = true;
                QTimer::singleShot(CentringLook, this, &OnScreenKeeper::keep);
                return;
            }
        } else if (m_window->isVisible() && !(m_grewWhileCentring && WindowOrder::centringSawThisSize(m_window))) {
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

void ScreenPlacement::keepOnScreenWhenGrown(QWidget *window)
{
    new OnScreenKeeper(window);
}
