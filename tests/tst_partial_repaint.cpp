// SPDX-License-Identifier: GPL-3.0-or-later
// A tick repaints the characters that changed, in every layer of the stack, and nothing else;
// what the window holds after a run of such repaints is what a fresh drawing of it shows.
#include "platform/text/painted_items.h"
#include "platform/widgets/edit_box.h"
#include "support/window_pixels.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {
// Collects the parts of a window its paint events repaint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    QRegion painted;
    int paints = 0;
    void clear()
    {
        painted = QRegion();
        paints = 0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }

private:
    QWidget *m_window;
};

// Pixels that differ between two images of one size, as a region.
QRegion differing(const QImage &a, const QImage &b)
{
    QRegion region;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                region += QRect(x, y, 1, 1);
    return region;
}

// Waits until the window has painted whatever was asked of it.
void settle(PaintRecorder &recorder)
{
    QTest::qWait(30);
    for (int i = 0; i < 20 && recorder.paints; ++i) {
        recorder.paints = 0;
        QTest::qWait(30);
    }
}

// The metrics of the font a label's text is drawn in, on its window.
QFontMetricsF drawnMetrics(const PaintedLabel &label, const QWidget &window)
{
    QFont drawn = label.font().toDrawnFont();
    drawn.setPointSize(label.drawnSize());
    return QFontMetricsF(drawn, &window);
}

void writeTimeStack(TForm1 &form, const QString &text)
{
    for (PaintedLabel *label : {ui(form).Lab1_Time_Number, ui(form).Lab1_Time_Shade, ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3})
        label->setText(text);
}

struct Step {
    QTime time;                          // a tick at this time, or
    std::function<void(TForm1 &)> other; // another change of the window
};
} // namespace

Q_DECLARE_METATYPE(Step)

class PartialRepaintTest : public QObject {
    Q_OBJECT

private slots:
    void aTickRepaintsTheChangedDigitInEveryLayer();
    void noTickRepaintsMoreThanItsChangedDigits();
    void anUnchangedStackCostsNoRepaint();
    void repaintsAddUpToAFreshDrawing_data();
    void repaintsAddUpToAFreshDrawing();
    void everyTickOfARunShowsAFreshDrawing_data();
    void everyTickOfARunShowsAFreshDrawing();
    void thePaintLogCountsTheRepaintedPixels();
};

void PartialRepaintTest::aTickRepaintsTheChangedDigitInEveryLayer()
{
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    PaintRecorder recorder(&form);
    QVERIFY(windows.show());
    settle(recorder);
    const QImage before = held(form);

    recorder.clear();
    windows.fake.clock.set(QTime(12, 30, 46, 5));
    ui(form).Timer1Timer();
    QTRY_VERIFY(recorder.paints > 0);
    settle(recorder);
    const QImage after = held(form);

    // The last digit's cell: where the number label draws it, from the font's own metrics.
    const PaintedLabel &number = *ui(form).Lab1_Time_Number;
    const QFontMetricsF metrics = drawnMetrics(number, form);
    const QString text = number.text();
    const qreal start = number.left() + (number.geometry().width() - metrics.horizontalAdvance(text)) / 2
                        + metrics.horizontalAdvance(text.left(text.size() - 1));
    const QRectF ink = metrics.boundingRect(text.back()).translated(start, 0);
    // The cell reaches from the number over the three volume layers (+1..+3) to the shadow
    // (+d from the third layer), with the two pixels of smoothing each glyph's image may take.
    const int d = ui(form).Edit2_Long->text().toInt();
    const QRect cell(qFloor(ink.left()) - 2, number.top(), qCeil(ink.width()) + 4 + 3 + d, number.geometry().height() + 3 + d);
    const QRect repainted = recorder.painted.boundingRect();
    QVERIFY2(cell.adjusted(-1, -1, 1, 1).contains(repainted),
             qPrintable(QStringLiteral("repainted (%1, %2, %3 x %4), cell (%5, %6, %7 x %8)")
                            .arg(repainted.x()).arg(repainted.y()).arg(repainted.width()).arg(repainted.height())
                            .arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height())));
    // Far less than the box: one digit of eight.
    QVERIFY(repainted.width() < number.geometry().width() / 4);
    // What changed on the screen is the digit in each layer: the new one's ink reaches from the
    // number's cell to the shadow's.
    const QRect changed = differing(before, after).boundingRect();
    QVERIFY(!changed.isEmpty());
    QVERIFY(repainted.contains(changed));
    QVERIFY2(changed.right() - ink.right() >= 3 + d - 2, "the shadow's digit changed too");
    QCOMPARE(differing(after, fresh(form)), QRegion());
}

