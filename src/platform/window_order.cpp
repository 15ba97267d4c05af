#include "platform/window_order.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void WindowOrder::setTopMost(QWidget *window, bool topMost)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
    // overrideWindowFlags keeps the native window; setWindowFlag would re-create and map it.
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

bool WindowOrder::isTopMost(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void WindowOrder::centreOnDesktop(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->geometry();
    const QRect frame = window->frameGeometry();
    const int left = desktop.left() + (desktop.width() - frame.width()) / 2;
    const int top = desktop.top() + (desktop.height() - frame.height()) / 2;
    window->move(left, top);
}
