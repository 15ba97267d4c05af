#include "platform/painted_items.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QVarLengthArray>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <vector>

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

namespace {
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
};

// A text laid out glyph by glyph in a box of a given size.
struct Layout {
    QString text;
    QSize box;
    // False when the text needs the full text engine: scripts that join or reorder letters,
    // combining marks, and lines drawn across the glyphs.
    bool inPieces = false;
    std::vector<Placed> placed;
};

// Glyphs of one colour, shared by the labels that draw in it (the three volume layers).
struct ColouredGlyphs {
    QHash<quint64, GlyphImage> images;
};

quint64 imageKey(char16_t ch, int xQuarter, int yQuarter, qreal ratio)
{
    return quint64(ch) | (quint64(xQuarter) << 16) | (quint64(yQuarter) << 20)
           | (quint64(qRound(ratio * 100)) << 24);
}

bool simpleCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || c.isMark() || c.category() == QChar::Other_Format)
        return false;
    // Latin, Greek, Cyrillic and Armenian, and the spaces and dashes of general punctuation:
    // scripts where each character stands alone as one glyph.
    return u < 0x0590 || (u >= 0x2000 && u < 0x2070);
}

// The smallest rectangle holding every pixel of an alpha image that is not transparent.
QRect inkedPart(const QImage &alpha)
{
    int left = alpha.width(), right = -1, top = alpha.height(), bottom = -1;
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *line = alpha.constScanLine(y);
        for (int x = 0; x < alpha.width(); ++x) {
            if (!line[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A premultiplied colour at a coverage of alpha / 255.
QRgb scaled(QRgb colour, uint alpha)
{
    if (alpha == 0)
        return 0;
    if (alpha == 255)
        return colour;
    uint redBlue = (colour & 0x00ff00ff) * alpha;
    uint alphaGreen = ((colour >> 8) & 0x00ff00ff) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ff) + 0x00800080) >> 8) & 0x00ff00ff;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ff) + 0x00800080) & 0xff00ff00;
    return redBlue | alphaGreen;
}

// Lays a colour at the coverage of an alpha image over a premultiplied image, at a corner.
void paintCoverage(QImage &target, QPoint corner, const QImage &alpha, QRgb ink)
{
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *coverage = alpha.constScanLine(y);
        auto *pixel = reinterpret_cast<QRgb *>(target.scanLine(corner.y() + y)) + corner.x();
        for (int x = 0; x < alpha.width(); ++x) {
            const QRgb source = scaled(ink, coverage[x]);
            pixel[x] = source + scaled(pixel[x], 255 - qAlpha(source));
        }
    }
}

// Splits a device coordinate into whole pixels and quarters of a pixel.
int quarters(qreal coordinate, int &whole)
{
    const qreal floor = std::floor(coordinate);
    whole = int(floor);
    int quarter = int(std::lround((coordinate - floor) * 4));
    if (quarter == 4) {
        ++whole;
        quarter = 0;
    }
    return quarter;
}

// What every label in one font on one surface shares: metrics, the last layouts (the five
// labels of a stack lay out the same text), and each glyph's coverage, drawn from its outline
// once and coloured as often as there are colours.
class FontGlyphs {
public:
    FontGlyphs(const QFont &font, const QWidget *surface)
        : m_font(font), m_surface(surface), m_metrics(surface ? QFontMetricsF(font, surface) : QFontMetricsF(font)),
          m_dpi(surface ? surface->logicalDpiY() : 0),
          m_decorated(font.underline() || font.strikeOut() || font.overline())
    {
    }

    int dpi() const { return m_dpi; }
    const QFont &font() const { return m_font; }

