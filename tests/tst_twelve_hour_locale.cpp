// SPDX-License-Identifier: GPL-3.0-or-later
// The clock under a real 12-hour locale (en_US.UTF-8, taken from the environment as the program
// takes it): "12:21:39 PM" is wider than the time's box at 50 pt, and shows whole.
#include "platform/base/locale_formats.h"
#include "platform/text/painted_items.h"
#include "support/en_us_main.h"
#include "support/windows_fixture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

class TwelveHourLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void theLocaleGivesTwelveHourTimes();
    void aWideTimeShowsWholeInItsBox_data();
    void aWideTimeShowsWholeInItsBox();
    void theWideDateStackFollowsItsFont();
};

namespace {
// The columns of the client area between two rows that differ from the background colour.
std::pair<int, int> inkColumns(const QImage &image, int top, int bottom, QRgb background)
{
    int left = image.width(), right = -1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// The stack labels painted alone, without frames or controls, on the window's background.
QImage paintLabels(TForm1 &form, const std::vector<PaintedLabel *> &labels)
{
    QImage image(form.size(), QImage::Format_RGB32);
    const QRgb background = form.palette().window().color().rgb();
    image.fill(background);
    QPainter painter(&image);
    std::vector<PaintedItem *> order(labels.begin(), labels.end());
    PaintedItem::paintAll(painter, order, image.rect());
    return image;
}
} // namespace

void TwelveHourLocaleTest::theLocaleGivesTwelveHourTimes()
{
    QCOMPARE(LocaleFormats::longTime(QTime(12, 21, 39)), QStringLiteral("12:21:39 PM"));
    QCOMPARE(LocaleFormats::longTime(QTime(9, 5, 0)), QStringLiteral("09:05:00 AM"));
}

void TwelveHourLocaleTest::aWideTimeShowsWholeInItsBox_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("50 pt") << 50;
    QTest::newRow("60 pt") << 60;
    QTest::newRow("70 pt") << 70;
}

void TwelveHourLocaleTest::aWideTimeShowsWholeInItsBox()
{
    QFETCH(int, size);
    const QByteArray settings = "[Option]\r\nFontTime_size=" + QByteArray::number(size) + "\r\n";
    WindowsFixture windows(QTime(12, 21, 39), settings);
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("12:21:39 PM"));
    QCOMPARE(ui(form).Lab1_Time_Number->font().size, size);

    // The whole stack at one smaller size, each label in its usual place.
    const int drawn = ui(form).Lab1_Time_Number->drawnSize();
    QVERIFY2(drawn < 50, qPrintable(QString::number(drawn)));
    const std::vector<PaintedLabel *> stack{ui(form).Lab1_Time_Shade, ui(form).Lab1_TV3, ui(form).Lab1_TV2, ui(form).Lab1_TV1,
                                            ui(form).Lab1_Time_Number};
    for (PaintedLabel *label : stack)
        QCOMPARE(label->drawnSize(), drawn);
    QCOMPARE(ui(form).Lab1_Time_Number->geometry().topLeft(), QPoint(8, 8));
    QCOMPARE(ui(form).Lab1_TV3->geometry().topLeft(), QPoint(11, 11));
    QCOMPARE(ui(form).Lab1_Time_Shade->geometry().topLeft(), QPoint(17, 17));

    // Nothing is cut: the number's ink starts inside its box, the shadow's ends inside its own.
    const QRgb background = form.palette().window().color().rgb();
    const auto [left, right] = inkColumns(paintLabels(form, stack), 8, 8 + 75, background);
    QVERIFY2(left > 8 && right < 17 + 309, qPrintable(QStringLiteral("ink from %1 to %2").arg(left).arg(right)));
    // And the window shows the same: no stroke of the number covers the frame's left line (it
    // lies at the box's left edge, below the number), none of the shadow reaches its box's right edge.
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb frameLine = shown.pixel(8, 87);
    for (int y = 9; y < 8 + 76; ++y) {
        QCOMPARE(shown.pixel(8, y), frameLine);
        QCOMPARE(shown.pixel(17 + 309, y + 9), background);
    }
}

void TwelveHourLocaleTest::theWideDateStackFollowsItsFont()
{
    // The en_US date "12/13/2026" fits at 50 pt and is drawn at the stored size; at 90 pt it does
    // not, and its five labels shrink together.
    WindowsFixture windows(QTime(12, 21, 39), "[Option]\r\nCBox_Font=0\r\nFontDate_size=90\r\n");
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_DateClick();
    const std::vector<PaintedLabel *> stack{ui(form).Lab1_Date_Shade, ui(form).Lab1_DV3, ui(form).Lab1_DV2, ui(form).Lab1_DV1,
                                            ui(form).Lab1_Date_Number};
    QCOMPARE(ui(form).Lab1_Date_Number->font().size, 90);
    const int drawn = ui(form).Lab1_Date_Number->drawnSize();
    QVERIFY2(drawn < 90, qPrintable(ui(form).Lab1_Date_Number->text()));
    for (PaintedLabel *label : stack)
        QCOMPARE(label->drawnSize(), drawn);
    const QRgb background = form.palette().window().color().rgb();
    const auto [left, right] = inkColumns(paintLabels(form, stack), 104, 104 + 75, background);
    QVERIFY2(left > 10 && right < 19 + 309, qPrintable(QStringLiteral("ink from %1 to %2").arg(left).arg(right)));
}

int main(int argc, char *argv[])
{
    return runInEnUsLocale<TwelveHourLocaleTest>(argc, argv);
}

#include "tst_twelve_hour_locale.moc"
