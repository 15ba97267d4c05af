// SPDX-License-Identifier: GPL-3.0-or-later
// The clock face without a window: the stacks' texts, the shadow placement on either base, the
// volume switch, the looks that reach each label's role, and the paint order.
#include "display/clock_face.h"

#include "platform/base/locale_formats.h"
#include "platform/text/painted_items.h"

#include <QDate>
#include <QTest>
#include <QTime>

namespace {
// Both stacks start from this font at size 20 in red. look() recolours only the date copy, so the
// tests can tell the two numbers apart by colour.
const FontSpec Digits{QStringLiteral("DejaVu Serif"), 20, Colours::clRed, true};

// Builds the look that every face in these tests gets. As designPlaces checks, the time number is
// red, the date number blue, the time layers maroon, the date layers green and the date shade
// gray.
FaceLook look()
{
    FontSpec date = Digits;
    date.colour = Colours::clBlue;
    return {Digits, date, Colours::clMaroon, Colours::clGreen, Colours::clGray};
}

// Collects one stack's five labels in a fixed order (number, shade, then layers 0 to 2) so that a
// test can check each of them in one loop.
QList<PaintedLabel *> labels(const DigitStack &stack)
{
    return {stack.number, stack.shade, stack.layers[0], stack.layers[1], stack.layers[2]};
}
} // namespace

class ClockFaceTest : public QObject {
    Q_OBJECT

private slots:
    // Pins the layout of a new face before any placeShadows call. Each layer steps one pixel right
    // and down from the one before, starting one pixel off the number, so the time stack's
    // layers[2] sits at (11,11). The date stack repeats this 96 pixels lower and 2 pixels further
    // right: number at (10,104), layers[1] at (12,106). Both frames start at x = 8 and are 3
    // pixels wider and 5 taller than the numbers.
    void designPlaces()
    {
        ClockFace face(nullptr, look(), QStringLiteral("12:30:45"), QStringLiteral("18.07.02"));
        const DigitStack &time = face.stack(ClockFace::Time);
        const DigitStack &date = face.stack(ClockFace::Date);
        QCOMPARE(time.number->geometry(), QRect(8, 8, 310, 76));
        QCOMPARE(time.layers[0]->geometry().topLeft(), QPoint(9, 9));
        QCOMPARE(time.layers[2]->geometry().topLeft(), QPoint(11, 11));
        QCOMPARE(time.shade->geometry().topLeft(), QPoint(16, 16));
        QCOMPARE(date.number->geometry(), QRect(10, 104, 310, 76));
        QCOMPARE(date.layers[1]->geometry().topLeft(), QPoint(12, 106));
        QCOMPARE(date.shade->geometry().topLeft(), QPoint(18, 112));
        QCOMPARE(face.frame(ClockFace::Time)->geometry(), QRect(8, 8, 313, 81));
        QCOMPARE(face.frame(ClockFace::Date)->geometry(), QRect(8, 104, 313, 81));
        // Each label carries the colour of its role.
        QCOMPARE(time.number->font().colour, Colours::clRed);
        QCOMPARE(time.layers[1]->font().colour, Colours::clMaroon);
        QCOMPARE(date.number->font().colour, Colours::clBlue);
        QCOMPARE(date.layers[2]->font().colour, Colours::clGreen);
        QCOMPARE(date.shade->font().colour, Colours::clGray);
        // The shade shows the same text as its number, here the date string passed to the
        // constructor.
        QCOMPARE(date.shade->text(), QStringLiteral("18.07.02"));
    }