    // The point size the text is drawn at in a box of this width: the font's own when the text
    // fits, else the largest whole size at which it does. The labels of a stack ask one after
    // the other for the same text.
    int fittedSize(const QString &text, int width)
    {
        if (m_fit.text == text && m_fit.width == width && m_fit.size > 0)
            return m_fit.size;
        const int own = m_font.pointSize();
        int size = own;
        const qreal advance = m_metrics.horizontalAdvance(text);
        if (advance > width && own > 1) {
            const auto fits = [&](int points) {
                QFont smaller = m_font;
                smaller.setPointSize(points);
                const QFontMetricsF metrics = m_surface ? QFontMetricsF(smaller, m_surface) : QFontMetricsF(smaller);
                return metrics.horizontalAdvance(text) <= width;
            };
            // The advance grows about in proportion to the size: start there, then step.
            size = std::clamp(int(own * width / advance), 1, own - 1);
            while (size > 1 && !fits(size))
                --size;
            while (size + 1 < own && fits(size + 1))
                ++size;
        }
        m_fit = Fit{text, width, size};
        return size;
    }

    std::shared_ptr<const Layout> layOut(const QString &text, QSize box)
    {
        for (const auto &recent : m_recent)
            if (recent && recent->text == text && recent->box == box)
                return recent;
        auto layout = std::make_shared<Layout>();
        layout->text = text;
        layout->box = box;
        layout->inPieces = !m_decorated && std::all_of(text.begin(), text.end(), simpleCharacter);
        if (layout->inPieces) {
            layout->placed.reserve(size_t(text.size()));
            qreal x = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t ch = text[i].unicode();
                layout->placed.push_back(Placed{ch, QPointF(x, 0), {}});
                x += shape(ch).advance;
                if (i + 1 < text.size())
                    x += kerning(ch, text[i + 1].unicode());
            }
            // Centred as the toolkit centres one line: by its advance and by ascent plus descent.
            const QPointF shift((box.width() - x) / 2,
                                (box.height() - (m_metrics.ascent() + m_metrics.descent())) / 2 + m_metrics.ascent());
            for (Placed &glyph : layout->placed) {
                glyph.origin += shift;
                // A pixel around the outline's box for the smoothed edge and the quarter-pixel step.
                glyph.bounds = shape(glyph.ch).ink.translated(glyph.origin).toAlignedRect().adjusted(-2, -2, 2, 2);
            }
        }
        m_recent[m_next] = layout;
        m_next = (m_next + 1) % m_recent.size();
        return layout;
    }

    // The part of the box whose picture differs between two layouts; the labels of a stack ask
    // for the same two one after the other.
    QRect change(const std::shared_ptr<const Layout> &from, const std::shared_ptr<const Layout> &to)
    {
        if (m_lastChange.from == from && m_lastChange.to == to)
            return m_lastChange.part;
        QRect changed;
        if (from->inPieces && to->inPieces && from->box == to->box) {
            const std::vector<Placed> &before = from->placed;
            const std::vector<Placed> &after = to->placed;
            for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
                const bool was = i < before.size();
                const bool is = i < after.size();
                if (was && is && before[i].ch == after[i].ch && before[i].origin == after[i].origin)
                    continue;
                if (was)
                    changed |= before[i].bounds;
                if (is)
                    changed |= after[i].bounds;
            }
            changed &= QRect(QPoint(0, 0), to->box);
        } else {
            changed = QRect(QPoint(0, 0), to->box);
        }
        m_lastChange = Change{from, to, changed};
        return changed;
    }

    const GlyphImage &coverage(char16_t ch, int xQuarter, int yQuarter, qreal ratio)
    {
        const quint64 key = imageKey(ch, xQuarter, yQuarter, ratio);
        auto found = m_coverage.find(key);
        if (found != m_coverage.end())
            return *found;

        const QRectF ink = shape(ch).ink;
        // Room around the outline's box for the smoothed edge and the quarter-pixel shift.
        const QRect area = QRectF(ink.topLeft() * ratio, ink.size() * ratio).toAlignedRect().adjusted(-2, -2, 3, 3);
        QImage image(area.size(), QImage::Format_Alpha8);
        image.fill(Qt::transparent);
        if (m_dpi > 0) {
            // The font resolves its pixel size against the image as it does against the window.
            const int dotsPerMeter = qRound(m_dpi / 0.0254);
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
        }
        image.setDevicePixelRatio(ratio);
        {
            QPainter painter(&image);
            painter.setFont(m_font);
            painter.setPen(Qt::black);
            const QPointF origin(xQuarter / 4.0 - area.left(), yQuarter / 4.0 - area.top());
            // The toolkit fills a shape of many spans on pooled threads, woken for every new
            // glyph; drawn in bands of a few rows the glyph stays on this thread.
            constexpr int BandRows = 4;
            for (int top = 0; top < image.height(); top += BandRows) {
                painter.setClipRect(QRectF(0, top / ratio, image.width() / ratio, BandRows / ratio));
                painter.drawText(origin / ratio, QString(QChar(ch)));
            }
        }
        // Copies cost by the pixel: keep only the rows and columns the glyph touches.
        const QRect inked = inkedPart(image);
        image.setDevicePixelRatio(1);
        image = inked.isEmpty() ? QImage() : image.copy(inked);
        return *m_coverage.insert(key, GlyphImage{std::move(image), area.topLeft() + inked.topLeft()});
    }

    // Images of glyphs drawn as several labels at small offsets from each other, one set per
    // arrangement of offsets and colours; the few latest arrangements are kept.
    QHash<quint64, GlyphImage> &together(const QByteArray &arrangement)
    {
        ++m_clock;
        for (auto &kept : m_together)
            if (kept.arrangement == arrangement) {
                kept.lastUse = m_clock;
                return kept.images;
            }
        if (m_together.size() >= 4)
            m_together.erase(std::min_element(m_together.begin(), m_together.end(),
                                              [](const auto &a, const auto &b) { return a.lastUse < b.lastUse; }));
        m_together.push_back(Together{arrangement, m_clock, {}});
        return m_together.back().images;
    }

    std::shared_ptr<ColouredGlyphs> coloured(QRgb colour)
    {
        std::erase_if(m_colours, [](const auto &entry) { return entry.second.expired(); });
        if (auto known = m_colours[colour].lock())
            return known;
        auto made = std::make_shared<ColouredGlyphs>();
        m_colours[colour] = made;
        return made;
    }

