// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace GlyphCache {

// The images big glyphs are drawn from: each glyph's coverage made once from its outline, then
// coloured, and laid out glyph by glyph, shared by the labels of one surface.

struct Shape {
    qreal advance;
    QRectF ink; // relative to the glyph's origin
};

// A glyph's picture at one place within a device pixel: its coverage (alpha only) or, once
// coloured, ready to copy. offset: device pixels from the glyph's whole-pixel origin.
struct GlyphImage {
    QImage image;
    QPoint offset;
};

struct Placed {
    char16_t ch;
    QPointF origin; // on the baseline, relative to the box
    QRect bounds;   // what its picture may cover, relative to the box
    qreal pen = 0;  // where the pen stood before the line was centred
};

// A text laid out glyph by glyph in a box of a given size.
struct Layout {
    QString text;
    QSize box;
    // False when the text needs the full text engine: scripts that join or reorder letters,
    // combining marks, and lines drawn across the glyphs.
    bool inPieces = false;
    std::vector<Placed> placed;
    // Before centring: the pen's travel over the whole text, and the left and right edges of
    // the glyphs' ink (only when in pieces).
    qreal advance = 0;
    qreal inkLeft = 0;
    qreal inkRight = 0;
};

// Glyphs of one colour, shared by the labels that draw in it (the three volume layers).
struct ColouredGlyphs {
    QHash<quint64, GlyphImage> images;
};

quint64 imageKey(char16_t ch, int xQuarter, int yQuarter, qreal ratio);
// A premultiplied colour at a coverage of alpha / 255.
QRgb scaled(QRgb colour, uint alpha);
// Lays a colour at the coverage of an alpha image over a premultiplied image, at a corner.
void paintCoverage(QImage &target, QPoint corner, const QImage &alpha, QRgb ink);
// Splits a device coordinate into whole pixels and quarters of a pixel.
int quarters(qreal coordinate, int &whole);

// What every label in one font on one surface shares: metrics, the last layouts (the five
// labels of a stack lay out the same text), and each glyph's coverage, drawn from its outline
// once and coloured as often as there are colours.
class FontGlyphs {
public:
    FontGlyphs(const QFont &font, const QWidget *surface);

    int dpi() const { return m_dpi; }
    const QFont &font() const { return m_font; }

    // The point size the text is drawn at in a box of this width: the font's own when the text
    // fits, else the largest whole size at which it does. The text fits when its ink, centred
    // in the box, keeps the box's outer columns free, and so do copies of it standing up to
    // spreadLeft pixels further left and spreadRight further right (a stack's other layers).
    // The labels of a stack ask one after the other for the same text.
    int fittedSize(const QString &text, int width, int spreadLeft = 0, int spreadRight = 0);
    // The same for a text already laid out in this font: the layout's sums serve the fit.
    int fittedSize(const Layout &own, int spreadLeft, int spreadRight);

    std::shared_ptr<const Layout> layOut(const QString &text, QSize box);

    // The part of the box whose picture differs between two layouts; the labels of a stack ask
    // for the same two one after the other.
    QRect change(const std::shared_ptr<const Layout> &from, const std::shared_ptr<const Layout> &to);

    const GlyphImage &coverage(char16_t ch, int xQuarter, int yQuarter, qreal ratio);
    // How many glyph coverages were drawn from outlines so far.
    qsizetype coverageCount() const { return m_coverage.size(); }

    std::shared_ptr<ColouredGlyphs> coloured(QRgb colour);

private:
    // Whether the text's ink, measured from the kept glyph shapes without shaping the text,
    // lies inside the box with a pixel to spare on each side beyond what the fit asks.
    static bool clearlyInside(const Layout &layout, int spreadLeft, int spreadRight);
    const Shape &shape(char16_t ch);
    // Lays the text out afresh, from the pen positions of a previous layout where it can.
    std::shared_ptr<Layout> makeLayout(const QString &text, QSize box, const Layout *previous);

    qreal kerning(char16_t first, char16_t second);