    // Each row gives the top left of both shades. With the volume shown, the distance is added to
    // the third layer. With it hidden, the distance is added to the number. For example, time with
    // volume on and 6: 11 + 6 = 17. Date with volume off and 6: 10 + 6 = 16 and 104 + 6 = 110.
    void shadowPlaces_data()
    {
        QTest::addColumn<bool>("volumeShown");
        QTest::addColumn<int>("distance");
        QTest::addColumn<QPoint>("timeShade");
        QTest::addColumn<QPoint>("dateShade");
        QTest::newRow("volume on, 6") << true << 6 << QPoint(17, 17) << QPoint(19, 113);
        QTest::newRow("volume off, 6") << false << 6 << QPoint(14, 14) << QPoint(16, 110);
        QTest::newRow("volume on, 0: under the third layer") << true << 0 << QPoint(11, 11) << QPoint(13, 107);
        QTest::newRow("volume off, 0: under the number") << false << 0 << QPoint(8, 8) << QPoint(10, 104);
        QTest::newRow("volume on, 9") << true << 9 << QPoint(20, 20) << QPoint(22, 116);
        // A negative distance moves the shade up and left: 11 - 3 = 8 puts the time shade exactly
        // on its number's corner.
        QTest::newRow("volume on, -3: up and left") << true << -3 << QPoint(8, 8) << QPoint(10, 104);
        // Nothing clamps the result, so -99 from the number gives 8 - 99 = -91, and the date y
        // becomes 104 - 99 = 5.
        QTest::newRow("volume off, -99: no lower bound") << false << -99 << QPoint(-91, -91) << QPoint(-89, 5);
    }
    void shadowPlaces()
    {
        QFETCH(bool, volumeShown);
        QFETCH(int, distance);
        QFETCH(QPoint, timeShade);
        QFETCH(QPoint, dateShade);
        ClockFace face(nullptr, look(), QStringLiteral("12:30:45"), QStringLiteral("18.07.02"));
        // The volume is set before placing because placement reads the current base. The switch
        // alone does not move the shade, as volumeSwitch shows.
        face.setVolumeShown(volumeShown);
        face.placeShadows(distance);
        QCOMPARE(face.stack(ClockFace::Time).shade->geometry().topLeft(), timeShade);
        QCOMPARE(face.stack(ClockFace::Date).shade->geometry().topLeft(), dateShade);
        // The numbers and layers never move.
        QCOMPARE(face.stack(ClockFace::Time).layers[2]->geometry().topLeft(), QPoint(11, 11));
        QCOMPARE(face.stack(ClockFace::Date).number->geometry().topLeft(), QPoint(10, 104));
    }

    // A new face starts with the volume shown. Hiding it hides only the three layers of each
    // stack, while the numbers and shades stay visible.
    void volumeSwitch()
    {
        ClockFace face(nullptr, look(), QStringLiteral("12:30:45"), QStringLiteral("18.07.02"));
        face.placeShadows(6);
        QVERIFY(face.volumeShown());

        face.setVolumeShown(false);
        QVERIFY(!face.volumeShown());
        for (const DigitStack *stack : {&face.stack(ClockFace::Time), &face.stack(ClockFace::Date)}) {
            for (PaintedLabel *layer : stack->layers)
                QVERIFY(!layer->isVisible());
            QVERIFY(stack->number->isVisible());
            QVERIFY(stack->shade->isVisible());
        }
        // The shadows wait for the placement to move onto the numbers.
        QCOMPARE(face.stack(ClockFace::Time).shade->geometry().topLeft(), QPoint(17, 17));
        // Only this call moves the time shade from the third-layer base at (17,17) to the number
        // base at (14,14).
        face.placeShadows(6);
        QCOMPARE(face.stack(ClockFace::Time).shade->geometry().topLeft(), QPoint(14, 14));
        QCOMPARE(face.stack(ClockFace::Date).shade->geometry().topLeft(), QPoint(16, 110));

        // Showing the volume again restores the layers. The next placement puts the date shade
        // back on the layer base: 13 + 6 = 19 and 107 + 6 = 113.
        face.setVolumeShown(true);
        face.placeShadows(6);
        for (PaintedLabel *layer : face.stack(ClockFace::Date).layers)
            QVERIFY(layer->isVisible());
        QCOMPARE(face.stack(ClockFace::Date).shade->geometry().topLeft(), QPoint(19, 113));
    }

