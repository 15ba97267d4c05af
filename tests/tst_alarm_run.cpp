// SPDX-License-Identifier: GPL-3.0-or-later
// How the alarm rings, without a window: the moment it waits for, the bell, the firing and
// its order, the unreadable time, the stop from the tray, and the clock running through
// midnight, jumping, and changing to and from summer time.
#include "alarm/alarm.h"
#include "alarm/alarm_run.h"
#include "platform/base/app_error.h"
#include "platform/desktop/reaction_guard.h"
#include "support/fake_desktop.h"
#include "support/local_zone.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {
const QString TimeIsUp = QStringLiteral("Время истекло !");

// The alarm and its run on a scripted desktop, for a window that is shown until the test
// hides it. The message action is on, as in a new window.
struct RunFixture {
    FakeDesktop fake;
    QWidget owner;
    bool shown = true;
    bool sessionEnded = false;
    int programEnds = 0;
    Alarm alarm;
    AlarmRun run{alarm, fake.desktop,
                 {.owner = &owner,
                  .shown = [this] { return shown; },
                  .endProgram = [this] { ++programEnds; },
                  .sessionEnded = [this] { return sessionEnded; }}};

    explicit RunFixture(const QDateTime &start = QDateTime(QDate(2026, 12, 13), QTime(14, 0)))
    {
        fake.clock.current = start;
        alarm.setShowsMessage(true);
        alarm.setMessage(TimeIsUp);
    }

    void arm(const QString &hour, const QString &minute)
    {
        run.setTime(hour, minute);
        run.toggle();
    }

    // One second: a tick of each timer that runs, the bell's first, through the error box
    // that the window's reactions give.
    void tick()
    {
        fake.clock.advance(1000);
        if (run.bell()->isActive())
            Errors::guard(fake.messages, &owner, [this] { run.bellTick(); });
        if (run.firing()->isActive())
            Errors::guard(fake.messages, &owner, [this] { run.firingTick(); });
    }

    // Ticks until the clock shows until, or the alarm has gone off; true when it went off.
    bool tickUntil(const QDateTime &until)
    {
        while (fake.clock.current < until) {
            tick();
            if (!alarm.isArmed())
                return true;
        }
        return false;
    }

    int alarmBoxes() const { return fake.messages.texts(QStringLiteral("information")).size(); }

    // Empty when idle: not armed, and neither timer runs; otherwise what is not so.
    QString notIdle() const
    {
        QStringList wrong;
        if (alarm.isArmed())
            wrong << QStringLiteral("armed");
        if (run.bell()->isActive())
            wrong << QStringLiteral("the bell's timer runs");
        if (run.firing()->isActive())
            wrong << QStringLiteral("the firing's timer runs");
        return wrong.join(QStringLiteral(", "));
    }

    QString makeFile(const QString &name = QStringLiteral("wake.txt"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("up\n");
        return path;
    }

    QTemporaryDir folder;
};

QDateTime at(int day, QTime time)
{
    return QDateTime(QDate(2026, 12, day), time);
}
} // namespace

class AlarmRunTest : public QObject {
    Q_OBJECT

private slots:
    void armingStartsBothTimersAndPlacesTheMoment();
    void reached_data();
    void reached();
    void earlierTimeRingsTomorrow();
    void ringsAcrossMidnight();
    void bellRingsWhileTheMessageIsOpen();
    void editWhileArmedMovesTheMoment();
    void onlyTheFile();
    void fileThatCannotBeOpenedIsReported_data();
    void fileThatCannotBeOpenedIsReported();
    void bothSwitchesClearedAfterArming();
    void unreadableTimeIsReportedOnceAndDisarms_data();
    void unreadableTimeIsReportedOnceAndDisarms();
    void unreadableTimeDuringHiddenRunningEndsIt();
    void stopWhileTheMessageIsOpenLeavesTheAlarmIdle();
    void clockJumpsForwardPastTheMoment();
    void clockSetBackBeforeTheMomentWaitsAgain();
    void clockSetBackAfterItRangDoesNotRingTwice();
    void clockSetBackADayWaitsForTheNextTime();
    void skippedTimeRingsAtTheFirstMinuteAfterIt();
    void timeShownTwiceRingsOnceAtItsFirstShowing();
    void textsNameTheDay();
};

