// SPDX-License-Identifier: GPL-3.0-or-later
// The stack labels' drawing from kept glyph images: the same picture as the text drawn whole,
// at one and two device pixels per pixel, and repaints that cover only what a new text changed.
#include "platform/base/font_spec.h"
#include "platform/text/painted_items.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

namespace {
// The box every single label is tested in: inside the 330 x 100 surface it leaves 8 pixels above
// and to the left, 12 to the right (8 + 310 = 318) and 16 below (8 + 76 = 84), so ink drawn
// outside it shows up as non-white.
const QRect Box(8, 8, 310, 76);

// The face that the data row "the default digits" expects to be drawn under another installed
// family's name.
FontSpec digitFont()
{
    return FontSpec{QStringLiteral("Times New Roman"), 50, Colours::clRed, true};
}

// A window that paints one label and records the parts it repaints.
class Surface : public QWidget {
public:
    // The same 330 x 100 that render draws, so a grab of the window and a rendered image line up
    // pixel for pixel.
    Surface() { resize(330, 100); }
    // Not owned; while it is null a paint only fills white.
    const PaintedLabel *label = nullptr;
    // The union of every paint event's region since the test last cleared it, so one text change
    // can be checked against all it repainted.
    QRegion painted;
    int paints = 0;

protected:
    // The white fill and the label's paint both use the event's bounding rectangle, so a region of
    // several rectangles is repainted as their whole bounding box.
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        painted += event->region();
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        if (label)
            label->paint(painter, event->rect());
    }
};

// With plain set, dirty is ignored and paintPlain gives the reference drawing of the whole text.
// Otherwise paint draws from pieces within dirty. The image is sized in device pixels but tagged
// with the ratio, so the painter still works in 330 x 100 logical pixels: at 1.5 the image is 495
// x 150.
QImage render(const PaintedLabel &label, qreal ratio, bool plain, const QRect &dirty)
{
    QImage image(QSize(330, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (plain)
        label.paintPlain(painter);
    else
        label.paint(painter, dirty);
    return image;
}

// Counts over every pixel of the first image passed to compare; alpha is not looked at.
struct Difference {
    int largest = 0;     // of any colour channel at any pixel
    int strong = 0;      // pixels differing by more than a quarter of the range
    int inkPixels = 0;   // pixels the reference draws on
};

// Only the first image's size is walked, and its non-white pixels count as ink. For example, red
// (255, 0, 0) against (180, 0, 0) differs by 75, which is more than 64, so that pixel counts as
// strong.
Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, most);
            d.strong += most > 64;
            d.inkPixels += p != qRgb(255, 255, 255);
        }
    return d;
}
} // namespace

class PaintedLabelTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test, so every font built in the cases below resolves with these
    // substitutes in place.
    void initTestCase() { Fonts::installSubstitutes(); }
    void piecesMatchTheWholeText_data();
    void piecesMatchTheWholeText();
    void aNewTextRepaintsWhatChanged_data();
    void aNewTextRepaintsWhatChanged();
    void aNewColourRedrawsTheGlyphs();
    void aStackMatchesItsLayersDrawnOneByOne_data();
    void aStackMatchesItsLayersDrawnOneByOne();
    void aStackRepaintsEveryPixelThatChanged();
    void aTextWiderThanTheBoxIsDrawnWhole_data();
    void aTextWiderThanTheBoxIsDrawnWhole();
    void aStackTooWideShrinksAsOne();
    void aNameNotInstalledIsDrawnInItsStandIn_data();
    void aNameNotInstalledIsDrawnInItsStandIn();
    void anInstalledNameIsDrawnAsItselfThoughSubstituted();
};

