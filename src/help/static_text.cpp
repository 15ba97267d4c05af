// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/static_text.h"

#include <QMouseEvent>

StaticText::StaticText(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

void StaticText::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void StaticText::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The press grabbed the mouse: a release off the text is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
