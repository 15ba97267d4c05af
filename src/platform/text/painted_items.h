// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/font_spec.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

namespace GlyphCache {
class CellPictures;
class SurfaceGlyphs;
}
class PaintedLabel;
class QByteArray;
class QColor;
class QImage;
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

    // dirty: the part of the surface being repainted; nothing outside it needs drawing.
    virtual void paint(QPainter &painter, const QRect &dirty) const = 0;
    // What the kept pictures of a part tell apart.
    enum class Kind { Label, Frame, Other };
    virtual Kind kind() const { return Kind::Other; }

    // Paints the items bottom first. A part painted before with the same content around it is
    // copied from its finished picture, background included.
    static void paintAll(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty);

    // While one stands, the labels of the order ask their surface to repaint once, when it
    // goes, for all the parts their changes asked for: one request for a stack's five labels.
    class GatheredRepaints {
    public:
        explicit GatheredRepaints(const std::vector<PaintedItem *> &order);
        ~GatheredRepaints();
        GatheredRepaints(const GatheredRepaints &) = delete;
        GatheredRepaints &operator=(const GatheredRepaints &) = delete;

    private:
        QWidget *m_surface = nullptr;
        GlyphCache::SurfaceGlyphs *m_share = nullptr;
    };

protected:
    QWidget *surface() const { return m_surface; }
    void repaint() const;

private:
    static void paintItems(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty);
    // The kept pictures of parts: a part too large to keep whole goes as columns of a fixed grid.
    static bool paintFromPicture(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty);
    static bool paintColumnsFromPictures(QPainter &painter, const std::vector<PaintedItem *> &order,
                                         const QRect &dirty, QWidget &surface);
    static bool paintPartFromPicture(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty,
                                     QWidget &surface, GlyphCache::CellPictures &cells);
    struct PartKeys;
    // False when something in the part cannot be told by a key (another kind of item, a label
    // drawn whole or for another surface).
    static bool describePart(const std::vector<PaintedItem *> &order, const QRect &dirty, const QWidget &surface,
                             qreal ratio, PartKeys &keys);
    // Copies the part's kept picture, or draws it and keeps it.
    static void drawPartPicture(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty,
                                const QImage &target, const QColor &background, GlyphCache::CellPictures &cells,
                                const QByteArray &key);
    // The first label of the order drawn on a surface: the surface's glyphs are its share.
    static const PaintedLabel *labelOnSurface(const std::vector<PaintedItem *> &order);

    QWidget *m_surface;
    QRect m_box;
    bool m_visible = true;
};

// A transparent label with a fixed box: one line of text centred in it. A text whose ink is
// wider than the box is drawn at the largest whole point size that fits its width, so that
// nothing of it is cut away; a text too tall is cut at the top and bottom edges.
// The glyphs are drawn from images the label keeps, so a tick that changes one digit costs a
// few small copies and repaints that digit's place only.
class PaintedLabel : public PaintedItem {
public:
    PaintedLabel(QWidget *surface, QRect box, const QString &text, const FontSpec &font);
    ~PaintedLabel() override;

    const QString &text() const { return m_text; }
    // Writing the text the label already holds repaints nothing.
    void setText(const QString &text);

    const FontSpec &font() const { return m_font; }
    void setFont(const FontSpec &font);
    void setFontColour(TColor colour);
    void setFontSize(int points);
    // The point size the text is drawn at: the font's own, or less for a text wider than the box.
    int drawnSize() const;
    // The label is one of a stack of labels with the same text in boxes of the same size, the
    // farthest standing left pixels further left and right pixels further right than the box
    // the stack is seen in: the text is drawn at the size where the ink of all of them fits in
    // that box. Every label of the stack is told the same, so all are drawn at one size.
    void setStackSpread(int left, int right);

    void paint(QPainter &painter, const QRect &dirty) const override;
    Kind kind() const override { return Kind::Label; }
    // The same picture through the toolkit's own text drawing: the reference for the above.
    void paintPlain(QPainter &painter) const;

    // For readers that may outlive the label (what a screen reader is told about it): empty
    // once the label is gone.
    std::weak_ptr<const PaintedLabel> lifetime() const { return std::shared_ptr<const PaintedLabel>(m_life, this); }

private:
    class Glyphs;
    friend class PaintedItem;

    QString m_text;
    FontSpec m_font;
    QFont m_qfont;
    int m_spreadLeft = 0;
    int m_spreadRight = 0;
    mutable std::unique_ptr<Glyphs> m_glyphs;
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

// A lowered one-pixel frame: top and left in the bevel's dark colour, bottom and right light.
class PaintedFrame : public PaintedItem {
public:
    using PaintedItem::PaintedItem;
    void paint(QPainter &painter, const QRect &dirty) const override;
    Kind kind() const override { return Kind::Frame; }
};
