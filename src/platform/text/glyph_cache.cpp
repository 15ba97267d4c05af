// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/glyph_cache.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace GlyphCache {

namespace {
bool simpleCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || c.isMark() || c.category() == QChar::Other_Format)
        return false;
    // Latin, Greek, Cyrillic and Armenian, and the spaces and dashes of general punctuation:
    // scripts where each character stands alone as one glyph.
    return u < 0x0590 || (u >= 0x2000 && u < 0x2070);
}

// Whether the toolkit's text drawing fills the glyphs' outlines rather than copying its own
// glyph images: as it decides, by the font's whole pixel size on the device, past 64 device
// pixels or what QT_MAX_CACHED_GLYPH_SIZE asks for. Fonts drawn without smoothing or in small
// capitals stay with the text drawing.
bool filledAsOutlines(const QPainter &painter, qreal ratio)
{
    const QFont &font = painter.font();
    if ((font.styleStrategy() & QFont::NoAntialias) || font.capitalization() != QFont::MixedCase)
        return false;
    const int asked = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
    const qreal largestImaged = asked != 0 ? asked : 64;
    const qreal pixels = painter.fontInfo().pixelSize();
    return pixels * pixels * (ratio * ratio) > largestImaged * largestImaged;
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
} // namespace

quint64 imageKey(char16_t ch, int xQuarter, int yQuarter, qreal ratio)
{
    return quint64(ch) | (quint64(xQuarter) << 16) | (quint64(yQuarter) << 20)
           | (quint64(qRound(ratio * 100)) << 24);
}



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

FontGlyphs::FontGlyphs(const QFont &font, const QWidget *surface)
    : m_font(font), m_surface(surface), m_metrics(surface ? QFontMetricsF(font, surface) : QFontMetricsF(font)),
      m_dpi(surface ? surface->logicalDpiY() : 0),
      m_decorated(font.underline() || font.strikeOut() || font.overline()), m_ascent(m_metrics.ascent()),
      m_descent(m_metrics.descent())
{
}

namespace {
// The ink of a text in one line. The toolkit's rectangle of a text drawn from more than one
// font (a fallback font for Japanese or for emoji) adds each further font's glyphs without
// their left bearing, and comes out short by it; such a text is measured glyph by glyph, as
// laid out.
QRectF textInk(const QString &text, const QFont &font, const QWidget *surface, const QFontMetricsF &metrics)
{
    QTextLayout layout(text, font, surface);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() < 2)
        return metrics.boundingRect(text);
    QRectF ink;
    for (const QGlyphRun &run : runs) {
        const QRawFont drawn = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i)
            ink |= drawn.boundingRect(glyphs[i]).translated(places[i]);
    }
    return ink;
}
} // namespace

int FontGlyphs::fittedSize(const QString &text, int width, int spreadLeft, int spreadRight)
{
    if (m_fit.text == text && m_fit.width == width && m_fit.spreadLeft == spreadLeft
        && m_fit.spreadRight == spreadRight && m_fit.size > 0)
        return m_fit.size;
    return fittedSize(*makeLayout(text, QSize(width, 0), nullptr), spreadLeft, spreadRight);
}