void PartialRepaintTest::noTickRepaintsMoreThanItsChangedDigits()
{
    // Whatever digits come next to each other, a tick that moves no character repaints the
    // cells of the characters that changed and not the rest of the stack. (A text of another
    // width, as kerned ones may have, is centred anew: all of it moves.)
    WindowsFixture windows(QTime(12, 30, 0));
    TForm1 &form = *windows.form1;
    PaintRecorder recorder(&form);
    QVERIFY(windows.show());
    settle(recorder);
    const PaintedLabel &number = *ui(form).Lab1_Time_Number;
    const QFontMetricsF metrics = drawnMetrics(number, form);
    const int d = ui(form).Edit2_Long->text().toInt();
    int counted = 0;
    for (int i = 1; i <= 90; ++i) {
        const QString before = number.text();
        recorder.clear();
        windows.fake.clock.set(QTime(12, 30, 0).addSecs(i).addMSecs(5));
        ui(form).Timer1Timer();
        QTRY_VERIFY(recorder.paints > 0);
        settle(recorder);
        const QString after = number.text();
        if (metrics.horizontalAdvance(after) != metrics.horizontalAdvance(before))
            continue;
        ++counted;
        int same = 0;
        while (same < after.size() && before[same] == after[same])
            ++same;
        // The changed characters' advance, their ink's overhang, the layers and the shadow.
        const qreal changed = metrics.horizontalAdvance(after.mid(same));
        const int widest = qCeil(changed + metrics.height() / 4) + 3 + d + 4;
        const QRect repainted = recorder.painted.boundingRect();
        QVERIFY2(repainted.width() <= widest,
                 qPrintable(QStringLiteral("%1 to %2: %3 pixels wide, at most %4")
                                .arg(before, after).arg(repainted.width()).arg(widest)));
    }
    QVERIFY(counted > 60);
}

void PartialRepaintTest::anUnchangedStackCostsNoRepaint()
{
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    PaintRecorder recorder(&form);
    QVERIFY(windows.show());
    ui(form).Pan1_DateClick();
    settle(recorder);

    // The same second again: nothing changes.
    recorder.clear();
    windows.fake.clock.set(QTime(12, 30, 45, 700));
    ui(form).Timer1Timer();
    QTest::qWait(50);
    QCOMPARE(recorder.paints, 0);

    // The next second repaints within the time's box; the date stack costs nothing.
    windows.fake.clock.set(QTime(12, 30, 46, 5));
    ui(form).Timer1Timer();
    QTRY_VERIFY(recorder.paints > 0);
    settle(recorder);
    QVERIFY(recorder.painted.boundingRect().bottom() < ui(form).Lab1_Date_Shade->top());
}

void PartialRepaintTest::repaintsAddUpToAFreshDrawing_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QList<Step>>("steps");
    const auto ticks = [](QTime from, int count) {
        QList<Step> steps;
        for (int i = 0; i < count; ++i)
            steps.append(Step{from.addSecs(i).addMSecs(5), {}});
        return steps;
    };
    QTest::newRow("seconds") << QByteArray() << ticks(QTime(12, 30, 45), 12);
    QTest::newRow("turn of the minute") << QByteArray() << ticks(QTime(12, 30, 58), 4);
    QTest::newRow("turn of the hour") << QByteArray() << ticks(QTime(19, 59, 58), 4);
    QTest::newRow("volume off") << QByteArray("[Option]\r\nCBox_V=1\r\n") << ticks(QTime(10, 9, 58), 4);
    QTest::newRow("shadow at 0") << QByteArray("[Option]\r\nLong=0\r\n") << ticks(QTime(10, 9, 58), 4);
    QTest::newRow("shadow up and left") << QByteArray("[Option]\r\nLong=-4\r\n") << ticks(QTime(10, 9, 58), 4);
    QTest::newRow("shrunk to fit") << QByteArray("[Option]\r\nFontTime_size=90\r\n") << ticks(QTime(11, 11, 58), 4);
    QTest::newRow("italic") << QByteArray("[Option]\r\nFontTime_fsItalic=1\r\n") << ticks(QTime(17, 17, 58), 4);
    // Texts of other lengths move every character.
    QList<Step> moving = ticks(QTime(9, 59, 58), 1);
    for (const char *text : {"9:59:59", "10:00:00", "1:00:00", "11:11:11", "12:00"})
        moving.append(Step{{}, [text](TForm1 &form) { writeTimeStack(form, QString::fromLatin1(text)); }});
    QTest::newRow("characters that move") << QByteArray() << moving;
    QList<Step> dated = ticks(QTime(23, 59, 58), 1);
    dated.append(Step{{}, [](TForm1 &form) { ui(form).Pan1_DateClick(); }});
    dated.append(ticks(QTime(23, 59, 59), 3));
    QTest::newRow("date mode") << QByteArray() << dated;
    QList<Step> options = ticks(QTime(8, 0, 0), 1);
    options.append(Step{{}, [](TForm1 &form) { ui(form).Pan1_OptionClick(); }});
    options.append(ticks(QTime(8, 0, 1), 2));
    options.append(Step{{}, [](TForm1 &form) { ui(form).CBox_V->setChecked(true); }});
    options.append(ticks(QTime(8, 0, 3), 2));
    options.append(Step{{}, [](TForm1 &form) { ui(form).Edit2_Long->setText(QStringLiteral("2")); }});
    options.append(ticks(QTime(8, 0, 5), 2));
    QTest::newRow("options mode, volume and shadow changed") << QByteArray() << options;
}

