// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_placement.h"

#include "platform/window_order.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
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
// Watches one window for its showings and growths. The check waits for the event loop, so
// that a mode change's width and height are both set when it runs.
class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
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
    bool m_pending = false;
    bool m_grown = false;
    bool m_grewWhileCentring = false;
};
} // namespace

void ScreenPlacement::keepOnScreenWhenGrown(QWidget *window)
{
    new OnScreenKeeper(window);
}