void AlarmRunTest::armingStartsBothTimersAndPlacesTheMoment()
{
    RunFixture f;
    f.arm(QStringLiteral("18"), QStringLiteral("30"));
    QVERIFY(f.alarm.isArmed());
    QVERIFY(f.run.bell()->isActive() && f.run.firing()->isActive());
    QCOMPARE(f.run.bell()->interval(), 1000);
    QCOMPARE(f.run.firing()->interval(), 1000);
    QVERIFY(!f.run.bell()->isSingleShot());
    QCOMPARE(f.run.moment(), at(13, QTime(18, 30)));

    f.run.toggle();
    QCOMPARE(f.notIdle(), QString());
    QVERIFY(!f.run.moment().isValid());
    QVERIFY(f.fake.messages.shown.isEmpty());
}

void AlarmRunTest::reached_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QDateTime>("armedAt");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("reached");

    const QDateTime dayStart = at(13, QTime(0, 0));
    QTest::newRow("a millisecond early") << "7" << "5" << dayStart << at(13, QTime(7, 4, 59, 999)) << false;
    QTest::newRow("on the dot") << "7" << "5" << dayStart << at(13, QTime(7, 5, 0, 0)) << true;
    QTest::newRow("two digits") << "07" << "05" << dayStart << at(13, QTime(7, 5, 0, 1)) << true;
    QTest::newRow("leading blank") << " 9" << "00" << dayStart << at(13, QTime(8, 59, 59)) << false;
    QTest::newRow("leading blank reached") << " 9" << "00" << dayStart << at(13, QTime(9, 0, 0)) << true;
    QTest::newRow("morning is past: tomorrow's") << "00" << "30" << at(13, QTime(23, 0)) << at(13, QTime(23, 0, 1)) << false;
    QTest::newRow("tomorrow's, a millisecond early") << "00" << "30" << at(13, QTime(23, 0)) << at(14, QTime(0, 29, 59, 999)) << false;
    QTest::newRow("tomorrow's reached") << "00" << "30" << at(13, QTime(23, 0)) << at(14, QTime(0, 30)) << true;
    QTest::newRow("later today") << "23" << "59" << at(13, QTime(14, 0)) << at(13, QTime(23, 58, 59)) << false;
}

void AlarmRunTest::reached()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QDateTime, armedAt);
    QFETCH(QDateTime, now);
    QFETCH(bool, reached);

    RunFixture f(armedAt);
    f.arm(hour, minute);
    f.fake.clock.current = now;
    f.run.bellTick();
    f.run.firingTick();
    QCOMPARE(f.fake.beeper.beeps, reached ? 1 : 0);
    QCOMPARE(f.alarmBoxes(), reached ? 1 : 0);
    QCOMPARE(f.alarm.isArmed(), !reached);
    QVERIFY(f.fake.messages.texts(QStringLiteral("error")).isEmpty());
}

// Set at 14:00 for 07:30, the alarm waits for the next morning.
void AlarmRunTest::earlierTimeRingsTomorrow()
{
    RunFixture f;
    f.arm(QStringLiteral("07"), QStringLiteral("30"));
    QCOMPARE(f.run.moment(), at(14, QTime(7, 30)));
    f.tick();
    QVERIFY(f.fake.messages.shown.isEmpty());
    QCOMPARE(f.fake.beeper.beeps, 0);
    QVERIFY(f.alarm.isArmed());

    f.fake.clock.current = at(14, QTime(7, 29, 59));
    f.tick();
    QCOMPARE(f.fake.messages.shown.size(), 1);
    const auto &box = f.fake.messages.shown.first();
    QCOMPARE(box.kind, QStringLiteral("information"));
    QCOMPARE(box.caption, QStringLiteral("Alarm"));
    QCOMPARE(box.text, TimeIsUp);
    QCOMPARE(box.owner, &f.owner);
    QCOMPARE(f.notIdle(), QString());
    QVERIFY(f.fake.shell.openedPaths.isEmpty());
    QCOMPARE(f.programEnds, 0);
}