int FontGlyphs::fittedSize(const Layout &ownLayout, int spreadLeft, int spreadRight)
{
    const QString &text = ownLayout.text;
    const int width = ownLayout.box.width();
    if (m_fit.text == text && m_fit.width == width && m_fit.spreadLeft == spreadLeft
        && m_fit.spreadRight == spreadRight && m_fit.size > 0)
        return m_fit.size;
    // Where the ink lies, centred by the advance as the layout centres it: a column of room on
    // each side for the smoothed edge of a glyph that stands between two pixels.
    const auto inkAt = [&](const QFont &font, const QFontMetricsF &metrics) {
        const QRectF ink = textInk(text, font, m_surface, metrics);
        const qreal shift = (width - metrics.horizontalAdvance(text)) / 2;
        return std::pair{shift + ink.left() - spreadLeft - 1, shift + ink.right() + spreadRight + 1};
    };
    const auto inside = [&](const std::pair<qreal, qreal> &ink) {
        return text.isEmpty() || (ink.first >= 1 && ink.second <= width - 1);
    };
    const int own = m_font.pointSize();
    if (clearlyInside(ownLayout, spreadLeft, spreadRight)) {
        m_fit = Fit{text, width, spreadLeft, spreadRight, own};
        return own;
    }
    int size = own;
    const auto ownInk = inkAt(m_font, m_metrics);
    if (!inside(ownInk) && own > 1) {
        const auto fits = [&](int points) {
            QFont smaller = m_font;
            smaller.setPointSize(points);
            const QFontMetricsF metrics = m_surface ? QFontMetricsF(smaller, m_surface) : QFontMetricsF(smaller);
            return inside(inkAt(smaller, metrics));
        };
        // The ink grows about in proportion to the size: start there, then step.
        const qreal ink = ownInk.second - ownInk.first - spreadLeft - spreadRight;
        const int room = width - 2 - spreadLeft - spreadRight;
        size = ink > 0 ? std::clamp(int(own * room / ink), 1, own - 1) : 1;
        while (size > 1 && !fits(size))
            --size;
        while (size + 1 < own && fits(size + 1))
            ++size;
    }
    m_fit = Fit{text, width, spreadLeft, spreadRight, size};
    return size;
}

bool FontGlyphs::clearlyInside(const Layout &layout, int spreadLeft, int spreadRight)
{
    if (!layout.inPieces || layout.placed.empty())
        return false;
    // The kept advances, kerning and ink of each glyph, placed as the layout places them: the
    // same sums the text engine makes for the whole text, but its whole-pixel rounding of the
    // ink's edges may differ by a fraction of a pixel, so the answer needs a pixel to spare.
    const int width = layout.box.width();
    const qreal shift = (width - layout.advance) / 2;
    return shift + layout.inkLeft - spreadLeft - 1 >= 2 && shift + layout.inkRight + spreadRight + 1 <= width - 2;
}

std::shared_ptr<const Layout> FontGlyphs::layOut(const QString &text, QSize box)
{
    for (const auto &recent : m_recent)
        if (recent && recent->text == text && recent->box == box)
            return recent;
    std::shared_ptr<const Layout> layout =
        makeLayout(text, box, m_recent[(m_next + m_recent.size() - 1) % m_recent.size()].get());
    m_recent[m_next] = layout;
    m_next = (m_next + 1) % m_recent.size();
    return layout;
}