namespace {
// The time stack as the clock window lays it out: shadow, frame, three volume layers, number.
struct Stack {
    // The labels are created bottom to top. First the grey shadow at 11 + distance, which is (17,
    // 17) for the default 6. Then the maroon volume layers at offsets 3, 2 and 1, the farthest
    // first, and the number last, on top at (8, 8), which is Box.
    explicit Stack(QWidget *surface, const FontSpec &font, const QString &text, int distance = 6)
    {
        FontSpec volume = font;
        volume.colour = Colours::clMaroon;
        FontSpec shadow = font;
        shadow.colour = Colours::clGray;
        const QSize size(310, 76);
        labels.push_back(std::make_unique<PaintedLabel>(surface, QRect(QPoint(11 + distance, 11 + distance), size), text, shadow));
        // The frame is painted between the shadow and the volume layers.
        frame = std::make_unique<PaintedFrame>(surface, QRect(8, 8, 313, 81));
        for (int step : {3, 2, 1})
            labels.push_back(std::make_unique<PaintedLabel>(surface, QRect(QPoint(8 + step, 8 + step), size), text, volume));
        labels.push_back(std::make_unique<PaintedLabel>(surface, QRect(QPoint(8, 8), size), text, font));
        // The painting order that paintAll and renderStack follow; the pointers borrow from labels
        // and frame, which own the items.
        order = {labels[0].get(), frame.get(), labels[1].get(), labels[2].get(), labels[3].get(), labels[4].get()};
    }
    // Gives all five labels the same text, so the shrink test can expect one drawn size across the
    // whole stack.
    void setText(const QString &text)
    {
        for (auto &label : labels)
            label->setText(text);
    }
    std::vector<std::unique_ptr<PaintedLabel>> labels;
    std::unique_ptr<PaintedFrame> frame;
    std::vector<PaintedItem *> order;
};

// 340 x 110 leaves room for the shadow, whose box reaches x = 17 + 310 = 327 and y = 17 + 76 = 93.
// The one-by-one form is the reference: each label draws its whole text with paintPlain, and the
// frame paints over the whole image.
QImage renderStack(const Stack &stack, qreal ratio, bool oneByOne)
{
    QImage image(QSize(340, 110) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect all(0, 0, 340, 110);
    // The form under test: the whole stack from pieces in a single paintAll over the whole image.
    if (!oneByOne) {
        PaintedItem::paintAll(painter, stack.order, all);
        return image;
    }
    for (const PaintedItem *item : stack.order) {
        if (const auto *label = dynamic_cast<const PaintedLabel *>(item))
            label->paintPlain(painter);
        else
            item->paint(painter, all);
    }
    return image;
}
} // namespace

void PaintedLabelTest::piecesMatchTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FontSpec>("font");
    // The ratio goes to render; 1.5 makes glyph pieces meet on fractional device pixels.
    QTest::addColumn<qreal>("ratio");

    const FontSpec digits = digitFont();
    FontSpec italic{QStringLiteral("Liberation Sans"), 36, Colours::clNavy, false, true};
    FontSpec underlined = digits;
    underlined.underline = true;
    FontSpec huge = digits;
    huge.size = 90;
    QTest::newRow("time") << QStringLiteral("12:30:45") << digits << 1.0;
    QTest::newRow("date") << QStringLiteral("18.07.02") << digits << 1.0;
    QTest::newRow("time at twice the pixels") << QStringLiteral("23:59:58") << digits << 2.0;
    QTest::newRow("time at one and a half") << QStringLiteral("07:45:13") << digits << 1.5;
    QTest::newRow("letters, kerned pairs") << QStringLiteral("AVATAR 7") << digits << 1.0;
    QTest::newRow("italic overhang") << QStringLiteral("09:41 PM") << italic << 1.0;
    QTest::newRow("too wide: drawn smaller") << QStringLiteral("12:30:45") << huge << 1.0;
    QTest::newRow("underlined: drawn whole") << QStringLiteral("12:30") << underlined << 1.0;
    QTest::newRow("Arabic digits: drawn whole") << QStringLiteral("١٢:٣٠") << digits << 1.0;
}