// Every second from 23:59:00 to past midnight: nothing rings before 00:01, then it rings once.
void AlarmRunTest::ringsAcrossMidnight()
{
    RunFixture f(at(13, QTime(23, 59)));
    f.arm(QStringLiteral("0"), QStringLiteral("1"));
    QVERIFY(!f.tickUntil(at(14, QTime(0, 0, 59))));
    QCOMPARE(f.fake.beeper.beeps, 0);
    QVERIFY(f.tickUntil(at(14, QTime(0, 2))));
    QCOMPARE(f.fake.clock.current, at(14, QTime(0, 1)));
    QCOMPARE(f.alarmBoxes(), 1);
    QCOMPARE(f.fake.beeper.beeps, 1);
    QCOMPARE(f.notIdle(), QString());
}

void AlarmRunTest::bellRingsWhileTheMessageIsOpen()
{
    RunFixture f;
    f.alarm.setMessage(QStringLiteral("Пора"));
    f.arm(QStringLiteral("14"), QStringLiteral("00"));

    bool firingStoppedFirst = false;
    bool stillArmed = false;
    int beepsWhileOpen = 0;
    f.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &box) {
        if (box.kind != QLatin1String("information"))
            return;
        firingStoppedFirst = !f.run.firing()->isActive() && f.run.bell()->isActive();
        stillArmed = f.alarm.isArmed();
        const int before = f.fake.beeper.beeps;
        for (int second = 0; second < 3; ++second)
            f.tick(); // the firing's own tick must not fire again
        beepsWhileOpen = f.fake.beeper.beeps - before;
    };
    f.tick();

    QVERIFY(firingStoppedFirst);
    QVERIFY(stillArmed);
    QCOMPARE(beepsWhileOpen, 3);
    QCOMPARE(f.fake.messages.texts(QStringLiteral("information")), QStringList{QStringLiteral("Пора")});
    QCOMPARE(f.notIdle(), QString());
}

// Armed at 17:00 for 18:00: an hour typed while armed is the next time it comes round.
void AlarmRunTest::editWhileArmedMovesTheMoment()
{
    RunFixture f(at(13, QTime(17, 0)));
    f.arm(QStringLiteral("18"), QStringLiteral("00"));
    f.tick();
    QVERIFY(f.fake.messages.shown.isEmpty());

    f.run.setTime(QStringLiteral("16"), QStringLiteral("00"));
    QCOMPARE(f.run.moment(), at(14, QTime(16, 0)));
    f.tick();
    QVERIFY(f.fake.messages.shown.isEmpty());
    QVERIFY(f.alarm.isArmed());

    // The minute that runs is reached.
    f.run.setTime(QStringLiteral("17"), QStringLiteral("00"));
    QCOMPARE(f.run.moment(), at(13, QTime(17, 0)));
    f.tick();
    QCOMPARE(f.alarmBoxes(), 1);
    QVERIFY(!f.alarm.isArmed());
}

void AlarmRunTest::onlyTheFile()
{
    RunFixture f;
    const QString path = f.makeFile();
    f.alarm.setShowsMessage(false);
    f.alarm.setOpensFile(true);
    f.alarm.setFile(path);
    f.arm(QStringLiteral("14"), QStringLiteral("00"));
    QVERIFY(f.alarm.isArmed());

    int beepsAtOpen = -1;
    f.fake.shell.whileOpening = [&](const QString &) { beepsAtOpen = f.fake.beeper.beeps; };
    f.fake.clock.advance(1000);
    f.run.firingTick(); // the firing before the bell in this second
    QVERIFY(!f.run.bell()->isActive()); // so the bell's tick does not come

    QCOMPARE(beepsAtOpen, 2);
    QCOMPARE(f.fake.beeper.beeps, 2);
    QCOMPARE(f.fake.shell.openedPaths, QStringList{path});
    QVERIFY(f.fake.messages.shown.isEmpty());
    QVERIFY(!f.alarm.isArmed());
}

