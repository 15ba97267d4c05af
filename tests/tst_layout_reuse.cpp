// SPDX-License-Identifier: GPL-3.0-or-later
// A text laid out from the previous layout's pen positions stands exactly where the same text
// laid out afresh stands, glyph by glyph.
#include "platform/base/font_spec.h"
#include "platform/text/glyph_cache.h"

#include <QTest>
#include <QWidget>

class LayoutReuseTest : public QObject {
    Q_OBJECT

private slots:
    void aLayoutAfterAnotherIsTheSameAsAfresh_data();
    void aLayoutAfterAnotherIsTheSameAsAfresh();
};

void LayoutReuseTest::aLayoutAfterAnotherIsTheSameAsAfresh_data()
{
    QTest::addColumn<FontSpec>("font");
    QTest::addColumn<QStringList>("texts");
    const FontSpec times{QStringLiteral("Liberation Serif"), 50, Colours::clRed, true, false};
    const FontSpec italic{QStringLiteral("Liberation Sans"), 36, Colours::clNavy, false, true};
    QStringList seconds;
    for (int s = 0; s < 75; ++s)
        seconds << QTime(12, 59, 30).addSecs(s).toString(QStringLiteral("HH:mm:ss"));
    QTest::newRow("ticks") << times << seconds;
    QTest::newRow("ticks in italic") << italic << seconds;
    // Kerned pairs whose second letter changes, texts that grow and shrink, a text that needs
    // the text engine between two that do not.
    const QStringList letters{QStringLiteral("AVA"), QStringLiteral("AVo"), QStringLiteral("AWAY Ta"),
                              QStringLiteral("AWAY Te"), QStringLiteral("AW"), QStringLiteral("To"),
                              QStringLiteral("Ta 12"), QStringLiteral("9:59:59"), QStringLiteral("10:00:00"),
                              QStringLiteral("1:00:00 PM"), QStringLiteral("1:00:01 PM"), QStringLiteral("ofﬁce"),
                              QStringLiteral("1:00:02 PM"), QString(), QStringLiteral("1")};
    QTest::newRow("letters") << times << letters;
    QTest::newRow("letters in italic") << italic << letters;
}

void LayoutReuseTest::aLayoutAfterAnotherIsTheSameAsAfresh()
{
    QFETCH(FontSpec, font);
    QFETCH(QStringList, texts);
    QWidget surface;
    const QFont qfont = font.toQFont();
    const QSize box(310, 76);
    GlyphCache::FontGlyphs following(qfont, &surface);
    for (const QString &text : texts) {
        const auto reused = following.layOut(text, box);
        // A font of its own lays out each text with no layout before it.
        GlyphCache::FontGlyphs alone(qfont, &surface);
        const auto afresh = alone.layOut(text, box);
        QCOMPARE(reused->inPieces, afresh->inPieces);
        QCOMPARE(reused->placed.size(), afresh->placed.size());
        for (size_t i = 0; i < afresh->placed.size(); ++i) {
            const QString where = text + QLatin1Char('@') + QString::number(i);
            QVERIFY2(reused->placed[i].ch == afresh->placed[i].ch, qPrintable(where));
            // Exactly: the pictures are made for the quarter of a pixel a glyph stands at.
            QVERIFY2(reused->placed[i].origin.x() == afresh->placed[i].origin.x(), qPrintable(where));
            QVERIFY2(reused->placed[i].origin.y() == afresh->placed[i].origin.y(), qPrintable(where));
            QVERIFY2(reused->placed[i].bounds == afresh->placed[i].bounds, qPrintable(where));
        }
        QVERIFY(reused->advance == afresh->advance);
        QVERIFY(reused->inkLeft == afresh->inkLeft);
        QVERIFY(reused->inkRight == afresh->inkRight);
        // And the fit from the layout's sums is the fit from the text.
        QCOMPARE(following.fittedSize(*reused, 1, 9), alone.fittedSize(text, box.width(), 1, 9));
    }
}

QTEST_MAIN(LayoutReuseTest)
#include "tst_layout_reuse.moc"