    // showTime and showDate must format through LocaleFormats and write the same string into all
    // five labels of the matching stack.
    void textsReachAllFiveLabels()
    {
        ClockFace face(nullptr, look(), QStringLiteral("12:30:45"), QStringLiteral("18.07.02"));
        face.showTime(QTime(7, 8, 9));
        face.showDate(QDate(2031, 12, 24));
        const QString time = LocaleFormats::longTime(QTime(7, 8, 9));
        const QString date = LocaleFormats::shortDate(QDate(2031, 12, 24));
        // Ensures the check cannot pass on the constructor's text simply being left in place.
        QVERIFY(time != QStringLiteral("12:30:45"));
        for (PaintedLabel *label : labels(face.stack(ClockFace::Time)))
            QCOMPARE(label->text(), time);
        for (PaintedLabel *label : labels(face.stack(ClockFace::Date)))
            QCOMPARE(label->text(), date);
    }

    // setFont for one stack takes the number font plus a shade colour and a volume colour. The
    // layers take the font's name and size but the volume colour, and the shade takes the shade
    // colour.
    void looksKeepTheirRoles()
    {
        ClockFace face(nullptr, look(), QStringLiteral("12:30:45"), QStringLiteral("18.07.02"));
        const FontSpec chosen{QStringLiteral("DejaVu Sans"), 30, Colours::clYellow, false, true};
        face.setFont(ClockFace::Time, chosen, Colours::clSilver, Colours::clPurple);
        const DigitStack &time = face.stack(ClockFace::Time);
        QCOMPARE(face.font(ClockFace::Time), chosen);
        QCOMPARE(time.shade->font().colour, Colours::clSilver);
        for (PaintedLabel *layer : time.layers) {
            QCOMPARE(layer->font().colour, Colours::clPurple);
            QCOMPARE(layer->font().name, chosen.name);
            QCOMPARE(layer->font().size, 30);
        }
        // The date is untouched until it copies the time, label by label.
        QCOMPARE(face.font(ClockFace::Date).name, Digits.name);
        // The copy runs label by label, so the date number gets the chosen font whole, while the
        // date shade and layers get the time stack's silver and purple.
        face.copyTimeFontsToDate();
        const DigitStack &date = face.stack(ClockFace::Date);
        QCOMPARE(date.number->font(), chosen);
        QCOMPARE(date.shade->font().colour, Colours::clSilver);
        QCOMPARE(date.layers[0]->font().colour, Colours::clPurple);

        // setVolumeColour changes only the named stack's layers, so the time layers stay purple.
        face.setVolumeColour(ClockFace::Date, Colours::clOlive);
        for (PaintedLabel *layer : date.layers)
            QCOMPARE(layer->font().colour, Colours::clOlive);
        QCOMPARE(time.layers[0]->font().colour, Colours::clPurple);

        // setShadeColour takes no stack argument and recolours both shades, leaving the numbers'
        // colours as they were.
        face.setShadeColour(Colours::clNavy);
        QCOMPARE(time.shade->font().colour, Colours::clNavy);
        QCOMPARE(date.shade->font().colour, Colours::clNavy);
        QCOMPARE(date.number->font().colour, Colours::clYellow);
    }

    // The whole sequence must match. It runs from the date shade and the date layers from the
    // third inward, to the time shade, both frames, and the time layers in the same inward order.
    // Last come the time number and then the date number.
    void paintOrder()
    {
        ClockFace face(nullptr, look(), QStringLiteral("12:30:45"), QStringLiteral("18.07.02"));
        const DigitStack &t = face.stack(ClockFace::Time);
        const DigitStack &d = face.stack(ClockFace::Date);
        const std::vector<PaintedItem *> expected{
            d.shade,     d.layers[2], d.layers[1], d.layers[0], t.shade,  face.frame(ClockFace::Date),
            face.frame(ClockFace::Time), t.layers[2], t.layers[1], t.layers[0], t.number, d.number};
        QVERIFY(face.paintOrder() == expected);
    }
};

// Generates main, which runs each private slot as a test function.
QTEST_MAIN(ClockFaceTest)
#include "tst_clock_face.moc"
