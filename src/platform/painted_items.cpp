// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/painted_items.h"

#include "platform/glyph_cache.h"

#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>
#include <QWidget>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

using namespace GlyphCache;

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
    QRect setText(const QString &text, QSize box, int spreadLeft, int spreadRight)
    {
        std::shared_ptr<FontGlyphs> font = m_own;
        // The layout in the label's own font gives the fit its sums; most texts fit.
        std::shared_ptr<const Layout> layout = m_own->layOut(text, box);
        const int size = m_own->fittedSize(*layout, spreadLeft, spreadRight);
        if (size != m_own->font().pointSize()) {
            if (m_font->font().pointSize() == size) {
                font = m_font;
            } else {
                QFont smaller = m_own->font();
                smaller.setPointSize(size);
                font = m_share->glyphsFor(smaller, m_surface);
            }
            layout = font->layOut(text, box);
        }
        const QRect changed = m_layout && font == m_font ? m_font->change(m_layout, layout) : QRect(QPoint(0, 0), box);
        if (font != m_font)
            m_colour.reset();
        m_font = std::move(font);
        m_layout = std::move(layout);
        return changed;
    }

    void askRepaint(QWidget *surface, const QRect &part)
    {
        // A stack's layers ask one after the other; a part already asked for since the surface
        // last painted is in the repaint the toolkit holds.
        if (!surface || part.isEmpty() || m_share->pending.contains(part))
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
    const std::shared_ptr<FontGlyphs> &fontShare() const { return m_font; }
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
    m_glyphs->setText(m_text, box.size(), m_spreadLeft, m_spreadRight);
}

PaintedLabel::~PaintedLabel() = default;

void PaintedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    const QRect changed = m_glyphs->setText(m_text, geometry().size(), m_spreadLeft, m_spreadRight);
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
        m_glyphs->setText(m_text, geometry().size(), m_spreadLeft, m_spreadRight);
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

void PaintedLabel::setStackSpread(int left, int right)
{
    if (left == m_spreadLeft && right == m_spreadRight)
        return;
    m_spreadLeft = left;
    m_spreadRight = right;
    const int before = drawnSize();
    m_glyphs->setText(m_text, geometry().size(), m_spreadLeft, m_spreadRight);
    if (drawnSize() != before)
        repaint();
}

void PaintedLabel::paint(QPainter &painter, const QRect &dirty) const
{
    if (surface() && surface()->logicalDpiY() != m_glyphs->dpi()) {
        // The window went to a screen of another resolution: the sizes in points change.
        m_glyphs = std::make_unique<Glyphs>(m_qfont, surface());
        m_glyphs->setText(m_text, geometry().size(), m_spreadLeft, m_spreadRight);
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
    if (!paintFromPicture(painter, order, dirty))
        paintItems(painter, order, dirty);
}

bool PaintedItem::paintFromPicture(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty)
{
    // The share of the surface, through a label drawn on it.
    QWidget *surface = nullptr;
    SurfaceGlyphs *share = nullptr;
    for (const PaintedItem *item : order)
        if (const auto *label = dynamic_cast<const PaintedLabel *>(item); label && label->surface()) {
            surface = label->surface();
            share = label->m_glyphs->share();
            break;
        }
    // The toolkit fills the background only for the surface's own paint.
    if (!surface || !share->cells.keeping || painter.device() != surface || dirty.isEmpty() || qint64(dirty.width()) * dirty.height() * 4 > qint64(surface->width()) * surface->height())
        return false;
    // Only what the toolkit paints below the items the same way every time: a window's own
    // background of one opaque colour, on an image in whole device pixels.
    if (!surface->isWindow() || surface->testAttribute(Qt::WA_OpaquePaintEvent)
        || surface->testAttribute(Qt::WA_NoSystemBackground) || surface->testAttribute(Qt::WA_TranslucentBackground)
        || surface->testAttribute(Qt::WA_StyledBackground))
        return false;
    const QBrush background = surface->palette().brush(surface->autoFillBackground() ? surface->backgroundRole() : QPalette::Window);
    if (background.style() != Qt::SolidPattern || background.color().alpha() != 255)
        return false;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const auto *target = painter.paintEngine() ? dynamic_cast<const QImage *>(painter.paintEngine()->paintDevice()) : nullptr;
    if (ratio < 1 || ratio != std::floor(ratio) || !target || painter.deviceTransform() != QTransform::fromScale(ratio, ratio)
        || (target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied))
        return false;

    // The look: everything that decides the picture but the texts.
    QVarLengthArray<quint64, 96> look{quint64(ratio), quint64(target->format()), quint64(background.color().rgba())};
    std::vector<std::shared_ptr<const void>> fonts;
    // The part's content: which glyphs of which labels reach into it, and where they stand.
    QVarLengthArray<quint64, 96> content{quint64(dirty.x()), quint64(dirty.y()), quint64(dirty.width()), quint64(dirty.height())};
    for (size_t i = 0; i < order.size(); ++i) {
        const PaintedItem *item = order[i];
        const QRect box = item->geometry();
        look << i << quint64(item->isVisible()) << quint64(box.x()) << quint64(box.y()) << quint64(box.width())
             << quint64(box.height());
        if (const auto *label = dynamic_cast<const PaintedLabel *>(item)) {
            const PaintedLabel::Glyphs &glyphs = *label->m_glyphs;
            if (label->surface() != surface || glyphs.dpi() != surface->logicalDpiY())
                return false;
            look << quint64(reinterpret_cast<quintptr>(glyphs.font())) << Colours::resolve(label->m_font.colour).rgba();
            fonts.push_back(glyphs.fontShare());
            if (!item->isVisible() || !box.intersects(dirty))
                continue;
            if (!glyphs.inPieces())
                return false;
            content << i;
            // The glyphs reaching into the part, and their neighbours: whether a stack's
            // layers are drawn one by one depends on the neighbours reaching into each other.
            const std::vector<Placed> &placed = glyphs.layout().placed;
            size_t first = placed.size();
            size_t last = 0;
            for (size_t g = 0; g < placed.size(); ++g)
                if (placed[g].bounds.translated(box.topLeft()).intersects(dirty)) {
                    first = std::min(first, g);
                    last = g;
                }
            if (first > last)
                continue;
            for (size_t g = first > 0 ? first - 1 : 0; g <= last + 1 && g < placed.size(); ++g)
                content << g << placed[g].ch << std::bit_cast<quint64>(placed[g].origin.x())
                        << std::bit_cast<quint64>(placed[g].origin.y());
        } else if (dynamic_cast<const PaintedFrame *>(item)) {
            look << Colours::resolve(Colours::clBtnShadow).rgba() << Colours::resolve(Colours::clBtnHighlight).rgba();
        } else {
            return false;
        }
    }
    const auto bytes = [](const auto &numbers) {
        return QByteArray(reinterpret_cast<const char *>(numbers.constData()), qsizetype(numbers.size() * sizeof(quint64)));
    };
    CellPictures &cells = share->cells;
    cells.useLook(bytes(look), std::move(fonts));
    const QByteArray key = bytes(content);
    if (const QImage *kept = cells.find(key)) {
        painter.drawImage(dirty.topLeft(), *kept);
        return true;
    }
    QImage picture(dirty.size() * int(ratio), target->format());
    picture.setDevicePixelRatio(ratio);
    picture.fill(background.color());
    {
        QPainter inPicture(&picture);
        inPicture.translate(-dirty.topLeft());
        paintItems(inPicture, order, dirty);
    }
    painter.drawImage(dirty.topLeft(), picture);
    cells.keep(key, picture);
    return true;
}

void PaintedItem::paintItems(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty)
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
