// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/painted_items.h"

#include "platform/text/glyph_cache.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>
#include <QWidget>
#include <cmath>
#include <cstring>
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

    void askRepaint(QWidget *surface, const QRect &part) { m_share->askRepaint(surface, part); }

    void useColour(const QColor &colour)
    {
        if (!m_colour || colour.rgba() != m_colourValue) {
            m_colourValue = colour.rgba();
            m_colour = m_font->coloured(m_colourValue);
        }
    }

    const Layout &layout() const { return *m_layout; }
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
    : PaintedItem(surface, box), m_text(text), m_font(font), m_qfont(font.toDrawnFont()),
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
    FontSpec sameColour = font;
    sameColour.colour = m_font.colour;
    const bool newFace = sameColour != m_font;
    m_font = font;
    // A change of colour alone keeps the font and the layout; the images follow the colour
    // when painted.
    if (newFace) {
        const QFont previous = m_qfont;
        m_qfont = font.toDrawnFont();
        if (m_qfont != previous) {
            m_glyphs = std::make_unique<Glyphs>(m_qfont, surface());
            m_glyphs->setText(m_text, geometry().size(), m_spreadLeft, m_spreadRight);
        }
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

void PaintedItem::paintAll(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty)
{
    if (paintFromPicture(painter, order, dirty))
        return;
    // A surface that leaves its background to its own paint gets it here, as the toolkit
    // would have filled it.
    for (const PaintedItem *item : order)
        if (QWidget *surface = item->surface()) {
            if (painter.device() == surface && surface->testAttribute(Qt::WA_OpaquePaintEvent)) {
                const QBrush own = surface->palette().brush(surface->backgroundRole());
                if (!surface->autoFillBackground() || !own.isOpaque())
                    painter.fillRect(dirty, surface->palette().brush(QPalette::Window));
                if (surface->autoFillBackground())
                    painter.fillRect(dirty, own);
            }
            break;
        }
    paintItems(painter, order, dirty);
}

const PaintedLabel *PaintedItem::labelOnSurface(const std::vector<PaintedItem *> &order)
{
    for (const PaintedItem *item : order)
        if (item->kind() == Kind::Label && item->surface())
            return static_cast<const PaintedLabel *>(item);
    return nullptr;
}

PaintedItem::GatheredRepaints::GatheredRepaints(const std::vector<PaintedItem *> &order)
{
    if (const PaintedLabel *label = labelOnSurface(order)) {
        m_surface = label->surface();
        m_share = label->m_glyphs->share();
        m_share->gather();
    }
}

PaintedItem::GatheredRepaints::~GatheredRepaints()
{
    if (m_share)
        m_share->release(m_surface);
}

bool PaintedItem::paintFromPicture(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty)
{
    const PaintedLabel *onSurface = labelOnSurface(order);
    QWidget *surface = onSurface ? onSurface->surface() : nullptr;
    SurfaceGlyphs *share = onSurface ? onSurface->m_glyphs->share() : nullptr;
    // Only the surface's own paint: the picture holds its background.
    if (!surface || !share->cells.keeping || painter.device() != surface || dirty.isEmpty())
        return false;
    const qint64 quarter = qint64(surface->width()) * surface->height();
    if (qint64(dirty.width()) * dirty.height() * 4 > quarter)
        return paintColumnsFromPictures(painter, order, dirty, *surface);
    return paintPartFromPicture(painter, order, dirty, *surface, share->cells);
}

bool PaintedItem::paintColumnsFromPictures(QPainter &painter, const std::vector<PaintedItem *> &order,
                                           const QRect &dirty, QWidget &surface)
{
    // Too large to keep whole (a kerned pair moved the whole text by a fraction of a pixel, the
    // minute turned): kept as the columns of a grid fixed on the surface, which come back with
    // the same content, as the hour stands where it stood a minute before. Only in the
    // window's own backing store (a grab of the window is its fresh drawing), and at one device
    // pixel per pixel: at more, a frame's edge drawn into a column's own picture may come out a
    // device pixel off what the window's drawing gives.
    constexpr int Column = 32;
    const qint64 quarter = qint64(surface.width()) * surface.height();
    QBackingStore *store = surface.backingStore();
    if (!store || !painter.paintEngine() || painter.paintEngine()->paintDevice() != store->paintDevice()
        || painter.device()->devicePixelRatioF() != 1 || qint64(Column) * dirty.height() * 4 > quarter)
        return false;
    const int first = dirty.left() - (dirty.left() % Column + Column) % Column;
    for (int x = first; x <= dirty.right(); x += Column) {
        const QRect column = QRect(x, dirty.top(), Column, dirty.height()) & dirty;
        // One that cannot be kept leaves the whole part to the ordinary paint, which covers
        // what the columns before it drew.
        if (!paintFromPicture(painter, order, column))
            return false;
    }
    return true;
}

// What decides a part's picture, as bytes: the look (everything but the texts and the places)
// and the content (which glyphs and box edges reach into the part, relative to it).
struct PaintedItem::PartKeys {
    QVarLengthArray<quint64, 64> look;
    QVarLengthArray<quint64, 96> content;
};

bool PaintedItem::paintPartFromPicture(QPainter &painter, const std::vector<PaintedItem *> &order,
                                       const QRect &dirty, QWidget &surface, CellPictures &cells)
{
    // Only what lies below the items the same way every time: a window's own background of one
    // opaque colour, filled by the toolkit or by paintAll, on an image in whole device pixels.
    if (!surface.isWindow() || surface.testAttribute(Qt::WA_NoSystemBackground)
        || surface.testAttribute(Qt::WA_TranslucentBackground) || surface.testAttribute(Qt::WA_StyledBackground))
        return false;
    const QBrush background = surface.palette().brush(surface.autoFillBackground() ? surface.backgroundRole() : QPalette::Window);
    if (background.style() != Qt::SolidPattern || background.color().alpha() != 255)
        return false;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const auto *target = painter.paintEngine() ? dynamic_cast<const QImage *>(painter.paintEngine()->paintDevice()) : nullptr;
    if (ratio < 1 || ratio != std::floor(ratio) || !target || painter.deviceTransform() != QTransform::fromScale(ratio, ratio)
        || (target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied))
        return false;

    PartKeys keys;
    keys.look = {quint64(ratio), quint64(target->format()), quint64(background.color().rgba()),
                 quint64(QGuiApplication::palette().cacheKey())};
    if (!describePart(order, dirty, surface, ratio, keys))
        return false;
    // Read in place: the pictures copy what they keep.
    const auto bytes = [](const auto &numbers) {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(numbers.constData()),
                                       qsizetype(numbers.size() * sizeof(quint64)));
    };
    if (const QByteArray seen = bytes(keys.look); !cells.inLook(seen)) {
        // The fonts the look names by address stay while it stands.
        std::vector<std::shared_ptr<const void>> fonts;
        for (const PaintedItem *item : order)
            if (item->kind() == Kind::Label)
                fonts.push_back(static_cast<const PaintedLabel *>(item)->m_glyphs->fontShare());
        cells.useLook(seen, std::move(fonts), int(ratio));
    }
    drawPartPicture(painter, order, dirty, *target, background.color(), cells, bytes(keys.content));
    return true;
}

