#include "platform/painted_items.h"

#include <QPainter>
#include <QWidget>

void PaintedItem::move(int left, int top)
{
    if (left == m_box.left() && top == m_box.top())
        return;
    repaint();
    m_box.moveTo(left, top);
    repaint();
}

void PaintedItem::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    repaint();
}

void PaintedItem::repaint() const
{
    if (m_surface)
        m_surface->update(m_box);
}

PaintedLabel::PaintedLabel(QWidget *surface, QRect box, const QString &text, const FontSpec &font)
    : PaintedItem(surface, box), m_text(text), m_font(font), m_qfont(font.toQFont())
{
}

void PaintedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    repaint();
}

void PaintedLabel::setFont(const FontSpec &font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_qfont = font.toQFont();
    repaint();
}

void PaintedLabel::setFontColour(TColor colour)
{
    FontSpec font = m_font;
    font.colour = colour;
    setFont(font);
}

void PaintedLabel::setFontSize(int points)
{
    FontSpec font = m_font;
    font.size = points;
    setFont(font);
}

void PaintedLabel::paint(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(geometry(), Qt::IntersectClip);
    painter.setFont(m_qfont);
    painter.setPen(Colours::resolve(m_font.colour));
    painter.drawText(geometry(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, m_text);
    painter.restore();
}

void PaintedFrame::paint(QPainter &painter) const
{
    const QRect r = geometry();
    const int right = r.left() + r.width() - 1;
    const int bottom = r.top() + r.height() - 1;
    painter.setPen(Colours::resolve(Colours::clBtnShadow));
    painter.drawLine(r.left(), r.top(), right, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), bottom);
    painter.setPen(Colours::resolve(Colours::clBtnHighlight));
    painter.drawLine(r.left(), bottom, right, bottom);
    painter.drawLine(right, r.top(), right, bottom);
}