// The same label is drawn whole and from pieces, with the whole surface dirty, and the two are
// compared.
void PaintedLabelTest::piecesMatchTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(FontSpec, font);
    QFETCH(qreal, ratio);
    Surface surface;
    PaintedLabel label(&surface, Box, text, font);
    const QImage whole = render(label, ratio, true, {});
    const QImage pieces = render(label, ratio, false, QRect(0, 0, 330, 100));
    const Difference d = compare(whole, pieces);
    // The ink count comes from the whole drawing, the first argument of compare.
    QVERIFY2(d.inkPixels > 200, "the reference draws the text");
    // Each piece stands within a quarter pixel of its place in the whole text: edges may
    // shade a little differently, but no stroke moves.
    QVERIFY2(d.strong <= d.inkPixels / 50, qPrintable(QStringLiteral("%1 of %2 pixels differ strongly (largest %3)")
                                                          .arg(d.strong).arg(d.inkPixels).arg(d.largest)));
    // Nothing is drawn outside the box.
    const QImage outside = pieces.copy(QRect(QPoint(0, 0), QSize(330, Box.top()) * ratio));
    // A strip of the pieces image above the box, in device pixels so it scales with the ratio,
    // must equal the same strip of the whole drawing exactly.
    QCOMPARE(compare(outside, whole.copy(outside.rect())).largest, 0);
    // Device pixel (5, 5) lies above and to the left of the box at every ratio, so it must stay
    // background white.
    QCOMPARE(outside.pixel(5, 5), qRgb(255, 255, 255));
}

void PaintedLabelTest::aNewTextRepaintsWhatChanged_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // For example, going from "12:30:45" to "12:30:46", index 7 is the last digit and the only one
    // that moves.
    QTest::addColumn<int>("changedFrom"); // first character whose place is repainted

    QTest::newRow("one second") << QStringLiteral("12:30:45") << QStringLiteral("12:30:46") << 7;
    QTest::newRow("ten seconds") << QStringLiteral("12:30:49") << QStringLiteral("12:30:50") << 6;
    QTest::newRow("same width, first digit") << QStringLiteral("19:59:59") << QStringLiteral("20:00:00") << 0;
    QTest::newRow("narrower text moves all") << QStringLiteral("9:59:59 ") << QStringLiteral("1:0") << 0;
    QTest::newRow("wider than the box: drawn smaller") << QStringLiteral("12:59:59") << QStringLiteral("1:00:00 PM") << 0;
    QTest::newRow("fits again: its own size") << QStringLiteral("12:59:59 PM") << QStringLiteral("13:00:00") << 0;
}

void PaintedLabelTest::aNewTextRepaintsWhatChanged()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, changedFrom);
    Surface surface;
    PaintedLabel label(&surface, Box, before, digitFont());
    // The label is painted by the real window, so surface.painted records what the toolkit was
    // asked to repaint.
    surface.label = &label;
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    QTRY_VERIFY(surface.paints > 0);
    // A reference image of the old text, rendered offscreen before the change.
    const QImage old = render(label, 1, false, Box);

    // Cleared before setText, so only repaints caused by the new text are recorded; QTRY waits
    // because the repaint arrives through the event loop.
    surface.painted = QRegion();
    surface.paints = 0;
    label.setText(after);
    QTRY_VERIFY(surface.paints > 0);
    const QImage now = render(label, 1, false, Box);

    // Every pixel that changed is repainted...
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (old.pixel(x, y) != now.pixel(x, y))
                QVERIFY2(surface.painted.contains(QPoint(x, y)), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    // ...and the glyphs before the first change are left alone.
    const QFontMetricsF metrics(digitFont().toQFont(), &surface);
    // The left edge of character changedFrom when the text is centred in Box. For example, an
    // advance of 250 starts the text at 8 + (310 - 250) / 2 = 38, and the advance of the unchanged
    // prefix is added to that.
    const auto startOf = [&](const QString &text) {
        return Box.left() + (Box.width() - metrics.horizontalAdvance(text)) / 2
               + metrics.horizontalAdvance(text.left(changedFrom));
    };
    // The earlier of the two starts counts, since the old or the new text may reach farther left;
    // the 6-pixel slack allows for ink and rounding left of that position.
    const qreal start = std::min(startOf(before), startOf(after));
    QVERIFY2(surface.painted.boundingRect().left() >= start - 6,
             qPrintable(QStringLiteral("repainted from x = %1, the change starts at %2")
                            .arg(surface.painted.boundingRect().left()).arg(start)));
    // A repaint never leaves the label's box.
    QVERIFY(Box.contains(surface.painted.boundingRect()));

    // Writing the same text again repaints nothing.
    surface.paints = 0;
    // Setting the same text again must not ask for a repaint within 50 milliseconds.
    label.setText(after);
    QTest::qWait(50);
    QCOMPARE(surface.paints, 0);
}

