// SPDX-License-Identifier: GPL-3.0-or-later
// The width fit answers from the glyphs' kept shapes when the text clearly fits: across the
// widths where a text stops fitting, the answer must stay the one the text engine's measure
// of the whole text gives.
#include "platform/base/font_spec.h"
#include "platform/text/glyph_cache.h"

#include <QFontMetricsF>
#include <QTest>
#include <QWidget>
#include <cmath>

class GlyphFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutes(); }
    void theOwnSizeWhereTheWholeTextFits_data();
    void theOwnSizeWhereTheWholeTextFits();
};

namespace {
// The fit's rule on the whole text, shaped by the text engine: centred by its advance, its ink
// and the other layers' keep a column free at each side of the box.
bool wholeTextFits(const QFontMetricsF &metrics, const QString &text, int width, int spreadLeft, int spreadRight)
{
    const QRectF ink = metrics.boundingRect(text);
    const qreal shift = (width - metrics.horizontalAdvance(text)) / 2;
    return shift + ink.left() - spreadLeft - 1 >= 1 && shift + ink.right() + spreadRight + 1 <= width - 1;
}
} // namespace

void GlyphFitTest::theOwnSizeWhereTheWholeTextFits_data()
{
    QTest::addColumn<FontSpec>("font");
    QTest::addColumn<QString>("text");

    const FontSpec times{QStringLiteral("Times New Roman"), 50, Colours::clRed, true};
    const FontSpec condensed{QStringLiteral("DejaVu Sans Condensed"), 60, Colours::clRed, false};
    const FontSpec italic{QStringLiteral("Liberation Sans"), 36, Colours::clNavy, false, true};
    FontSpec huge = times;
    huge.size = 700;
    const struct {
        const char *name;
        FontSpec font;
        QString text;
    } rows[] = {
        {"time", times, QStringLiteral("12:30:45")},
        {"12-hour time", times, QStringLiteral("12:30:45 PM")},
        {"one-digit hour", condensed, QStringLiteral("1:00:00 PM")},
        {"spaces at the ends", condensed, QStringLiteral(" 9:59:59 ")},
        {"kerned capitals", times, QStringLiteral("AVAWAY Ta")},
        {"letters that may join", italic, QStringLiteral("office fluff")},
        {"italic overhang", italic, QStringLiteral("fjf 23:59")},
        {"Cyrillic", condensed, QStringLiteral("Ялта 19")},
        {"huge time", huge, QStringLiteral("12:30")},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.font << row.text;
}

void GlyphFitTest::theOwnSizeWhereTheWholeTextFits()
{
    QFETCH(FontSpec, font);
    QFETCH(QString, text);
    QWidget surface;
    const QFont qfont = font.toQFont();
    const QFontMetricsF metrics(qfont, &surface);
    GlyphCache::FontGlyphs glyphs(qfont, &surface);
    const QRectF ink = metrics.boundingRect(text);
    const qreal advance = metrics.horizontalAdvance(text);
    int fitting = 0;
    for (const auto &[left, right] : {std::pair{0, 0}, {0, 9}, {12, 3}}) {
        // Every width from well short of the narrowest that fits to well past it.
        const int needed = int(std::ceil(std::max(2 * (ink.right() + right) - advance, advance - 2 * (ink.left() - left)))) + 4;
        for (int width = needed - 12; width <= needed + 12; ++width) {
            const bool fits = wholeTextFits(metrics, text, width, left, right);
            fitting += fits;
            const int size = glyphs.fittedSize(text, width, left, right);
            QVERIFY2((size == font.size) == fits,
                     qPrintable(QStringLiteral("width %1, layers %2 and %3: drawn at %4 pt")
                                    .arg(width).arg(left).arg(right).arg(size)));
        }
    }
    QVERIFY(fitting > 0 && fitting < 3 * 25);
}

QTEST_MAIN(GlyphFitTest)
#include "tst_glyph_fit.moc"