    const QFont m_font;
    const QWidget *m_surface;
    const QFontMetricsF m_metrics;
    const int m_dpi;
    const bool m_decorated;
    // Asked of every new layout: the metrics answer them through the font engine each time.
    const qreal m_ascent;
    const qreal m_descent;
    // The shapes of the first 256 characters by index, the rest by hash: a tick looks up
    // every character of its text.
    std::array<Shape, 256> m_latinShapes{};
    std::bitset<256> m_latinKnown;
    QHash<char16_t, Shape> m_shapes;
    QHash<quint32, qreal> m_kerning;
    QHash<quint64, GlyphImage> m_coverage;
    std::map<QRgb, std::weak_ptr<ColouredGlyphs>> m_colours;
    std::array<std::shared_ptr<const Layout>, 2> m_recent;
    size_t m_next = 0;
    struct Fit {
        QString text;
        int width = 0;
        int spreadLeft = 0;
        int spreadRight = 0;
        int size = 0;
    } m_fit;
    struct Change {
        std::shared_ptr<const Layout> from, to;
        QRect part;
    } m_lastChange;
};

// Finished pictures of parts of a surface (background and everything drawn over it), by what
// they show: a tick that shows again what a part showed before copies the picture instead of
// blending each layer of each glyph anew. Kept for one look (fonts, colours, places) only,
// within a budget that grows with the device pixels, the least recently used dropped first.
class CellPictures {
public:
    // Drops every picture when the look differs from the one they were made in; holds the
    // fonts the look names so that their addresses name no other font while it stands.
    // pixelRatio: device pixels per pixel of the surface the look is drawn on.
    void useLook(const QByteArray &look, std::vector<std::shared_ptr<const void>> fonts, int pixelRatio = 1);
    bool inLook(const QByteArray &look) const { return look == m_look; }
    const QImage *find(const QByteArray &key);
    // The key is copied: it may name bytes the caller holds.
    void keep(const QByteArray &key, const QImage &image);

    // Off: every part is drawn item by item and nothing is kept (the reference the pictures
    // are checked against).
    bool keeping = true;

    qsizetype count() const { return m_images.size(); }
    qsizetype bytes() const { return m_bytes; }
    quint64 reused() const { return m_reused; }
    // All pictures together at one device pixel per pixel: a clock that runs for weeks holds
    // them all the time. Five minutes of ticks after an hour's run: 92 in 100 served at two
    // megabytes, 73 at one.
    static constexpr qsizetype Budget = 2 << 20;
    // The largest picture kept, at one device pixel per pixel.
    static constexpr qsizetype LargestPicture = Budget / 16;
    // For the present look: a picture at twice the pixel ratio holds four times the bytes, and
    // the seconds come round oldest first, so a minute that does not fit is served not at all.
    // Grown up to twice the ratio (eight megabytes); beyond, a minute may not fit.
    qsizetype budget() const { return m_budget; }

private:
    struct Kept {
        QImage image;
        quint64 lastUse;
    };
    QByteArray m_look;
    std::vector<std::shared_ptr<const void>> m_fonts;
    QHash<QByteArray, Kept> m_images;
    // The pictures' names by last use, oldest first.
    std::map<quint64, QByteArray> m_byUse;
    qsizetype m_budget = Budget;
    qsizetype m_bytes = 0;
    quint64 m_clock = 0;
    quint64 m_reused = 0;
};

// Kept with the surface: the glyphs of its labels by font, and the part its labels asked to
// repaint since it last painted. The labels of a stack ask one after the other; growing one
// rectangle keeps the repaint a single rectangle, which the painter fills by fast copies
// instead of clipping every line against a staircase of rectangles.
class SurfaceGlyphs : public QObject {
public:
    explicit SurfaceGlyphs(QWidget *surface);

    static SurfaceGlyphs *of(QWidget *surface);

    std::shared_ptr<FontGlyphs> glyphsFor(const QFont &font, const QWidget *surface);

    // A label's part to repaint. While gathering, the surface is asked once, at the end.
    void askRepaint(QWidget *surface, const QRect &part);
    void gather() { ++m_gathering; }
    void release(QWidget *surface);

    QRect pending;
    CellPictures cells;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::map<QString, std::weak_ptr<FontGlyphs>> m_fonts;
    int m_gathering = 0;
    bool m_unasked = false;
};

} // namespace GlyphCache