std::shared_ptr<Layout> FontGlyphs::makeLayout(const QString &text, QSize box, const Layout *previous)
{
    auto layout = std::make_shared<Layout>();
    layout->text = text;
    layout->box = box;
    layout->inPieces = !m_decorated && std::all_of(text.begin(), text.end(), simpleCharacter);
    if (!layout->inPieces)
        return layout;
    const qsizetype count = text.size();
    layout->placed.resize(size_t(count));
    // Most ticks change the last characters only: the pen positions of the characters before
    // the first change are the previous layout's, summed in the same order.
    qsizetype same = 0;
    if (previous && previous->inPieces && previous->box == box) {
        const qsizetype common = std::min(count, previous->text.size());
        while (same < common && text[same] == previous->text[same])
            ++same;
    }
    const qsizetype from = same > 0 ? same - 1 : 0;
    for (qsizetype i = 0; i < from; ++i)
        layout->placed[size_t(i)] = previous->placed[size_t(i)];
    qreal x = from > 0 ? previous->placed[size_t(from)].pen : 0;
    for (qsizetype i = from; i < count; ++i) {
        const char16_t ch = text[i].unicode();
        layout->placed[size_t(i)] = Placed{ch, QPointF(x, 0), {}, x};
        x += shape(ch).advance;
        if (i + 1 < count)
            x += kerning(ch, text[i + 1].unicode());
    }
    layout->advance = x;
    // Centred as the toolkit centres one line: by its advance and by ascent plus descent.
    const QPointF shift((box.width() - x) / 2,
                        (box.height() - (m_ascent + m_descent)) / 2 + m_ascent);
    // With the same travel the kept glyphs stand where they stood.
    const qsizetype kept = previous && from > 0 && previous->advance == x ? from : 0;
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (qsizetype i = 0; i < count; ++i) {
        Placed &glyph = layout->placed[size_t(i)];
        const QRectF &ink = shape(glyph.ch).ink;
        left = std::min(left, glyph.pen + ink.left());
        right = std::max(right, glyph.pen + ink.right());
        if (i < kept)
            continue;
        glyph.origin = QPointF(glyph.pen, 0) + shift;
        // A pixel around the outline's box for the smoothed edge and the quarter-pixel step.
        glyph.bounds = ink.translated(glyph.origin).toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    layout->inkLeft = left;
    layout->inkRight = right;
    return layout;
}

QRect FontGlyphs::change(const std::shared_ptr<const Layout> &from, const std::shared_ptr<const Layout> &to)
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

const GlyphImage &FontGlyphs::coverage(char16_t ch, int xQuarter, int yQuarter, qreal ratio)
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
        const QPointF origin = QPointF(xQuarter / 4.0 - area.left(), yQuarter / 4.0 - area.top()) / ratio;
        const QString text{QChar(ch)};
        // Glyphs past the toolkit's own glyph images are drawn by filling their outline, which
        // the text drawing takes from the font file anew at every call: take it once.
        QPainterPath outline;
        if (filledAsOutlines(painter, ratio)) {
            outline.addText(origin, painter.font(), text);
            // Overlapping strokes (a "4" in some faces, letters with a cedilla) stay filled.
            outline.setFillRule(Qt::WindingFill);
            painter.setRenderHint(QPainter::Antialiasing);
        }
        // The toolkit fills a shape of many spans on pooled threads, woken for every new
        // glyph; drawn in bands of a few rows the glyph stays on this thread.
        constexpr int BandRows = 4;
        for (int top = 0; top < image.height(); top += BandRows) {
            painter.setClipRect(QRectF(0, top / ratio, image.width() / ratio, BandRows / ratio));
            if (outline.isEmpty())
                painter.drawText(origin, text);
            else
                painter.fillPath(outline, Qt::black);
        }
    }
    // Copies cost by the pixel: keep only the rows and columns the glyph touches.
    const QRect inked = inkedPart(image);
    image.setDevicePixelRatio(1);
    image = inked.isEmpty() ? QImage() : image.copy(inked);
    return *m_coverage.insert(key, GlyphImage{std::move(image), area.topLeft() + inked.topLeft()});
}

std::shared_ptr<ColouredGlyphs> FontGlyphs::coloured(QRgb colour)
{
    std::erase_if(m_colours, [](const auto &entry) { return entry.second.expired(); });
    if (auto known = m_colours[colour].lock())
        return known;
    auto made = std::make_shared<ColouredGlyphs>();
    m_colours[colour] = made;
    return made;
}

const Shape &FontGlyphs::shape(char16_t ch)
{
    if (ch < m_latinShapes.size()) {
        if (!m_latinKnown.test(ch)) {
            m_latinShapes[ch] = Shape{m_metrics.horizontalAdvance(QChar(ch)), m_metrics.boundingRect(QChar(ch))};
            m_latinKnown.set(ch);
        }
        return m_latinShapes[ch];
    }
    auto found = m_shapes.find(ch);
    if (found == m_shapes.end())
        found = m_shapes.insert(ch, Shape{m_metrics.horizontalAdvance(QChar(ch)), m_metrics.boundingRect(QChar(ch))});
    return *found;
}

