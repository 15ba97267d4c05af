// SPDX-License-Identifier: GPL-3.0-or-later
// Where the layers of the two digit stacks stand, and the size a stack too wide for its box is
// drawn at, checked on the painted pixels. Runs in the real en_US.UTF-8 locale, where the time
// ("12:30:45 PM") and the date ("12/13/2026") are as wide as the boxes.
#include "platform/text/painted_items.h"
#include "support/en_us_main.h"
#include "support/windows_fixture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

class DigitLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void eachLayerStandsAtItsOffset_data();
    void eachLayerStandsAtItsOffset();
    void theWholeStackShowsInItsBox_data();
    void theWholeStackShowsInItsBox();
    void aFirstGuessTooBigStepsDown_data();
    void aFirstGuessTooBigStepsDown();
};

namespace {
const QRgb Paper = qRgb(255, 255, 255);

// The smallest rectangle holding every pixel that is not the paper.
QRect inkBox(const QImage &image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Paper) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage paper(QSize size = QSize(400, 240))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Paper);
    return image;
}

// The labels painted as the window paints them, alone on white paper.
QImage painted(const std::vector<PaintedLabel *> &labels)
{
    QImage image = paper();
    QPainter painter(&image);
    const std::vector<PaintedItem *> order(labels.begin(), labels.end());
    PaintedItem::paintAll(painter, order, image.rect());
    return image;
}

// The same labels at a given size in boxes 200 pixels wider on each side, each centred where
// the label's own box centres it: the stack as a box wide enough for all of it shows it.
QImage uncut(const std::vector<PaintedLabel *> &labels, int points)
{
    QWidget surface;
    std::vector<std::unique_ptr<PaintedLabel>> wide;
    std::vector<PaintedLabel *> order;
    for (const PaintedLabel *label : labels) {
        FontSpec font = label->font();
        font.size = points;
        wide.push_back(std::make_unique<PaintedLabel>(&surface, label->geometry().adjusted(-200, 0, 200, 0),
                                                      label->text(), font));
        wide.back()->setVisible(label->isVisible());
        order.push_back(wide.back().get());
    }
    return painted(order);
}

// The columns holding ink.
QList<int> inkColumns(const QImage &image)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != Paper) {
                columns << x;
                break;
            }
    return columns;
}

QByteArray settings(int distance, bool volumeOff, int size)
{
    return "[Option]\r\nLong=" + QByteArray::number(distance) + "\r\nCBox_V=" + QByteArray(volumeOff ? "1" : "0")
           + "\r\nFontTime_size=" + QByteArray::number(size) + "\r\n";
}

std::vector<PaintedLabel *> labelsOf(TForm1 &form, bool date)
{
    if (date)
        return {ui(form).Lab1_Date_Shade, ui(form).Lab1_DV3, ui(form).Lab1_DV2, ui(form).Lab1_DV1, ui(form).Lab1_Date_Number};
    return {ui(form).Lab1_Time_Shade, ui(form).Lab1_TV3, ui(form).Lab1_TV2, ui(form).Lab1_TV1, ui(form).Lab1_Time_Number};
}
} // namespace

void DigitLayoutTest::eachLayerStandsAtItsOffset_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("volumeOff");
    QTest::newRow("distance 6") << 6 << false;
    QTest::newRow("distance 0") << 0 << false;
    QTest::newRow("distance 9") << 9 << false;
    QTest::newRow("distance -1") << -1 << false;
    QTest::newRow("volume off, distance 6") << 6 << true;
    QTest::newRow("volume off, distance 0") << 0 << true;
}

