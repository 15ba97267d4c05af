// SPDX-License-Identifier: GPL-3.0-or-later
// A glyph's coverage, made once for each quarter place within a device pixel, is what the
// toolkit's own text drawing puts there: below the size where the toolkit stops keeping glyph
// images of its own, around it, and far above it, where the coverage fills the outline itself.
#include "platform/base/font_spec.h"
#include "platform/text/glyph_cache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <QWidget>

class GlyphCoverageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutes(); }
    void aCoverageIsTheToolkitsDrawingOfTheGlyph_data();
    void aCoverageIsTheToolkitsDrawingOfTheGlyph();
};

namespace {
// The glyph drawn whole by the toolkit into an image laid out as the coverage lays out its own:
// the outline's box with room for smoothing, the glyph's origin at its quarter place.
QImage drawnByTheToolkit(const QFont &font, const QWidget &surface, char16_t ch, QPoint quarter, qreal ratio,
                         QPoint &corner)
{
    const QRectF ink = QFontMetricsF(font, &surface).boundingRect(QChar(ch));
    const QRect area = QRectF(ink.topLeft() * ratio, ink.size() * ratio).toAlignedRect().adjusted(-2, -2, 3, 3);
    corner = area.topLeft();
    QImage image(area.size(), QImage::Format_Alpha8);
    image.fill(Qt::transparent);
    const int dotsPerMeter = qRound(surface.logicalDpiY() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(quarter.x() / 4.0 - area.left(), quarter.y() / 4.0 - area.top()) / ratio,
                         QString(QChar(ch)));
    }
    image.setDevicePixelRatio(1);
    return image;
}
} // namespace

void GlyphCoverageTest::aCoverageIsTheToolkitsDrawingOfTheGlyph_data()
{
    QTest::addColumn<FontSpec>("font");
    QTest::addColumn<qreal>("ratio");

    const FontSpec digits{QStringLiteral("Times New Roman"), 50, Colours::clRed, true};
    const FontSpec italic{QStringLiteral("Liberation Sans"), 36, Colours::clNavy, false, true};
    for (qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        const QByteArray at = " at " + QByteArray::number(ratio);
        QTest::newRow("the default digits" + at) << digits << ratio;
        QTest::newRow("italic" + at) << italic << ratio;
        QTest::newRow("small, from the toolkit's glyph images" + at) << FontSpec{QStringLiteral("DejaVu Sans"), 8} << ratio;
    }
    // Around the size where the toolkit's own glyph images stop (64 device pixels: 48 points).
    for (int points : {46, 47, 48, 49, 50})
        QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(points))) << FontSpec{QStringLiteral("DejaVu Serif"), points} << 1.0;
    QTest::newRow("24 pt at twice the scale") << FontSpec{QStringLiteral("DejaVu Serif"), 24} << 2.0;
    QTest::newRow("25 pt at twice the scale") << FontSpec{QStringLiteral("DejaVu Serif"), 25} << 2.0;
    // The toolkit decides by the whole pixel size: 13 pt is 17.3 pixels, drawn as 17.
    QTest::newRow("13 pt at 3.76") << FontSpec{QStringLiteral("DejaVu Sans"), 13} << 3.76;
    QTest::newRow("13 pt at 3.77") << FontSpec{QStringLiteral("DejaVu Sans"), 13} << 3.77;
    QTest::newRow("huge") << FontSpec{QStringLiteral("Liberation Serif"), 200} << 1.0;
    // A family of one regular face: bold and italic are made from it by the font engine.
    const FontSpec made{QStringLiteral("DejaVu Math TeX Gyre"), 60, Colours::clBlack, true, true};
    QTest::newRow("made bold and italic") << made << 1.0;
    QTest::newRow("made bold and italic at 2") << made << 2.0;
}

void GlyphCoverageTest::aCoverageIsTheToolkitsDrawingOfTheGlyph()
{
    QFETCH(FontSpec, font);
    QFETCH(qreal, ratio);
    QWidget surface;
    const QFont face = font.toDrawnFont();
    GlyphCache::FontGlyphs glyphs(face, &surface);
    int inked = 0;
    // Digits and signs of the clock's texts, letters of other scripts and below the line, and
    // letters whose outline overlaps itself (a cedilla, a ring touching its letter).
    for (char16_t ch : u"0147:/\u0416g\u00C7\u00C5") {
        if (!ch)
            break;
        for (QPoint quarter : {QPoint(0, 0), QPoint(1, 2), QPoint(3, 1), QPoint(2, 3)}) {
            QPoint corner;
            const QImage expected = drawnByTheToolkit(face, surface, ch, quarter, ratio, corner);
            const GlyphCache::GlyphImage &made = glyphs.coverage(ch, quarter.x(), quarter.y(), ratio);
            QImage actual(expected.size(), QImage::Format_Alpha8);
            actual.fill(Qt::transparent);
            if (!made.image.isNull()) {
                QPainter painter(&actual);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(made.offset - corner, made.image);
            }
            QVERIFY2(actual == expected, qPrintable(QStringLiteral("'%1' at quarters %2, %3")
                                                        .arg(QChar(ch)).arg(quarter.x()).arg(quarter.y())));
            inked += !made.image.isNull();
        }
    }
    QCOMPARE(inked, 40);
}

QTEST_MAIN(GlyphCoverageTest)
#include "tst_glyph_coverage.moc"
