// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/folded_area.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

FoldedArea::FoldedArea(QWidget *area) : QObject(area), m_area(area)
{
    area->window()->installEventFilter(this);
    follow();
}

bool FoldedArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->window() && event->type() == QEvent::Resize)
        follow();
    return false;
}

void FoldedArea::follow()
{
    QWidget *window = m_area->window();
    const QRect inWindow(m_area->mapTo(window, QPoint(0, 0)), m_area->size());
    const bool folded = !window->rect().intersects(inWindow);
    if (folded == m_folded)
        return;
    m_folded = folded;
    m_area->setUpdatesEnabled(!folded);
    // The one text cursor that could blink is the focused box in the folded part; the
    // window's other controls take no text, and a dialog opens only in the unfolded window.
    QStyleHints *hints = QGuiApplication::styleHints();
    if (folded) {
        m_flashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else {
        hints->setCursorFlashTime(m_flashTime);
    }
}
