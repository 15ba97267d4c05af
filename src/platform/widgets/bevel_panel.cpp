// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/bevel_panel.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

BevelPanel::BevelPanel(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void BevelPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    // A screen reader says the new caption, as for Qt's own buttons.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void BevelPanel::setOuterBevel(Bevel bevel)
{
    if (bevel == m_outer)
        return;
    const bool wasPressed = m_outer == Bevel::Lowered;
    m_outer = bevel;
    update();
    // The lowered outer bevel is the pressed state a screen reader reads.
    if (wasPressed != (bevel == Bevel::Lowered)) {
        QAccessible::State changed;
        changed.pressed = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void BevelPanel::setInnerBevel(Bevel bevel)
{
    if (bevel == m_inner)
        return;
    m_inner = bevel;
    update();
}

void BevelPanel::setColour(TColor colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
    emit changed();
}

void BevelPanel::setOwnFont(const FontSpec &font)
{
    if (m_font == font)
        return;
    m_font = font;
    update();
    emit changed();
}

void BevelPanel::drawBevel(QPainter &painter, QRect rect, Bevel bevel) const
{
    if (bevel == Bevel::None)
        return;
    const QColor light = Colours::resolve(Colours::clBtnHighlight);
    const QColor dark = Colours::resolve(Colours::clBtnShadow);
    const QColor topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor bottomRight = bevel == Bevel::Raised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect rect = this->rect();
    if (m_colour)
        painter.fillRect(rect, Colours::resolve(*m_colour));
    drawBevel(painter, rect, m_outer);
    if (m_outer != Bevel::None)
        rect.adjust(1, 1, -1, -1);
    drawBevel(painter, rect, m_inner);
    if (m_inner != Bevel::None)
        rect.adjust(1, 1, -1, -1);

    if (m_caption.isEmpty())
        return;
    // A disabled panel keeps its caption's colour, as the classic panel does: the greyed
    // look would make a swatch's "X" or a font panel's name hard to read.
    QColor textColour;
    if (m_font) {
        painter.setFont(m_font->toQFont());
        textColour = Colours::resolve(m_font->colour);
    } else {
        textColour = palette().color(QPalette::Active, QPalette::WindowText);
    }
    painter.setPen(textColour);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void BevelPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_held |= event->button();
    if (event->button() == Qt::LeftButton)
        m_doublePress = false;
    emit mouseDown(event->button());
}

// The toolkit may or may not deliver the second press itself before this event: the press
// reaction runs once either way, and the release that follows makes no click.
void BevelPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    const bool pressSeen = m_held.testFlag(event->button());
    m_held |= event->button();
    if (event->button() == Qt::LeftButton)
        m_doublePress = true;
    if (!pressSeen)
        emit mouseDown(event->button());
}

void BevelPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool held = m_held.testFlag(event->button());
    m_held.setFlag(event->button(), false);
    // The press grabbed the mouse, so the release arrives here even off the panel.
    if (event->button() == Qt::LeftButton && held && !m_doublePress
        && rect().contains(event->position().toPoint()))
        emit clicked();
    emit mouseUp(event->button());
}

void BevelPanel::releaseHeldButtons()
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (!m_held.testFlag(button))
            continue;
        m_held.setFlag(button, false);
        emit mouseUp(button);
    }
}

void BevelPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

TColor swatchColour(const BevelPanel *swatch)
{
    return swatch->colour().value_or(Colours::clNone);
}