void AlarmRunTest::fileThatCannotBeOpenedIsReported_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("window shown") << false;
    QTest::newRow("hidden running") << true;
}

void AlarmRunTest::fileThatCannotBeOpenedIsReported()
{
    QFETCH(bool, hidden);
    RunFixture f;
    const QString path = f.makeFile(QStringLiteral("notes.txt"));
    f.alarm.setShowsMessage(false);
    f.alarm.setOpensFile(true);
    f.alarm.setFile(path);
    f.arm(QStringLiteral("14"), QStringLiteral("00"));
    QVERIFY(f.alarm.isArmed());
    f.shown = !hidden;

    const QString full = QStringLiteral("/full/path/notes.txt");
    f.fake.shell.failingPath = full;
    int endsAtBox = -1;
    f.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &) { endsAtBox = f.programEnds; };
    f.tick();
    // The path as given goes to the shell; its failure names the whole path.
    QCOMPARE(f.fake.shell.openedPaths, QStringList{path});
    QCOMPARE(f.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to open %1.").arg(full)});
    QCOMPARE(f.fake.messages.shown.first().owner, &f.owner);
    // The alarm ends as usual, hidden running only after the box.
    QVERIFY(!f.alarm.isArmed());
    QCOMPARE(endsAtBox, 0);
    QCOMPARE(f.programEnds, hidden ? 1 : 0);
}

void AlarmRunTest::bothSwitchesClearedAfterArming()
{
    RunFixture f;
    f.arm(QStringLiteral("14"), QStringLiteral("00"));
    QVERIFY(f.alarm.isArmed());
    f.alarm.setShowsMessage(false);
    f.alarm.setOpensFile(false);
    f.tick();

    QVERIFY(f.fake.messages.shown.isEmpty());
    QVERIFY(f.fake.shell.openedPaths.isEmpty());
    QCOMPARE(f.fake.beeper.beeps, 1); // the bell's one tick
    QCOMPARE(f.notIdle(), QString());
}

void AlarmRunTest::unreadableTimeIsReportedOnceAndDisarms_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("report");

    QTest::newRow("hex hour") << "$A" << "00" << "'$A:00:00' is not a valid time.";
    QTest::newRow("negative hour") << "-5" << "30" << "'-5:30:00' is not a valid time.";
    QTest::newRow("plus minute") << "10" << "+5" << "'10:+5:00' is not a valid time.";
    QTest::newRow("x minute") << "10" << "x1" << "'10:x1:00' is not a valid time.";
}

void AlarmRunTest::unreadableTimeIsReportedOnceAndDisarms()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, report);

    RunFixture f;
    f.arm(hour, minute);
    QVERIFY(f.alarm.isArmed());
    f.tick();

    QCOMPARE(f.fake.messages.texts(QStringLiteral("error")), QStringList{report});
    QCOMPARE(f.fake.messages.shown.size(), 1);
    QCOMPARE(f.notIdle(), QString());
    QCOMPARE(f.fake.beeper.beeps, 0);
    QCOMPARE(f.programEnds, 0);
}

void AlarmRunTest::unreadableTimeDuringHiddenRunningEndsIt()
{
    RunFixture f;
    f.arm(QStringLiteral("-1"), QStringLiteral("00"));
    f.shown = false;
    f.tick();
    QCOMPARE(f.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("'-1:00:00' is not a valid time.")});
    QVERIFY(!f.alarm.isArmed());
    QCOMPARE(f.programEnds, 1);
}

void AlarmRunTest::stopWhileTheMessageIsOpenLeavesTheAlarmIdle()
{
    RunFixture f;
    f.arm(QStringLiteral("14"), QStringLiteral("00"));
    f.fake.messages.answers = {true};
    f.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &box) {
        if (box.kind == QLatin1String("information"))
            f.run.askToStop(); // Yes from the tray
    };
    f.tick();

    QCOMPARE(f.fake.messages.texts(QStringLiteral("question")).size(), 1);
    QCOMPARE(f.alarmBoxes(), 1);
    QVERIFY(f.fake.messages.texts(QStringLiteral("plain")).isEmpty());
    QCOMPARE(f.notIdle(), QString());

    // Nothing left to go off.
    f.fake.messages.whileOpen = nullptr;
    f.tick();
    QCOMPARE(f.fake.messages.shown.size(), 2);
}

