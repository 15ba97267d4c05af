// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm without a window: its time as typed, when it is due, and its armed state.
#include "alarm/alarm.h"

#include <QSignalSpy>
#include <QTest>

class AlarmModelTest : public QObject {
    Q_OBJECT

private slots:
    void typedTimes_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QTime>("time");
        const QTime none;
        QTest::newRow("plain") << "7" << "05" << QTime(7, 5);
        QTest::newRow("leading blanks") << " 9" << "  0" << QTime(9, 0);
        QTest::newRow("last minute of the day") << "23" << "59" << QTime(23, 59);
        QTest::newRow("midnight") << "0" << "00" << QTime(0, 0);
        QTest::newRow("hour too big") << "24" << "00" << none;
        QTest::newRow("minute too big") << "12" << "60" << none;
        QTest::newRow("signed") << "+5" << "00" << none;
        QTest::newRow("hexadecimal") << "$A" << "00" << none;
        QTest::newRow("empty") << "" << "00" << none;
        QTest::newRow("blank after the digits") << "5 " << "00" << none;
        QTest::newRow("colon") << "1:2" << "3" << none;
    }
    void typedTimes()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QTime, time);
        Alarm alarm;
        alarm.setTime(hour, minute);
        QCOMPARE(alarm.time().value_or(QTime()), time);
        QCOMPARE(alarm.timeText(), hour + ':' + minute + ":00");
        QCOMPARE(alarm.hourMinute(), hour + ':' + minute);
        QCOMPARE(alarm.dueAt(QTime(12, 0)) == Alarm::Due::Unreadable, !time.isValid());
    }

    void dueFromItsMinuteOn()
    {
        Alarm alarm;
        alarm.setTime(QStringLiteral("14"), QStringLiteral("30"));
        QCOMPARE(alarm.dueAt(QTime(14, 29, 59, 999)), Alarm::Due::No);
        QCOMPARE(alarm.dueAt(QTime(14, 30)), Alarm::Due::Yes);
        QCOMPARE(alarm.dueAt(QTime(14, 30, 59)), Alarm::Due::Yes);
        QCOMPARE(alarm.dueAt(QTime(23, 0)), Alarm::Due::Yes);
        // The time is read when it is typed, not at each tick.
        alarm.setTime(QStringLiteral("15"), QStringLiteral("30"));
        QCOMPARE(alarm.dueAt(QTime(14, 30)), Alarm::Due::No);
    }

    void armedIsAStateThatReportsItsChanges()
    {
        Alarm alarm;
        QSignalSpy changes(&alarm, &Alarm::armedChanged);
        QVERIFY(!alarm.isArmed());
        alarm.setArmed(true);
        alarm.setArmed(true);
        QVERIFY(alarm.isArmed());
        alarm.setArmed(false);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
    }
};

QTEST_GUILESS_MAIN(AlarmModelTest)
#include "tst_alarm_model.moc"
