// SPDX-License-Identifier: GPL-3.0-or-later
// A whole day of the running clock in fast time on the set clock: a time refresh every second,
// the date and options modes every hour, 100 alarms armed and fired, 100 saves and resets.
// In the sanitizer build it doubles as the leak check of a long run; in the plain build a
// second day shows that the live heap does not grow.
#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTimer>

#include <malloc.h>

namespace {
constexpr int SecondsPerDay = 24 * 60 * 60;
constexpr int AlarmCycles = 100;
constexpr int Resets = 100;
// 100 alarms and 100 resets spread over the day, each in a slot of its own.
constexpr int AlarmEvery = SecondsPerDay / AlarmCycles;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps its own books; its leak check at the end counts instead.
constexpr bool CountsAllocations = false;
#else
constexpr bool CountsAllocations = true;
#endif
// A second day when the heap is counted: the first one warms the caches.
constexpr int Days = CountsAllocations ? 2 : 1;

size_t liveHeapBytes()
{
    return mallinfo2().uordblks;
}
} // namespace

class SimulatedDayTest : public QObject {
    Q_OBJECT

private slots:
    void oneDay();
};

void SimulatedDayTest::oneDay()
{
    WindowsFixture w(QTime(0, 0, 0));
    QVERIFY(w.show());
    TForm1 &form = *w.form1;
    FakeClock &clock = w.fake.clock;
    const QDate firstDay = clock.now().date();

    int armed = 0, fired = 0, resets = 0, refreshes = 0, modeCommands = 0;
    // Counted as the boxes open; the record of them is cleared as it goes, so that the
    // heap count below sees only what the program keeps.
    int alarmBoxes = 0, otherBoxes = 0;
    w.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &box) {
        if (box.kind == QLatin1String("information") && box.caption == QLatin1String("Alarm"))
            ++alarmBoxes;
        else
            ++otherBoxes;
    };
    auto alarmsShown = [&] {
        w.fake.messages.shown.clear();
        return alarmBoxes;
    };

    std::vector<size_t> heapAtMidnight;
    for (int day = 0; day < Days; ++day) {
        int armedToday = 0, resetsToday = 0;
        for (int second = 1; second <= SecondsPerDay; ++second) {
            clock.advance(1000);
            ui(form).Timer1Timer();
            ++refreshes;
            // The alarm's two timers tick while they run, in the order the event loop gives them.
            if (ui(form).Timer2->isActive())
                ui(form).Timer2Timer();
            if (ui(form).Timer3->isActive())
                ui(form).Timer3Timer();
            if (!form.alarmArmed() && armed > fired) {
                // The alarm that was armed has gone off exactly once and disarmed itself.
                QCOMPARE(alarmsShown(), armed);
                fired = armed;
            }

            const int inSlot = second % AlarmEvery;
            if (inSlot == 60 && armedToday < AlarmCycles && !form.alarmArmed()) {
                // Two minutes ahead, written into the boxes as the user would type them.
                const QTime at = clock.now().time().addSecs(120);
                ui(form).Edit3_Hour->setText(QString::number(at.hour()));
                ui(form).Edit3_Minut->setText(QString::number(at.minute()));
                ui(form).CBox_Message->setChecked(true);
                ui(form).Edit3_Message->setText(QStringLiteral("Будильник %1").arg(armed + 1));
                ui(form).Pan3_AlarmClick();
                QVERIFY(form.alarmArmed());
                ++armed, ++armedToday;
            }
            if (inSlot == AlarmEvery / 2 && resetsToday < Resets) {
                // A save first, so that each reset has a file to take away.
                ui(form).CBox_Save->setChecked(true);
                form.saveSettings();
                QVERIFY(QFile::exists(w.settingsPath()));
                ui(form).Pan2_ResetClick();
                QVERIFY(!QFile::exists(w.settingsPath()));
                QVERIFY(!ui(form).CBox_Save->isChecked());
                QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Other);
                ++resets, ++resetsToday;
            }
            if (second % 3600 == 1800) {
                ui(form).Pan1_DateClick();
                ui(form).Pan1_OptionClick();
                ui(form).Pan1_TimeClick();
                modeCommands += 3;
            }
            // Paint now and then, as the event loop would between ticks.
            if (second % 60 == 0)
                QCoreApplication::processEvents();
        }
        QCOMPARE(armedToday, AlarmCycles);
        QCOMPARE(resetsToday, Resets);
        heapAtMidnight.push_back(liveHeapBytes());
    }

    QCOMPARE(clock.now().date(), firstDay.addDays(Days));
    QCOMPARE(clock.now().time(), QTime(0, 0, 0));
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("00:00:00"));
    QCOMPARE(refreshes, Days * SecondsPerDay);
    QCOMPARE(modeCommands, Days * 3 * 24);
    QVERIFY(!form.alarmArmed());
    QCOMPARE(alarmsShown(), Days * AlarmCycles);
    QCOMPARE(fired, Days * AlarmCycles);
    QCOMPARE(otherBoxes, 0);
    QCOMPARE(w.programEnds, 0);
    QVERIFY(form.isVisible());
    qInfo("%d time refreshes, %d alarms armed and fired once each, %d resets, %d mode commands",
          refreshes, armed, resets, modeCommands);

    if (CountsAllocations) {
        // The first day fills what is kept for good: the digit images, drawn once for each
        // glyph and position (the hours 00 to 12 bring new positions), and the toolkit's font
        // caches. The second day, which does the same again, must leave the heap as it found
        // it; the allowance is for the allocator's own bookkeeping.
        const qint64 growth = qint64(heapAtMidnight[1]) - qint64(heapAtMidnight[0]);
        qInfo("live heap at the end of day 1: %zu bytes, of day 2: %zu bytes, growth %lld bytes",
              heapAtMidnight[0], heapAtMidnight[1], growth);
        QVERIFY2(growth < 64 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
    }
}

QTEST_MAIN(SimulatedDayTest)
#include "tst_simulated_day.moc"