void DigitLayoutTest::eachLayerStandsAtItsOffset()
{
    QFETCH(int, distance);
    QFETCH(bool, volumeOff);
    // Every label's place in the window: the number, the three volume layers, then the shadow
    // on the third layer (volume on) or on the number (volume off).
    struct Place {
        const char *name;
        QPoint at;
    };
    const int timeBase = volumeOff ? 8 : 11;
    const QPoint dateBase = volumeOff ? QPoint(10, 104) : QPoint(13, 107);
    const Place time[] = {{"Lab1_Time_Number", {8, 8}},
                          {"Lab1_TV1", {9, 9}},
                          {"Lab1_TV2", {10, 10}},
                          {"Lab1_TV3", {11, 11}},
                          {"Lab1_Time_Shade", QPoint(timeBase, timeBase) + QPoint(distance, distance)}};
    const Place date[] = {{"Lab1_Date_Number", {10, 104}},
                          {"Lab1_DV1", {11, 105}},
                          {"Lab1_DV2", {12, 106}},
                          {"Lab1_DV3", {13, 107}},
                          {"Lab1_Date_Shade", dateBase + QPoint(distance, distance)}};

    WindowsFixture windows(QTime(12, 30, 45), settings(distance, volumeOff, 50));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_DateClick();
    for (bool isDate : {false, true}) {
        const std::vector<PaintedLabel *> labels = labelsOf(form, isDate);
        const Place *places = isDate ? date : time;
        PaintedLabel *number = labels.back();
        QCOMPARE(number->geometry().topLeft(), places[0].at);
        // Each label painted alone: its ink is the number's, moved by the label's offset.
        const QRect numberInk = inkBox(painted({number}));
        QVERIFY(numberInk.width() > 200);
        const std::vector<PaintedLabel *> inOrder = {labels[4], labels[3], labels[2], labels[1], labels[0]};
        for (int i = 1; i < 5; ++i) {
            PaintedLabel *label = inOrder[size_t(i)];
            QCOMPARE(label->isVisible(), i == 4 || !volumeOff);
            label->setVisible(true); // painted alone, a hidden layer still shows where it stands
            QCOMPARE(label->drawnSize(), number->drawnSize());
            const QRect ink = inkBox(painted({label}));
            const QRect expected = numberInk.translated(places[i].at - places[0].at);
            if (ink != expected)
                QFAIL(qPrintable(QStringLiteral("%1: ink at (%2, %3), expected at (%4, %5)")
                                     .arg(QLatin1String(places[i].name))
                                     .arg(ink.left())
                                     .arg(ink.top())
                                     .arg(expected.left())
                                     .arg(expected.top())));
        }
    }
}

void DigitLayoutTest::theWholeStackShowsInItsBox_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("volumeOff");
    for (int distance : {0, 9}) {
        for (int size : {50, 70}) {
            const QByteArray suffix = " at " + QByteArray::number(size) + " pt, distance " + QByteArray::number(distance);
            QTest::newRow("12:30:45 PM" + suffix) << false << size << distance << false;
            QTest::newRow("12/13/2026" + suffix) << true << size << distance << false;
        }
        QTest::newRow("12:30:45 PM, volume off, distance " + QByteArray::number(distance)) << false << 50 << distance << true;
        QTest::newRow("12/13/2026, volume off, distance " + QByteArray::number(distance)) << true << 50 << distance << true;
    }
    QTest::newRow("12:30:45 PM, distance -5") << false << 50 << -5 << false;
    QTest::newRow("12/13/2026, volume off, distance -9") << true << 50 << -9 << true;
}