void PaintedLabelTest::aNewColourRedrawsTheGlyphs()
{
    Surface surface;
    PaintedLabel label(&surface, Box, QStringLiteral("12:30:45"), digitFont());
    // Drawn once in red first, so pictures made for red exist before the colour changes.
    const QImage red = render(label, 1, false, QRect(0, 0, 330, 100));
    label.setFontColour(Colours::clBlue);
    const QImage blue = render(label, 1, false, QRect(0, 0, 330, 100));
    // After the change, the pieces must match a whole drawing in blue, and they must differ
    // strongly from red in more than 200 pixels; pictures made for red must not be reused.
    const Difference d = compare(render(label, 1, true, {}), blue);
    QVERIFY(d.strong <= d.inkPixels / 50);
    QVERIFY(compare(red, blue).strong > 200);
}

void PaintedLabelTest::aStackMatchesItsLayersDrawnOneByOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FontSpec>("font");
    QTest::addColumn<qreal>("ratio");

    const FontSpec digits = digitFont();
    FontSpec slanted{QStringLiteral("Liberation Serif"), 50, Colours::clRed, true, true};
    FontSpec huge = digits;
    huge.size = 90;
    QTest::newRow("time") << QStringLiteral("12:30:45") << digits << 1.0;
    QTest::newRow("time at twice the pixels") << QStringLiteral("20:08:19") << digits << 2.0;
    QTest::newRow("time at one and a half") << QStringLiteral("07:45:13") << digits << 1.5;
    QTest::newRow("slanted glyphs reach into their neighbours") << QStringLiteral("11:11:11") << slanted << 1.0;
    QTest::newRow("too wide: drawn smaller") << QStringLiteral("88:88:88") << huge << 1.0;
    QTest::newRow("twelve-hour time, too wide") << QStringLiteral("12:21:39 PM") << digits << 1.0;
}

// The whole stack drawn from pieces in one pass must match its layers drawn whole, one after
// another, within the same 2 percent of ink pixels as a single label.
void PaintedLabelTest::aStackMatchesItsLayersDrawnOneByOne()
{
    QFETCH(QString, text);
    QFETCH(FontSpec, font);
    QFETCH(qreal, ratio);
    QWidget surface;
    Stack stack(&surface, font, text);
    const Difference d = compare(renderStack(stack, ratio, true), renderStack(stack, ratio, false));
    QVERIFY(d.inkPixels > 1000);
    QVERIFY2(d.strong <= d.inkPixels / 50, qPrintable(QStringLiteral("%1 of %2 pixels differ strongly (largest %3)")
                                                          .arg(d.strong).arg(d.inkPixels).arg(d.largest)));
}

