// SPDX-License-Identifier: GPL-3.0-or-later
// How the alarm rings, without a window: when it is reached, the bell, the firing and its
// order, the unreadable time, and the stop from the tray.
#include "alarm/alarm.h"
#include "alarm/alarm_run.h"
#include "platform/app_error.h"
#include "support/fake_desktop.h"

#include <QFile>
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
} // namespace

class AlarmRunTest : public QObject {
    Q_OBJECT

private slots:
    void armingStartsBothTimers();
    void reached_data();
    void reached();
    void goesOffAtTheFirstTickWhenAlreadyPast();
    void bellRingsWhileTheMessageIsOpen();
    void onlyTheFile();
    void fileThatCannotBeOpenedIsReported_data();
    void fileThatCannotBeOpenedIsReported();
    void bothSwitchesClearedAfterArming();
    void unreadableTimeIsReportedOnceAndDisarms_data();
    void unreadableTimeIsReportedOnceAndDisarms();
    void unreadableTimeDuringHiddenRunningEndsIt();
    void stopWhileTheMessageIsOpenLeavesTheAlarmIdle();
};

void AlarmRunTest::armingStartsBothTimers()
{
    RunFixture f;
    f.arm(QStringLiteral("18"), QStringLiteral("30"));
    QVERIFY(f.alarm.isArmed());
    QVERIFY(f.run.bell()->isActive() && f.run.firing()->isActive());
    QCOMPARE(f.run.bell()->interval(), 1000);
    QCOMPARE(f.run.firing()->interval(), 1000);
    QVERIFY(!f.run.bell()->isSingleShot());

    f.run.toggle();
    QCOMPARE(f.notIdle(), QString());
    QVERIFY(f.fake.messages.shown.isEmpty());
}

void AlarmRunTest::reached_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("reached");

    QTest::newRow("a millisecond early") << "7" << "5" << QTime(7, 4, 59, 999) << false;
    QTest::newRow("on the dot") << "7" << "5" << QTime(7, 5, 0, 0) << true;
    QTest::newRow("two digits") << "07" << "05" << QTime(7, 5, 0, 1) << true;
    QTest::newRow("leading blank") << " 9" << "00" << QTime(8, 59, 59) << false;
    QTest::newRow("leading blank reached") << " 9" << "00" << QTime(9, 0, 0) << true;
    QTest::newRow("morning is past") << "00" << "30" << QTime(23, 0, 0) << true;
    QTest::newRow("later today") << "23" << "59" << QTime(23, 58, 59) << false;
}

void AlarmRunTest::reached()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QTime, now);
    QFETCH(bool, reached);

    RunFixture f;
    f.arm(hour, minute);
    f.fake.clock.set(now);
    f.run.bellTick();
    f.run.firingTick();
    QCOMPARE(f.fake.beeper.beeps, reached ? 1 : 0);
    QCOMPARE(f.alarmBoxes(), reached ? 1 : 0);
    QCOMPARE(f.alarm.isArmed(), !reached);
    QVERIFY(f.fake.messages.texts(QStringLiteral("error")).isEmpty());
}

void AlarmRunTest::goesOffAtTheFirstTickWhenAlreadyPast()
{
    RunFixture f;
    f.arm(QStringLiteral("07"), QStringLiteral("30"));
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

void AlarmRunTest::bellRingsWhileTheMessageIsOpen()
{
    RunFixture f;
    f.alarm.setMessage(QStringLiteral("Пора"));
    f.arm(QStringLiteral("13"), QStringLiteral("59"));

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

QTEST_MAIN(AlarmRunTest)
#include "tst_alarm_run.moc"