private:
    const Shape &shape(char16_t ch)
    {
        auto found = m_shapes.find(ch);
        if (found == m_shapes.end())
            found = m_shapes.insert(ch, Shape{m_metrics.horizontalAdvance(QChar(ch)), m_metrics.boundingRect(QChar(ch))});
        return *found;
    }

    qreal kerning(char16_t first, char16_t second)
    {
        const quint32 key = (quint32(first) << 16) | second;
        auto found = m_kerning.find(key);
        if (found == m_kerning.end()) {
            const qreal together = m_metrics.horizontalAdvance(QString(QChar(first)) + QChar(second));
            found = m_kerning.insert(key, together - shape(first).advance - shape(second).advance);
        }
        return *found;
    }

    const QFont m_font;
    const QWidget *m_surface;
    const QFontMetricsF m_metrics;
    const int m_dpi;
    const bool m_decorated;
    QHash<char16_t, Shape> m_shapes;
    QHash<quint32, qreal> m_kerning;
    QHash<quint64, GlyphImage> m_coverage;
    std::map<QRgb, std::weak_ptr<ColouredGlyphs>> m_colours;
    std::array<std::shared_ptr<const Layout>, 2> m_recent;
    size_t m_next = 0;
    struct Fit {
        QString text;
        int width = 0;
        int size = 0;
    } m_fit;
    struct Change {
        std::shared_ptr<const Layout> from, to;
        QRect part;
    } m_lastChange;
    struct Together {
        QByteArray arrangement;
        quint64 lastUse;
        QHash<quint64, GlyphImage> images;
    };
    std::list<Together> m_together;
    quint64 m_clock = 0;
};

// Kept with the surface: the glyphs of its labels by font, and the part its labels asked to
// repaint since it last painted. The labels of a stack ask one after the other; growing one
// rectangle keeps the repaint a single rectangle, which the painter fills by fast copies
// instead of clipping every line against a staircase of rectangles.
class SurfaceGlyphs : public QObject {
public:
    explicit SurfaceGlyphs(QWidget *surface) : QObject(surface)
    {
        setObjectName(QStringLiteral("surfaceGlyphs"));
        if (surface)
            surface->installEventFilter(this);
    }