void PaintedLabelTest::aStackRepaintsEveryPixelThatChanged()
{
    // A window that paints a stack and records what it repaints.
    class StackSurface : public QWidget {
    public:
        Stack *stack = nullptr;
        QRegion painted;
        int paints = 0;

    protected:
        // Paints the stack over the event's bounding rectangle, as the clock window does.
        void paintEvent(QPaintEvent *event) override
        {
            ++paints;
            painted += event->region();
            QPainter painter(this);
            painter.fillRect(event->rect(), Qt::white);
            PaintedItem::paintAll(painter, stack->order, event->rect());
        }
    } surface;
    // The window is sized to match renderStack's 340 x 110, so the grab and the reference line up.
    surface.resize(340, 110);
    Stack stack(&surface, digitFont(), QStringLiteral("12:30:59"));
    surface.stack = &stack;
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    QTRY_VERIFY(surface.paints > 0);

    // "12:30:59" to "12:31:00" changes the minute's last digit and both seconds digits, and then
    // "12:31:00" to "12:31:01" changes only the last digit; hence the tighter 60-pixel width bound
    // for the second step.
    for (const QString &next : {QStringLiteral("12:31:00"), QStringLiteral("12:31:01")}) {
        surface.painted = QRegion();
        surface.paints = 0;
        stack.setText(next);
        QTRY_VERIFY(surface.paints > 0);
        // Waits a little longer so that any further paints for the same change are added to
        // painted before it is checked.
        QTest::qWait(20);
        const QRegion repainted = surface.painted;
        // One rectangle around the digits that changed is repainted...
        QCOMPARE(repainted.rectCount(), 1);
        QVERIFY(repainted.boundingRect().width() < (next.endsWith(QLatin1String("01")) ? 60 : 200));
        // ...and the window shows (what it holds, not a fresh drawing) the stack as drawn layer
        // by layer from scratch.
        const QImage shown = surface.screen()->grabWindow(surface.winId()).toImage();
        const Difference d = compare(renderStack(stack, 1, true),
                                     shown.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QVERIFY2(d.strong <= d.inkPixels / 50, qPrintable(next));
    }
}

namespace {
// The columns of an image that carry ink (anything but the white background), left and right.
std::pair<int, int> inkColumns(const QImage &image)
{
    // An image with no ink returns (width, -1), which fails both edge checks below.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// The advance of the text at the given point size, measured against surface so the widget's screen
// metrics are used.
qreal advanceAt(const FontSpec &font, int points, const QString &text, const QWidget *surface)
{
    FontSpec sized = font;
    sized.size = points;
    return QFontMetricsF(sized.toQFont(), surface).horizontalAdvance(text);
}
} // namespace

void PaintedLabelTest::aTextWiderThanTheBoxIsDrawnWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fits");

    QTest::newRow("24-hour time at 50 pt fits") << QStringLiteral("12:30:45") << 50 << true;
    QTest::newRow("date at 50 pt fits") << QStringLiteral("18.07.02") << 50 << true;
    QTest::newRow("12-hour time at 50 pt") << QStringLiteral("12:21:39 PM") << 50 << false;
    QTest::newRow("12-hour time at 70 pt") << QStringLiteral("12:21:39 PM") << 70 << false;
    QTest::newRow("one-digit hour at 50 pt") << QStringLiteral("1:00:00 PM") << 50 << false;
    QTest::newRow("four-digit year at 50 pt fits") << QStringLiteral("12/13/2026") << 50 << true;
    QTest::newRow("long date at 60 pt") << QStringLiteral("12/13/2026") << 60 << false;
    QTest::newRow("time at 3000 pt") << QStringLiteral("12:30:45") << 3000 << false;
}

// Each row either fits Box at its own size and must match a plain drawText, or is shrunk, and the
// chosen size is then checked from both sides.
void PaintedLabelTest::aTextWiderThanTheBoxIsDrawnWhole()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(bool, fits);
    FontSpec font = digitFont();
    font.size = size;
    Surface surface;
    PaintedLabel label(&surface, Box, text, font);
    const QImage pieces = render(label, 1, false, QRect(0, 0, 330, 100));

    if (fits) {
        // Drawn exactly as the toolkit draws the text at the label's own size.
        QCOMPARE(label.drawnSize(), size);
        // The reference: the toolkit's own centred single-line drawing, clipped to Box like the
        // label.
        QImage reference(QSize(330, 100), QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::white);
        QPainter painter(&reference);
        painter.setClipRect(Box);
        painter.setFont(font.toQFont());
        painter.setPen(Colours::resolve(font.colour));
        painter.drawText(Box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
        painter.end();
        const Difference d = compare(reference, pieces);
        QVERIFY(d.inkPixels > 200);
        QVERIFY2(d.strong <= d.inkPixels / 50, qPrintable(QString::number(d.strong)));
        return;
    }
    // The largest whole size at which the text fits the box's width.
    const int drawn = label.drawnSize();
    QVERIFY2(drawn < size, qPrintable(QString::number(drawn)));
    QVERIFY(advanceAt(font, drawn, text, &surface) <= Box.width());
    // One point more, centred where the box centres it, and its ink would reach the box's edge.
    FontSpec bigger = font;
    bigger.size = drawn + 1;
    const PaintedLabel wide(&surface, Box.adjusted(-100, 0, 100, 0), text, bigger);
    QCOMPARE(wide.drawnSize(), drawn + 1);
    const auto [widerLeft, widerRight] = inkColumns(render(wide, 1, false, QRect(0, 0, 330, 100)));
    QVERIFY2(widerLeft <= Box.left() + 3 || widerRight >= Box.right() - 3,
             qPrintable(QStringLiteral("at %1 pt ink from %2 to %3").arg(drawn + 1).arg(widerLeft).arg(widerRight)));
    // Nothing of it is cut: no ink touches the box's left or right edge, and the glyphs still
    // match the text drawn whole at that size.
    const auto [left, right] = inkColumns(pieces);
    // The shrunk text's ink is strictly inside Box, and wider than 310 * 3 / 4 = 232 pixels.
    QVERIFY2(left > Box.left() && right < Box.right(), qPrintable(QStringLiteral("ink from %1 to %2").arg(left).arg(right)));
    QVERIFY2(right - left > Box.width() * 3 / 4, "the text fills most of the box");
    const Difference d = compare(render(label, 1, true, {}), pieces);
    QVERIFY(d.strong <= d.inkPixels / 50);
}

// All five labels start at 50 points. "1:00:00 PM" shrinks them all to one smaller size, and
// "13:00:00" fits again and brings all back to 50, while every box stays where it is.
void PaintedLabelTest::aStackTooWideShrinksAsOne()
{
    QWidget surface;
    Stack stack(&surface, digitFont(), QStringLiteral("12:59:59"));
    for (const auto &label : stack.labels)
        QCOMPARE(label->drawnSize(), 50);
    stack.setText(QStringLiteral("1:00:00 PM"));
    const int drawn = stack.labels.front()->drawnSize();
    QVERIFY(drawn < 50);
    // Number, volume layers and shadow at one size, each in its own place.
    for (const auto &label : stack.labels)
        QCOMPARE(label->drawnSize(), drawn);
    QCOMPARE(stack.labels.back()->geometry(), Box);
    QCOMPARE(stack.labels.front()->geometry().topLeft(), QPoint(17, 17));
    // The labels alone, without the frame: the number's ink starts inside its box, and the
    // shadow's, 9 pixels further right, ends inside its own.
    QImage labels(340, 110, QImage::Format_ARGB32_Premultiplied);
    labels.fill(Qt::white);
    {
        QPainter painter(&labels);
        std::vector<PaintedItem *> order;
        for (const auto &label : stack.labels)
            order.push_back(label.get());
        PaintedItem::paintAll(painter, order, labels.rect());
    }
    const auto [left, right] = inkColumns(labels);
    // 17 + 310 - 1 = 326 is the right edge of the shadow's box, which lies 9 pixels right of
    // Box.right() at 317.
    QVERIFY2(left > Box.left() && right < 17 + 310 - 1, qPrintable(QStringLiteral("ink from %1 to %2").arg(left).arg(right)));
    const Difference d = compare(renderStack(stack, 1, true), renderStack(stack, 1, false));
    QVERIFY(d.strong <= d.inkPixels / 50);
    stack.setText(QStringLiteral("13:00:00"));
    for (const auto &label : stack.labels)
        QCOMPARE(label->drawnSize(), 50);
}

void PaintedLabelTest::aNameNotInstalledIsDrawnInItsStandIn_data()
{
    QTest::addColumn<FontSpec>("font");
    QTest::addColumn<bool>("renamed"); // drawn under an installed family's own name

    QTest::newRow("the default digits") << digitFont() << true;
    QTest::newRow("the window's font") << FontSpec{QStringLiteral("MS Sans Serif"), 8} << true;
    QTest::newRow("a name in other letters") << FontSpec{QStringLiteral("times NEW roman"), 30, Colours::clRed, false, true} << true;
    QTest::newRow("an installed family") << FontSpec{QStringLiteral("DejaVu Sans"), 40} << false;
    QTest::newRow("nothing stands in for it") << FontSpec{QStringLiteral("No Such Face Anywhere"), 40, Colours::clRed, true} << false;
}

// The family named directly is the one Qt settles on for the name: the text comes out the
// same, pixel for pixel, and the load skips the search of the desktop's fallbacks.
void PaintedLabelTest::aNameNotInstalledIsDrawnInItsStandIn()
{
    QFETCH(FontSpec, font);
    QFETCH(bool, renamed);
    // asked is the font as named; drawn is the font built from a family resolved directly. Both
    // must land on the same family and style, and the drawn name differs from the spec's name
    // exactly when the row expects renaming.
    const QFont asked = font.toQFont();
    const QFont drawn = font.toDrawnFont();
    QCOMPARE(QFontInfo(drawn).family(), QFontInfo(asked).family());
    QCOMPARE(QFontInfo(drawn).styleName(), QFontInfo(asked).styleName());
    QCOMPARE(drawn.family() != font.name, renamed);
    if (renamed)
        QVERIFY(QFontDatabase::families().contains(drawn.family(), Qt::CaseInsensitive));

    auto draw = [](const QFont &face) {
        QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(face);
        // The text mixes digits, Latin letters and Cyrillic, so families that differ in any of
        // these scripts would give different pixels.
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("12:30:45 Жд"));
        return image;
    };
    const QImage fromName = draw(asked);
    QVERIFY(fromName != QImage(fromName.size(), fromName.format()));
    // Exact equality, not the 2 percent tolerance of the label tests.
    QCOMPARE(draw(drawn), fromName);
}

// Qt takes an installed family before its substitutes, and so does the drawn font.
void PaintedLabelTest::anInstalledNameIsDrawnAsItselfThoughSubstituted()
{
    const QString name = QStringLiteral("DejaVu Sans");
    // The test requires this family to be installed, otherwise its result would say nothing.
    QVERIFY(!QFontDatabase::styles(name).isEmpty());
    // The substitution is removed before the comparisons, so a failing QCOMPARE, which returns at
    // once, cannot leave it in place for later tests.
    QFont::insertSubstitution(name, QStringLiteral("Liberation Serif"));
    const FontSpec spec{name, 30};
    const QString drawn = spec.toDrawnFont().family();
    const QString asked = QFontInfo(spec.toQFont()).family();
    QFont::removeSubstitutions(name);
    QCOMPARE(drawn, name);
    QCOMPARE(asked, name);
}

QTEST_MAIN(PaintedLabelTest)
#include "tst_painted_label.moc"