bool PaintedItem::describePart(const std::vector<PaintedItem *> &order, const QRect &dirty, const QWidget &surface,
                               qreal ratio, PartKeys &keys)
{
    // The colours as stored: the desktop's palette, in the look, decides what the system
    // colours among them are. The content names places relative to the part: the same digits
    // standing elsewhere, or at the same place in another minute, show the same picture. Which
    // glyphs of which labels reach into it and where they stand on the device (whole pixels and
    // quarters), the edges of the items' boxes that cross it (where a label's glyphs are cut,
    // where a frame's lines run).
    const int dpi = surface.logicalDpiY();
    const QPoint partOnDevice = dirty.topLeft() * int(ratio);
    // Two pixels around: a box edge one pixel past the part, whose line reaches into it at a
    // scale above one, is told apart from a box that goes on further.
    const QRect nearPart = dirty.adjusted(-2, -2, 2, 2);
    auto &look = keys.look;
    auto &content = keys.content;
    content << quint64(dirty.width()) << quint64(dirty.height());
    const auto addBox = [&](const QRect &box) {
        const QRect crossing = (box & nearPart).translated(-dirty.topLeft());
        content << quint64(quint32(crossing.x())) << quint64(quint32(crossing.y())) << quint64(crossing.width())
                << quint64(crossing.height());
    };
    for (size_t i = 0; i < order.size(); ++i) {
        const PaintedItem *item = order[i];
        const QRect box = item->geometry();
        look << i << quint64(item->isVisible()) << quint64(box.width()) << quint64(box.height());
        switch (item->kind()) {
        case Kind::Label: {
            const auto *label = static_cast<const PaintedLabel *>(item);
            const PaintedLabel::Glyphs &glyphs = *label->m_glyphs;
            if (label->surface() != &surface || glyphs.dpi() != dpi)
                return false;
            look << quint64(reinterpret_cast<quintptr>(glyphs.font())) << label->m_font.colour;
            if (!item->isVisible() || !box.intersects(dirty))
                break;
            if (!glyphs.inPieces())
                return false;
            content << i;
            addBox(box);
            const QRect part = dirty.translated(-box.topLeft());
            for (const Placed &glyph : glyphs.layout().placed) {
                const QRect &reach = glyph.bounds;
                if (reach.right() < part.left() || reach.left() > part.right() || reach.bottom() < part.top()
                    || reach.top() > part.bottom() || reach.isEmpty())
                    continue;
                const PaintedLabel::Glyphs::DevicePlace at = PaintedLabel::Glyphs::place(box.topLeft(), glyph, ratio);
                content << glyph.ch << quint64(quint32(at.x - partOnDevice.x())) << quint64(quint32(at.y - partOnDevice.y()))
                        << quint64(at.xQuarter | at.yQuarter << 8);
            }
            break;
        }
        case Kind::Frame:
            if (item->isVisible() && box.intersects(nearPart)) {
                content << i;
                addBox(box);
            }
            break;
        case Kind::Other:
            return false;
        }
    }
    return true;
}