    static SurfaceGlyphs *of(QWidget *surface)
    {
        auto *found = surface->findChild<SurfaceGlyphs *>(QStringLiteral("surfaceGlyphs"), Qt::FindDirectChildrenOnly);
        return found ? found : new SurfaceGlyphs(surface);
    }

    std::shared_ptr<FontGlyphs> glyphsFor(const QFont &font, const QWidget *surface)
    {
        const QString key = font.key() + QLatin1Char('@') + QString::number(surface ? surface->logicalDpiY() : 0);
        std::erase_if(m_fonts, [](const auto &entry) { return entry.second.expired(); });
        if (auto known = m_fonts[key].lock())
            return known;
        auto made = std::make_shared<FontGlyphs>(font, surface);
        m_fonts[key] = made;
        return made;
    }

    QRect pending;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == parent())
            pending = QRect();
        return false;
    }

private:
    std::map<QString, std::weak_ptr<FontGlyphs>> m_fonts;
};
} // namespace

// The label's text laid out glyph by glyph, drawn by copying each glyph's coloured image.
// Big glyphs are outside the toolkit's own glyph cache: drawing them as text fills their
// outlines anew every time, which costs a hundred times a copy. Each glyph is drawn at the
// quarter of a device pixel where it stands, so the pieces make the same picture as the whole
// text drawn at once.
class PaintedLabel::Glyphs {
public:
    Glyphs(const QFont &font, QWidget *surface)
        : m_ownShare(surface ? nullptr : std::make_unique<SurfaceGlyphs>(nullptr)),
          m_share(surface ? SurfaceGlyphs::of(surface) : m_ownShare.get()), m_surface(surface),
          m_own(m_share->glyphsFor(font, surface)), m_font(m_own)
    {
    }

    int dpi() const { return m_font->dpi(); }
    bool inPieces() const { return m_layout && m_layout->inPieces; }
    // The font the text is drawn in: the label's own, made smaller for a text wider than its box.
    const QFont &drawnFont() const { return m_font->font(); }

    // Returns the part of the box (in box coordinates) whose picture changed.
    QRect setText(const QString &text, QSize box)
    {
        std::shared_ptr<FontGlyphs> font = m_own;
        const int size = m_own->fittedSize(text, box.width());
        if (size != m_own->font().pointSize()) {
            QFont smaller = m_own->font();
            smaller.setPointSize(size);
            font = m_share->glyphsFor(smaller, m_surface);
        }
        std::shared_ptr<const Layout> layout = font->layOut(text, box);
        const QRect changed = m_layout && font == m_font ? m_font->change(m_layout, layout) : QRect(QPoint(0, 0), box);
        if (font != m_font)
            m_colour.reset();
        m_font = std::move(font);
        m_layout = std::move(layout);
        return changed;
    }

    void askRepaint(QWidget *surface, const QRect &part)
    {
        if (!surface || part.isEmpty())
            return;
        m_share->pending |= part;
        surface->update(m_share->pending);
    }

    void useColour(const QColor &colour)
    {
        if (!m_colour || colour.rgba() != m_colourValue) {
            m_colourValue = colour.rgba();
            m_colour = m_font->coloured(m_colourValue);
        }
    }

    const Layout &layout() const { return *m_layout; }
    QRgb colourValue() const { return m_colourValue; }
    FontGlyphs *font() const { return m_font.get(); }
    SurfaceGlyphs *share() const { return m_share; }