qreal FontGlyphs::kerning(char16_t first, char16_t second)
{
    const quint32 key = (quint32(first) << 16) | second;
    auto found = m_kerning.find(key);
    if (found == m_kerning.end()) {
        const qreal together = m_metrics.horizontalAdvance(QString(QChar(first)) + QChar(second));
        found = m_kerning.insert(key, together - shape(first).advance - shape(second).advance);
    }
    return *found;
}

void CellPictures::useLook(const QByteArray &look, std::vector<std::shared_ptr<const void>> fonts, int pixelRatio)
{
    if (look == m_look)
        return;
    const int grown = std::clamp(pixelRatio, 1, 2);
    m_budget = Budget * grown * grown;
    m_look = QByteArray(look.constData(), look.size());
    m_fonts = std::move(fonts);
    m_images.clear();
    m_byUse.clear();
    m_bytes = 0;
}

const QImage *CellPictures::find(const QByteArray &key)
{
    auto found = m_images.find(key);
    if (found == m_images.end())
        return nullptr;
    m_byUse.erase(found->lastUse);
    found->lastUse = ++m_clock;
    // The kept name, not the one asked with: that may name bytes the caller reuses.
    m_byUse.emplace(found->lastUse, found.key());
    ++m_reused;
    return &found->image;
}

void CellPictures::keep(const QByteArray &key, const QImage &image)
{
    const qsizetype size = image.sizeInBytes();
    if (size > m_budget / 16)
        return;
    if (const auto known = m_images.constFind(key); known != m_images.cend()) {
        m_bytes -= known->image.sizeInBytes();
        m_byUse.erase(known->lastUse);
        m_images.erase(known);
    }
    // The least recently used go first, until the new one fits: at a large scale a minute's
    // pictures alone may fill the budget, and the newest are the ones the next ticks ask for.
    while (m_bytes + size > m_budget && !m_byUse.empty()) {
        const auto oldest = m_byUse.begin();
        const auto kept = m_images.constFind(oldest->second);
        m_bytes -= kept->image.sizeInBytes();
        m_images.erase(kept);
        m_byUse.erase(oldest);
    }
    const QByteArray own(key.constData(), key.size());
    m_images.insert(own, Kept{image, ++m_clock});
    m_byUse.emplace(m_clock, own);
    m_bytes += size;
}

SurfaceGlyphs::SurfaceGlyphs(QWidget *surface) : QObject(surface)
{
    setObjectName(QStringLiteral("surfaceGlyphs"));
    if (surface)
        surface->installEventFilter(this);
}

SurfaceGlyphs *SurfaceGlyphs::of(QWidget *surface)
{
    auto *found = surface->findChild<SurfaceGlyphs *>(QStringLiteral("surfaceGlyphs"), Qt::FindDirectChildrenOnly);
    return found ? found : new SurfaceGlyphs(surface);
}

std::shared_ptr<FontGlyphs> SurfaceGlyphs::glyphsFor(const QFont &font, const QWidget *surface)
{
    const QString key = font.key() + QLatin1Char('@') + QString::number(surface ? surface->logicalDpiY() : 0);
    std::erase_if(m_fonts, [](const auto &entry) { return entry.second.expired(); });
    if (auto known = m_fonts[key].lock())
        return known;
    auto made = std::make_shared<FontGlyphs>(font, surface);
    m_fonts[key] = made;
    return made;
}

void SurfaceGlyphs::askRepaint(QWidget *surface, const QRect &part)
{
    // A stack's layers ask one after the other; a part already asked for since the surface
    // last painted is in the repaint the toolkit holds.
    if (!surface || part.isEmpty() || pending.contains(part))
        return;
    pending |= part;
    if (m_gathering)
        m_unasked = true;
    else
        surface->update(pending);
}

void SurfaceGlyphs::release(QWidget *surface)
{
    if (--m_gathering > 0 || !m_unasked)
        return;
    m_unasked = false;
    if (surface)
        surface->update(pending);
}

bool SurfaceGlyphs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == parent())
        pending = QRect();
    return false;
}

} // namespace GlyphCache