void PaintedItem::drawPartPicture(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty,
                                  const QImage &target, const QColor &background, CellPictures &cells,
                                  const QByteArray &key)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QRect onDevice(dirty.topLeft() * int(ratio), dirty.size() * int(ratio));
    const QRegion clip = painter.paintEngine()->systemClip();
    // The part lies wholly in what is repainted, or is all of it: nothing of the window
    // around it is to be kept.
    const bool inClip = clip.rectCount() == 1 && clip.boundingRect().contains(onDevice);
    const bool alone = inClip && clip.boundingRect() == onDevice;
    if (const QImage *kept = cells.find(key)) {
        if (inClip && kept->format() == target.format() && kept->size() == onDevice.size()) {
            // Row by row into the window's image, which the painter draws straight into too.
            const size_t rowBytes = size_t(onDevice.width()) * 4;
            const qsizetype toLine = target.bytesPerLine();
            const qsizetype fromLine = kept->bytesPerLine();
            auto *to = const_cast<uchar *>(target.constBits()) + onDevice.top() * toLine + onDevice.left() * 4;
            const uchar *from = kept->constBits();
            for (int y = 0; y < onDevice.height(); ++y, to += toLine, from += fromLine)
                std::memcpy(to, from, rowBytes);
        } else {
            painter.drawImage(dirty.topLeft(), *kept);
        }
        return;
    }
    if (alone) {
        // Drawn in place, and its picture copied from there.
        painter.fillRect(dirty, background);
        paintItems(painter, order, dirty);
        QImage picture = target.copy(onDevice);
        picture.setDevicePixelRatio(ratio);
        cells.keep(key, picture);
        return;
    }
    QImage picture(onDevice.size(), target.format());
    picture.setDevicePixelRatio(ratio);
    picture.fill(background);
    {
        QPainter inPicture(&picture);
        inPicture.translate(-dirty.topLeft());
        paintItems(inPicture, order, dirty);
    }
    painter.drawImage(dirty.topLeft(), picture);
    cells.keep(key, picture);
}

void PaintedItem::paintItems(QPainter &painter, const std::vector<PaintedItem *> &order, const QRect &dirty)
{
    for (const PaintedItem *item : order) {
        // At a scale above one a frame's lines reach into the device pixels beside its box.
        if (item->isVisible() && item->geometry().adjusted(-1, -1, 1, 1).intersects(dirty))
            item->paint(painter, dirty);
    }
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
    // Only the edges that reach the repainted part are drawn: a tick inside the frame draws
    // none. At a scale above one a line reaches into the device pixels beside its own, so an
    // edge next to the part is drawn too (the clip keeps the rest).
    const QLine top(r.left(), r.top(), right, r.top());
    const QLine left(r.left(), r.top(), r.left(), bottom);
    const QLine lower(r.left(), bottom, right, bottom);
    const QLine side(right, r.top(), right, bottom);
    const auto crosses = [&dirty](const QLine &edge) {
        return dirty.intersects(QRect(edge.p1(), edge.p2()).adjusted(-1, -1, 1, 1));
    };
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