    void paint(QPainter &painter, QRect box, const QRect &dirty, const QColor &colour)
    {
        useColour(colour);
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QRect dirtyInBox = dirty.translated(-box.topLeft());
        bool clipped = false;
        for (const Placed &glyph : m_layout->placed) {
            if (!glyph.bounds.intersects(dirtyInBox))
                continue;
            const DevicePlace at = place(box.topLeft(), glyph, ratio);
            const GlyphImage &piece = coloured(glyph.ch, at.xQuarter, at.yQuarter, ratio);
            const QRectF area(QPointF(at.x + piece.offset.x(), at.y + piece.offset.y()) / ratio,
                              QSizeF(piece.image.size()) / ratio);
            if (!area.intersects(dirty))
                continue;
            if (!clipped && !QRectF(box).contains(area)) {
                // Only a text too big for its box reaches its edges: cut it there.
                painter.save();
                painter.setClipRect(box, Qt::IntersectClip);
                clipped = true;
            }
            painter.drawImage(area.topLeft(), piece.image);
        }
        if (clipped)
            painter.restore();
    }

    // Where a glyph of a box stands on the device: whole pixels and quarters.
    struct DevicePlace {
        int x = 0;
        int y = 0;
        int xQuarter = 0;
        int yQuarter = 0;
    };
    static DevicePlace place(QPoint boxTopLeft, const Placed &glyph, qreal ratio)
    {
        const QPointF origin = (QPointF(boxTopLeft) + glyph.origin) * ratio;
        DevicePlace at;
        at.xQuarter = quarters(origin.x(), at.x);
        at.yQuarter = quarters(origin.y(), at.y);
        return at;
    }

    const GlyphImage &coloured(char16_t ch, int xQuarter, int yQuarter, qreal ratio)
    {
        const quint64 key = imageKey(ch, xQuarter, yQuarter, ratio);
        auto found = m_colour->images.find(key);
        if (found != m_colour->images.end())
            return *found;

        const GlyphImage &mask = m_font->coverage(ch, xQuarter, yQuarter, ratio);
        QImage image(mask.image.size(), QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = qPremultiply(m_colourValue);
        const int width = image.width();
        for (int y = 0; y < image.height(); ++y) {
            const uchar *alpha = mask.image.constScanLine(y);
            auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                pixel[x] = scaled(ink, alpha[x]);
        }
        image.setDevicePixelRatio(ratio);
        return *m_colour->images.insert(key, GlyphImage{std::move(image), mask.offset});
    }

private:
    std::unique_ptr<SurfaceGlyphs> m_ownShare; // for a label without a surface
    SurfaceGlyphs *m_share;
    QWidget *m_surface;
    std::shared_ptr<FontGlyphs> m_own;  // the label's font, as stored
    std::shared_ptr<FontGlyphs> m_font; // the font drawn in
    std::shared_ptr<ColouredGlyphs> m_colour;
    QRgb m_colourValue = 0;
    std::shared_ptr<const Layout> m_layout;
};

PaintedLabel::PaintedLabel(QWidget *surface, QRect box, const QString &text, const FontSpec &font)
    : PaintedItem(surface, box), m_text(text), m_font(font), m_qfont(font.toQFont()),
      m_glyphs(std::make_unique<Glyphs>(m_qfont, surface))
{
    m_glyphs->setText(m_text, box.size());
}

PaintedLabel::~PaintedLabel() = default;

void PaintedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    const QRect changed = m_glyphs->setText(m_text, geometry().size());
    if (isVisible())
        m_glyphs->askRepaint(surface(), changed.translated(geometry().topLeft()));
}