// The clock is put forward past the moment (a resume, a correction): the alarm rings once,
// at the next tick.
void AlarmRunTest::clockJumpsForwardPastTheMoment()
{
    RunFixture f(at(13, QTime(19, 54)));
    f.arm(QStringLiteral("7"), QStringLiteral("00"));
    f.tick();
    QVERIFY(f.fake.messages.shown.isEmpty());
    f.fake.clock.current = at(14, QTime(9, 30));
    f.tick();
    QCOMPARE(f.alarmBoxes(), 1);
    QCOMPARE(f.notIdle(), QString());
    for (int second = 0; second < 3; ++second)
        f.tick();
    QCOMPARE(f.alarmBoxes(), 1);
}

// Put back before a moment that has not come, the alarm waits for it again.
void AlarmRunTest::clockSetBackBeforeTheMomentWaitsAgain()
{
    RunFixture f(at(14, QTime(6, 59, 50)));
    f.arm(QStringLiteral("7"), QStringLiteral("00"));
    f.tick();
    f.fake.clock.current = at(14, QTime(5, 0));
    QVERIFY(!f.tickUntil(at(14, QTime(5, 0, 5))));
    QCOMPARE(f.fake.beeper.beeps, 0);
    QCOMPARE(f.run.moment(), at(14, QTime(7, 0)));
    f.fake.clock.current = at(14, QTime(6, 59, 58));
    QVERIFY(f.tickUntil(at(14, QTime(7, 0, 5))));
    QCOMPARE(f.fake.clock.current, at(14, QTime(7, 0)));
    QCOMPARE(f.alarmBoxes(), 1);
}

// Put back once it has rung, the alarm does not wait again: the bell has sounded at the
// moment and the firing comes in the same second after the clock went back; the bell goes on
// while the message is open, and nothing rings a second time.
void AlarmRunTest::clockSetBackAfterItRangDoesNotRingTwice()
{
    RunFixture f(at(14, QTime(6, 59, 59)));
    f.arm(QStringLiteral("7"), QStringLiteral("00"));
    f.fake.clock.advance(1000);
    f.run.bellTick();
    QCOMPARE(f.fake.beeper.beeps, 1);
    f.fake.clock.current = at(14, QTime(6, 0));
    int beepsWhileOpen = 0;
    f.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &box) {
        if (box.kind != QLatin1String("information"))
            return;
        const int before = f.fake.beeper.beeps;
        f.tick();
        f.tick();
        beepsWhileOpen = f.fake.beeper.beeps - before;
    };
    f.run.firingTick();
    QCOMPARE(f.alarmBoxes(), 1);
    QCOMPARE(beepsWhileOpen, 2);
    QCOMPARE(f.notIdle(), QString());
    f.fake.messages.whileOpen = nullptr;
    f.fake.clock.current = at(14, QTime(6, 59, 58));
    for (int second = 0; second < 4; ++second)
        f.tick();
    QCOMPARE(f.alarmBoxes(), 1);
    QCOMPARE(f.fake.beeper.beeps, 3);
}

// Armed in the evening for the next morning, then the clock, a day ahead, is put right: the
// alarm rings at the next 07:00 from the corrected time, not a day after it, and says so.
void AlarmRunTest::clockSetBackADayWaitsForTheNextTime()
{
    RunFixture f(at(15, QTime(19, 54)));
    f.arm(QStringLiteral("07"), QStringLiteral("00"));
    QCOMPARE(f.run.moment(), at(16, QTime(7, 0)));
    f.fake.clock.current = at(14, QTime(20, 0));
    f.tick();
    QCOMPARE(f.run.moment(), at(15, QTime(7, 0)));
    QCOMPARE(f.run.trayHint(), QStringLiteral("Звонок завтра в  07:00"));
    f.fake.clock.current = at(15, QTime(6, 59, 55));
    QVERIFY(f.tickUntil(at(15, QTime(7, 0, 5))));
    QCOMPARE(f.fake.clock.current, at(15, QTime(7, 0)));
    QCOMPARE(f.alarmBoxes(), 1);
}

