#pragma once

#include "platform/font_spec.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// Things drawn straight onto their parent's surface rather than being windows of their own:
// the parent paints them in a fixed order, below all of its child widgets.
class PaintedItem {
public:
    PaintedItem(QWidget *surface, QRect box) : m_surface(surface), m_box(box) {}
    virtual ~PaintedItem() = default;
    PaintedItem(const PaintedItem &) = delete;
    PaintedItem &operator=(const PaintedItem &) = delete;

    QRect geometry() const { return m_box; }
    int left() const { return m_box.left(); }
    int top() const { return m_box.top(); }
    void move(int left, int top);
    void setLeft(int left) { move(left, m_box.top()); }
    void setTop(int top) { move(m_box.left(), top); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    virtual void paint(QPainter &painter) const = 0;

protected:
    void repaint() const;

private:
    QWidget *m_surface;
    QRect m_box;
    bool m_visible = true;
};

// A transparent label with a fixed box: one line of text centred in it and cut at its edges.
class PaintedLabel : public PaintedItem {
public:
    PaintedLabel(QWidget *surface, QRect box, const QString &text, const FontSpec &font);

    const QString &text() const { return m_text; }
    // Writing the text the label already holds repaints nothing.
    void setText(const QString &text);

    const FontSpec &font() const { return m_font; }
    void setFont(const FontSpec &font);
    void setFontColour(TColor colour);
    void setFontSize(int points);

    void paint(QPainter &painter) const override;

private:
    QString m_text;
    FontSpec m_font;
    QFont m_qfont;
};

// A lowered one-pixel frame: top and left in the bevel's dark colour, bottom and right light.
class PaintedFrame : public PaintedItem {
public:
    using PaintedItem::PaintedItem;
    void paint(QPainter &painter) const override;
};