void PaintedLabel::setFont(const FontSpec &font)
{
    if (font == m_font)
        return;
    m_font = font;
    const QFont previous = m_qfont;
    m_qfont = font.toQFont();
    // A change of colour alone keeps the layout; the images follow the colour when painted.
    if (m_qfont != previous) {
        m_glyphs = std::make_unique<Glyphs>(m_qfont, surface());
        m_glyphs->setText(m_text, geometry().size());
    }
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

int PaintedLabel::drawnSize() const
{
    return m_glyphs->drawnFont().pointSize();
}

void PaintedLabel::paint(QPainter &painter, const QRect &dirty) const
{
    if (surface() && surface()->logicalDpiY() != m_glyphs->dpi()) {
        // The window went to a screen of another resolution: the sizes in points change.
        m_glyphs = std::make_unique<Glyphs>(m_qfont, surface());
        m_glyphs->setText(m_text, geometry().size());
    }
    if (m_glyphs->inPieces())
        m_glyphs->paint(painter, geometry(), dirty, Colours::resolve(m_font.colour));
    else
        paintPlain(painter);
}

bool PaintedLabel::joins(const PaintedLabel &base) const
{
    // Glyph by glyph the same text in the same font, a few pixels apart: a stack's layers.
    const QPoint apart = geometry().topLeft() - base.geometry().topLeft();
    if (std::abs(apart.x()) > 4 || std::abs(apart.y()) > 4)
        return false;
    const Glyphs &mine = *m_glyphs;
    const Glyphs &theirs = *base.m_glyphs;
    if (mine.share() != theirs.share() || mine.font() != theirs.font() || !mine.inPieces() || !theirs.inPieces())
        return false;
    return &mine.layout() == &theirs.layout()
           || (mine.layout().text == theirs.layout().text && mine.layout().box == theirs.layout().box);
}

void PaintedLabel::paintTogether(QPainter &painter, const std::vector<const PaintedLabel *> &run, const QRect &dirty)
{
    using DevicePlace = Glyphs::DevicePlace;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const PaintedLabel &base = *run.front();
    const QPoint baseCorner = base.geometry().topLeft();
    // The arrangement: the pixel ratio, then each layer's place and colour.
    QVarLengthArray<quint32, 24> numbers{quint32(qRound(ratio * 100))};
    QRect inside = base.geometry();
    QPoint nearest, farthest;
    for (const PaintedLabel *label : run) {
        const QColor colour = Colours::resolve(label->m_font.colour);
        label->m_glyphs->useColour(colour);
        const QPoint apart = label->geometry().topLeft() - baseCorner;
        numbers << quint32(apart.x()) << quint32(apart.y()) << colour.rgba();
        inside &= label->geometry();
        nearest = QPoint(std::min(nearest.x(), apart.x()), std::min(nearest.y(), apart.y()));
        farthest = QPoint(std::max(farthest.x(), apart.x()), std::max(farthest.y(), apart.y()));
    }
    const QByteArray arrangement(reinterpret_cast<const char *>(numbers.constData()),
                                 qsizetype(numbers.size() * sizeof(quint32)));
    QHash<quint64, GlyphImage> &images = base.m_glyphs->font()->together(arrangement);
    const std::vector<Placed> &placed = base.m_glyphs->layout().placed;

    // The layers of one glyph, bottom first, in one image placed at the bottom layer's glyph.
    const auto together = [&](size_t index, DevicePlace &at) -> GlyphImage {
        const Placed &glyph = placed[index];
        at = Glyphs::place(baseCorner, glyph, ratio);
        const quint64 key = imageKey(glyph.ch, at.xQuarter, at.yQuarter, ratio);
        if (auto found = images.constFind(key); found != images.constEnd())
            return *found;
        // Straight from each layer's coverage in its colour: the single-colour images of the
        // layers are never needed on their own.
        struct Layer {
            QPoint corner;
            QImage coverage;
            QRgb ink;
        };
        std::vector<Layer> layers;
        QRect area;
        FontGlyphs &font = *base.m_glyphs->font();
        for (const PaintedLabel *label : run) {
            const DevicePlace own = Glyphs::place(label->geometry().topLeft(), glyph, ratio);
            const GlyphImage &mask = font.coverage(glyph.ch, own.xQuarter, own.yQuarter, ratio);
            const QPoint corner = QPoint(own.x - at.x, own.y - at.y) + mask.offset;
            area |= QRect(corner, mask.image.size());
            layers.push_back(Layer{corner, mask.image, qPremultiply(label->m_glyphs->colourValue())});
        }
        GlyphImage made;
        if (!area.isEmpty()) {
            made.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            made.image.fill(Qt::transparent);
            for (const Layer &layer : layers)
                paintCoverage(made.image, layer.corner - area.topLeft(), layer.coverage, layer.ink);
        }
        made.image.setDevicePixelRatio(ratio);
        made.offset = area.topLeft();
        return *images.insert(key, made);
    };
    const auto deviceRect = [](const DevicePlace &at, const GlyphImage &image) {
        return QRect(QPoint(at.x, at.y) + image.offset, image.image.size());
    };

    // The picture is the same as layer after layer only where no glyph's layers reach into its
    // neighbour's, and none reaches out of its box; otherwise the layers are drawn one by one.
    const QRectF insideOnDevice(QPointF(inside.topLeft()) * ratio, QSizeF(inside.size()) * ratio);
    std::vector<std::pair<QPointF, QImage>> pieces;
    bool separate = true;
    for (size_t i = 0; i < placed.size() && separate; ++i) {
        const QRect bounds = placed[i].bounds.translated(baseCorner);
        const QRect reach(bounds.topLeft() + nearest, bounds.bottomRight() + farthest);
        if (!reach.intersects(dirty))
            continue;
        DevicePlace at;
        const GlyphImage image = together(i, at);
        const QRect onDevice = deviceRect(at, image);
        if (onDevice.isEmpty())
            continue;
        const QRectF area(QPointF(onDevice.topLeft()) / ratio, QSizeF(onDevice.size()) / ratio);
        if (!area.intersects(dirty))
            continue;
        separate = insideOnDevice.contains(QRectF(onDevice));
        for (size_t j : {i - 1, i + 1}) {
            if (j >= placed.size() || !separate)
                continue;
            DevicePlace next;
            const GlyphImage neighbour = together(j, next);
            separate = !deviceRect(next, neighbour).intersects(onDevice);
        }
        pieces.emplace_back(area.topLeft(), image.image);
    }
    if (!separate) {
        for (const PaintedLabel *label : run)
            label->paint(painter, dirty);
        return;
    }
    for (const auto &[corner, image] : pieces)
        painter.drawImage(corner, image);
}

void PaintedItem::paintAll(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty)
{
    std::vector<const PaintedLabel *> run;
    const auto paintRun = [&] {
        if (run.size() == 1)
            run.front()->paint(painter, dirty);
        else if (run.size() > 1)
            PaintedLabel::paintTogether(painter, run, dirty);
        run.clear();
    };
    for (const PaintedItem *item : order) {
        // A hidden item, or one outside the repainted part, draws nothing and parts no run.
        if (!item->isVisible() || !item->geometry().intersects(dirty))
            continue;
        const auto *label = dynamic_cast<const PaintedLabel *>(item);
        if (!label || (!run.empty() && !label->joins(*run.front())))
            paintRun();
        if (label)
            run.push_back(label);
        else
            item->paint(painter, dirty);
    }
    paintRun();
}

void PaintedLabel::paintPlain(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(geometry(), Qt::IntersectClip);
    painter.setFont(m_glyphs->drawnFont());
    painter.setPen(Colours::resolve(m_font.colour));
    painter.drawText(geometry(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, m_text);
    painter.restore();
}

void PaintedFrame::paint(QPainter &painter, const QRect &dirty) const
{
    const QRect r = geometry();
    const int right = r.left() + r.width() - 1;
    const int bottom = r.top() + r.height() - 1;
    // Only the edges that cross the repainted part are drawn: a tick inside the frame draws none.
    const QLine top(r.left(), r.top(), right, r.top());
    const QLine left(r.left(), r.top(), r.left(), bottom);
    const QLine lower(r.left(), bottom, right, bottom);
    const QLine side(right, r.top(), right, bottom);
    const auto crosses = [&dirty](const QLine &edge) { return dirty.intersects(QRect(edge.p1(), edge.p2())); };
    if (crosses(top) || crosses(left)) {
        painter.setPen(Colours::resolve(Colours::clBtnShadow));
        for (const QLine &edge : {top, left})
            if (crosses(edge))
                painter.drawLine(edge);
    }
    if (crosses(lower) || crosses(side)) {
        painter.setPen(Colours::resolve(Colours::clBtnHighlight));
        for (const QLine &edge : {lower, side})
            if (crosses(edge))
                painter.drawLine(edge);
    }
}