void PartialRepaintTest::repaintsAddUpToAFreshDrawing()
{
    QFETCH(QByteArray, settings);
    QFETCH(QList<Step>, steps);
    WindowsFixture windows(QTime(7, 0, 0), settings);
    TForm1 &form = *windows.form1;
    PaintRecorder recorder(&form);
    QVERIFY(windows.show());
    settle(recorder);
    for (const Step &step : steps) {
        recorder.clear();
        if (step.other) {
            step.other(form);
        } else {
            windows.fake.clock.set(step.time);
            ui(form).Timer1Timer();
        }
        settle(recorder);
        // A tick repaints part of the window; a change of mode may repaint it all.
        if (!step.other)
            QVERIFY(!(QRegion(form.rect()) - recorder.painted).isEmpty());
        const QRegion wrong = differing(held(form), fresh(form));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after %1: %2 pixels differ, within (%3, %4, %5 x %6)")
                                                 .arg(ui(form).Lab1_Time_Number->text())
                                                 .arg(wrong.rectCount())
                                                 .arg(wrong.boundingRect().x()).arg(wrong.boundingRect().y())
                                                 .arg(wrong.boundingRect().width()).arg(wrong.boundingRect().height())));
    }
}

void PartialRepaintTest::everyTickOfARunShowsAFreshDrawing_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<int>("seconds");
    // Whether a stack's layers are drawn together or one by one must not depend on which of its
    // characters a tick repaints: across turns where glyphs come near each other and part again.
    struct Look {
        const char *name;
        const char *settings;
    };
    const Look looks[] = {
        {"shadow as first started", ""},
        {"shadow at 0", "Long=0\r\n"},
        {"shadow at 6", "Long=6\r\n"},
        {"shadow at 9", "Long=9\r\n"},
        {"shadow up and left", "Long=-1\r\n"},
    };
    for (const Look &look : looks)
        for (const char *volume : {"", "CBox_V=1\r\n"}) {
            const QByteArray settings = QByteArray("[Option]\r\n") + look.settings + volume;
            const QString name = QString::fromLatin1(look.name) + (*volume ? QStringLiteral(", volume off") : QString());
            QTest::newRow(qPrintable(name + QStringLiteral(", 12:59:50"))) << settings << QTime(12, 59, 50) << 71;
        }
    for (const QTime from : {QTime(9, 59, 50), QTime(19, 59, 50), QTime(23, 59, 50), QTime(10, 9, 50)})
        QTest::newRow(qPrintable(from.toString(QStringLiteral("HH:mm:ss")))) << QByteArray() << from << 25;
}

void PartialRepaintTest::everyTickOfARunShowsAFreshDrawing()
{
    QFETCH(QByteArray, settings);
    QFETCH(QTime, from);
    QFETCH(int, seconds);
    WindowsFixture windows(from, settings);
    TForm1 &form = *windows.form1;
    PaintRecorder recorder(&form);
    QVERIFY(windows.show());
    paintPending();
    for (int i = 1; i < seconds; ++i) {
        recorder.clear();
        windows.fake.clock.set(from.addSecs(i).addMSecs(5));
        ui(form).Timer1Timer();
        paintPending();
        QVERIFY(recorder.paints > 0);
        const QImage shown = held(form);
        const QImage drawn = fresh(form);
        for (int y = 0; y < shown.height(); ++y)
            if (std::memcmp(shown.constScanLine(y), drawn.constScanLine(y), size_t(shown.bytesPerLine())) != 0) {
                const QRect wrong = differing(shown, drawn).boundingRect();
                QFAIL(qPrintable(QStringLiteral("after %1: differs within (%2, %3, %4 x %5)")
                                     .arg(ui(form).Lab1_Time_Number->text())
                                     .arg(wrong.x()).arg(wrong.y()).arg(wrong.width()).arg(wrong.height())));
            }
    }
}

void PartialRepaintTest::thePaintLogCountsTheRepaintedPixels()
{
    // The benchmark's figure of the pixels a tick repaints comes from the paint log.
    qputenv("TAVRIX_PAINT_LOG", "1");
    WindowsFixture windows(QTime(12, 30, 45));
    qunsetenv("TAVRIX_PAINT_LOG");
    TForm1 &form = *windows.form1;
    PaintRecorder recorder(&form);
    QVERIFY(windows.show());
    settle(recorder);

    QTemporaryFile log;
    QVERIFY(log.open());
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    dup2(log.handle(), STDERR_FILENO);
    recorder.clear();
    windows.fake.clock.set(QTime(12, 30, 46, 5));
    ui(form).Timer1Timer();
    const bool painted = QTest::qWaitFor([&] { return recorder.paints > 0; });
    settle(recorder);
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    QVERIFY(painted);
    close(kept);

    qint64 pixels = 0;
    for (const QRect &part : recorder.painted)
        pixels += qint64(part.width()) * part.height();
    QVERIFY(pixels > 0);
    log.seek(0);
    const QList<QByteArray> fields = log.readAll().trimmed().split(' ');
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[1], QByteArray("12:30:46"));
    QCOMPARE(fields[2].toLongLong(), pixels);
}

QTEST_MAIN(PartialRepaintTest)
#include "tst_partial_repaint.moc"