void DigitLayoutTest::theWholeStackShowsInItsBox()
{
    QFETCH(bool, date);
    QFETCH(int, size);
    QFETCH(int, distance);
    QFETCH(bool, volumeOff);
    WindowsFixture windows(QTime(12, 30, 45), settings(distance, volumeOff, size));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_DateClick();
    const std::vector<PaintedLabel *> labels = labelsOf(form, date);
    PaintedLabel *number = labels.back();
    QCOMPARE(number->text(), date ? QStringLiteral("12/13/2026") : QStringLiteral("12:30:45 PM"));
    const int drawn = number->drawnSize();
    QVERIFY(drawn <= size);
    for (const PaintedLabel *label : labels)
        QCOMPARE(label->drawnSize(), drawn);

    // All ink of the stack inside the number's box, off its outer columns (the time frame's
    // left line lies in the first); and no column of it lost against the stack drawn uncut.
    const QImage shown = painted(labels);
    const QList<int> columns = inkColumns(shown);
    const QRect box = number->geometry();
    QVERIFY(!columns.isEmpty());
    QVERIFY2(columns.front() > box.left() && columns.back() < box.right(),
             qPrintable(QStringLiteral("ink from x = %1 to %2, box from %3 to %4")
                            .arg(columns.front())
                            .arg(columns.back())
                            .arg(box.left())
                            .arg(box.right())));
    QCOMPARE(shown, uncut(labels, drawn));
    // Not made smaller than needed: one point more and the stack reaches the box's edge.
    if (drawn == size)
        return;
    const QList<int> bigger = inkColumns(uncut(labels, drawn + 1));
    QVERIFY2(bigger.front() <= box.left() + 3 || bigger.back() >= box.right() - 3,
             qPrintable(QStringLiteral("at %1 pt ink from x = %2 to %3").arg(drawn + 1).arg(bigger.front()).arg(bigger.back())));
}

void DigitLayoutTest::aFirstGuessTooBigStepsDown_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("spread");
    // The ink does not grow quite in proportion to the size (hinting, whole pixels, the room
    // kept at the edges): from some of these sizes the proportional first guess is too big by a
    // point or more, among them DejaVu Sans Condensed at 60 pt and Times at 50 pt, each with a
    // spread of 12, and only the step down after the guess makes the text fit.
    for (int size : {42, 50, 60})
        QTest::newRow(qPrintable(QStringLiteral("DejaVu Sans Condensed %1 pt").arg(size)))
            << QStringLiteral("DejaVu Sans Condensed") << false << size << 0;
    QTest::newRow("DejaVu Sans Condensed 60 pt, spread 12") << QStringLiteral("DejaVu Sans Condensed") << false << 60 << 12;
    QTest::newRow("Times New Roman bold 70 pt") << QStringLiteral("Times New Roman") << true << 70 << 0;
    QTest::newRow("Times New Roman bold 50 pt, spread 12") << QStringLiteral("Times New Roman") << true << 50 << 12;
}

void DigitLayoutTest::aFirstGuessTooBigStepsDown()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(int, size);
    QFETCH(int, spread);
    Fonts::installSubstitutes();
    QWidget surface;
    surface.resize(400, 120);
    FontSpec font;
    font.name = family;
    font.size = size;
    font.bold = bold;
    font.colour = Colours::clRed;
    const QRect box(8, 8, 310, 76);
    PaintedLabel label(&surface, box, QStringLiteral("12:30:45 PM"), font);
    PaintedLabel copy(&surface, box.translated(spread, 0), label.text(), font);
    label.setStackSpread(0, spread);
    copy.setStackSpread(0, spread);
    const int drawn = label.drawnSize();
    QVERIFY2(drawn < size, qPrintable(QString::number(drawn)));
    QCOMPARE(copy.drawnSize(), drawn);
    const std::vector<PaintedLabel *> both{&copy, &label};
    const QList<int> columns = inkColumns(painted(both));
    QVERIFY2(columns.front() > box.left() && columns.back() < box.right(),
             qPrintable(QStringLiteral("at %1 pt ink from x = %2 to %3").arg(drawn).arg(columns.front()).arg(columns.back())));
    QCOMPARE(painted(both), uncut(both, drawn));
    const QList<int> bigger = inkColumns(uncut(both, drawn + 1));
    QVERIFY(bigger.front() <= box.left() + 3 || bigger.back() >= box.right() - 3);
}

int main(int argc, char *argv[])
{
    return runInEnUsLocale<DigitLayoutTest>(argc, argv);
}

#include "tst_digit_layout.moc"