// In New York the clock goes from 01:59:59 to 03:00:00 on 8 March 2026: an alarm for 02:30
// rings at 03:00.
void AlarmRunTest::skippedTimeRingsAtTheFirstMinuteAfterIt()
{
    LocalZone zone("America/New_York");
    QVERIFY2(LocalZone::isNewYork(), "the time zone data lacks America/New_York");
    RunFixture f(QDateTime(QDate(2026, 3, 8), QTime(1, 58)));
    f.arm(QStringLiteral("02"), QStringLiteral("30"));
    QCOMPARE(f.run.trayHint(), QStringLiteral("Звонок в  02:30"));
    QVERIFY(!f.tickUntil(QDateTime(QDate(2026, 3, 8), QTime(1, 59, 59))));
    QCOMPARE(f.fake.beeper.beeps, 0);
    f.tick();
    QVERIFY(!f.alarm.isArmed());
    QCOMPARE(f.fake.clock.current, QDateTime(QDate(2026, 3, 8), QTime(3, 0)));
    // Two minutes of ticks: 01:58 to 01:59:59, then straight on to 03:00.
    QCOMPARE(f.fake.clock.current.toSecsSinceEpoch()
                 - QDateTime(QDate(2026, 3, 8), QTime(1, 58)).toSecsSinceEpoch(),
             120);
    QCOMPARE(f.alarmBoxes(), 1);
}

// On 1 November 2026 New York's clock shows 01:00 to 01:59 twice: an alarm for 01:30 rings at
// the first 01:30 and not at the second.
void AlarmRunTest::timeShownTwiceRingsOnceAtItsFirstShowing()
{
    LocalZone zone("America/New_York");
    QVERIFY2(LocalZone::isNewYork(), "the time zone data lacks America/New_York");
    const QDateTime start(QDate(2026, 11, 1), QTime(1, 29), Qt::OffsetFromUTC, -4 * 3600);
    RunFixture f(start.toLocalTime());
    f.arm(QStringLiteral("1"), QStringLiteral("30"));
    QVERIFY(f.tickUntil(start.addSecs(120)));
    QCOMPARE(f.fake.clock.current.offsetFromUtc(), -4 * 3600);
    QCOMPARE(f.fake.clock.current.time(), QTime(1, 30));
    QCOMPARE(f.alarmBoxes(), 1);
    // Through the second 01:30, a second of ticks at a time: nothing more rings.
    f.fake.clock.current = QDateTime(QDate(2026, 11, 1), QTime(1, 29, 58), Qt::OffsetFromUTC, -5 * 3600).toLocalTime();
    for (int second = 0; second < 5; ++second)
        f.tick();
    QCOMPARE(f.alarmBoxes(), 1);
    QCOMPARE(f.fake.beeper.beeps, 1);
}

// The tray's hint and the note of hidden running name the day when the moment is tomorrow,
// and the hint no longer does once midnight has passed.
void AlarmRunTest::textsNameTheDay()
{
    RunFixture f(at(13, QTime(23, 59, 58)));
    QSignalSpy dayChanges(&f.run, &AlarmRun::dayOfMomentChanged);
    f.arm(QStringLiteral("7"), QStringLiteral("05"));
    QCOMPARE(f.run.trayHint(), QStringLiteral("Звонок завтра в  7:05"));
    QCOMPARE(f.run.hiddenNote(), QStringLiteral("Будильник прозвенит завтра в 7:05"));
    f.tick();
    QCOMPARE(dayChanges.size(), 0);
    f.tick();
    QCOMPARE(dayChanges.size(), 1);
    QCOMPARE(f.run.trayHint(), QStringLiteral("Звонок в  7:05"));
    QCOMPARE(f.run.hiddenNote(), QStringLiteral("Будильник прозвенит в 7:05"));
    f.tick();
    QCOMPARE(dayChanges.size(), 1);
}

QTEST_MAIN(AlarmRunTest)
#include "tst_alarm_run.moc"
