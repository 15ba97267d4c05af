// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm without a window: its time as typed, the moment it rings, and its armed state.
#include "alarm/alarm.h"
#include "support/local_zone.h"

#include <QSignalSpy>
#include <QTest>

// Tests of the alarm's own data without any window or timer: the time it parses from typed text,
// the moment that time next comes round in New York's zone, and the armed flag with its signal.
class AlarmModelTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a typed hour and minute with the time the alarm should read from them. An
    // invalid QTime marks text it must refuse: an hour of 24 or a minute of 60, a sign, a '$'
    // prefix, empty text, a blank after the digits, or a colon. Blanks before the digits are
    // accepted.
    void typedTimes_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QTime>("time");
        // A default QTime is invalid, so it matches an alarm time that was never set.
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
        // value_or turns an empty optional into an invalid QTime, so refused rows compare equal to
        // none.
        QCOMPARE(alarm.time().value_or(QTime()), time);
        // The text stays exactly as typed, even when it is refused: " 9" and "  0" give " 9:
        // 0:00".
        QCOMPARE(alarm.timeText(), hour + ':' + minute + ":00");
        QCOMPARE(alarm.hourMinute(), hour + ':' + minute);
    }

    // The moment an alarm set now for a time rings, in New York, whose clock is set forward
    // at 02:00 on 8 March 2026 and back at 02:00 on 1 November 2026. Times are given with
    // their offset from UTC in hours, which tells apart the two 01:30 of the day the clock is
    // set back.
    void nextMoment_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("nowOffset");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("ringDay");
        QTest::addColumn<QTime>("ringTime");
        QTest::addColumn<int>("ringOffset");

        const QDate dec13(2026, 12, 13), dec14(2026, 12, 14);
        // In December New York is five hours behind UTC, so every row here uses -5.
        QTest::newRow("later today") << dec13 << QTime(19, 54, 10) << -5 << QTime(21, 0) << dec13 << QTime(21, 0) << -5;
        QTest::newRow("earlier: tomorrow morning") << dec13 << QTime(19, 54, 10) << -5 << QTime(7, 0) << dec14 << QTime(7, 0) << -5;
        // The minute that is still running counts as reached. At 19:54:59.999 an alarm for 19:54
        // rings today, while the next row, at 19:55, moves it to tomorrow.
        QTest::newRow("the running minute is reached") << dec13 << QTime(19, 54, 59, 999) << -5 << QTime(19, 54) << dec13 << QTime(19, 54) << -5;
        QTest::newRow("a minute just passed") << dec13 << QTime(19, 55) << -5 << QTime(19, 54) << dec14 << QTime(19, 54) << -5;
        QTest::newRow("the next minute") << dec13 << QTime(19, 54, 59, 999) << -5 << QTime(19, 55) << dec13 << QTime(19, 55) << -5;
        QTest::newRow("midnight") << dec13 << QTime(23, 59, 30) << -5 << QTime(0, 0) << dec14 << QTime(0, 0) << -5;
        // A time equal to now is not past, so at 00:00 exactly it rings today.
        QTest::newRow("at midnight") << dec14 << QTime(0, 0) << -5 << QTime(0, 0) << dec14 << QTime(0, 0) << -5;
        QTest::newRow("month end") << QDate(2026, 11, 30) << QTime(22, 0) << -5 << QTime(6, 30) << QDate(2026, 12, 1) << QTime(6, 30) << -5;
        // At 23:59:00.500 the 23:58 minute is over, so the moment falls on the next day, which is
        // also the next year.
        QTest::newRow("year end") << QDate(2026, 12, 31) << QTime(23, 59, 0, 500) << -5 << QTime(23, 58) << QDate(2027, 1, 1) << QTime(23, 58) << -5;
        QTest::newRow("year end, last minute") << QDate(2026, 12, 31) << QTime(8, 0) << -5 << QTime(23, 59) << QDate(2026, 12, 31) << QTime(23, 59) << -5;
        QTest::newRow("leap day") << QDate(2028, 2, 28) << QTime(10, 0) << -5 << QTime(9, 0) << QDate(2028, 2, 29) << QTime(9, 0) << -5;

        // Set forward: 02:00 to 02:59 do not exist; 03:00 is the first minute after them.
        const QDate spring(2026, 3, 8);
        // 02:30 does not exist that night, so the alarm rings at 03:00, now four hours behind UTC.
        QTest::newRow("skipped, set that night") << spring << QTime(0, 10) << -5 << QTime(2, 30) << spring << QTime(3, 0) << -4;
        QTest::newRow("skipped, set the evening before") << QDate(2026, 3, 7) << QTime(21, 0) << -5 << QTime(2, 30) << spring << QTime(3, 0) << -4;
        QTest::newRow("skipped 02:00") << spring << QTime(1, 59, 30) << -5 << QTime(2, 0) << spring << QTime(3, 0) << -4;
        QTest::newRow("just before the skip") << spring << QTime(0, 10) << -5 << QTime(1, 59) << spring << QTime(1, 59) << -5;
        QTest::newRow("just after the skip") << spring << QTime(0, 10) << -5 << QTime(3, 0) << spring << QTime(3, 0) << -4;
        // Once 03:10 has come, the skip is over and the next 02:30, on 9 March, exists normally.
        QTest::newRow("skipped, set after it") << spring << QTime(3, 10) << -4 << QTime(2, 30) << QDate(2026, 3, 9) << QTime(2, 30) << -4;

        // Set back: 01:00 to 01:59 come twice, first at four hours behind UTC, then at five.
        const QDate autumn(2026, 11, 1);
        QTest::newRow("twice, set that night") << autumn << QTime(0, 10) << -4 << QTime(1, 30) << autumn << QTime(1, 30) << -4;
        QTest::newRow("twice, set the evening before") << QDate(2026, 10, 31) << QTime(22, 0) << -4 << QTime(1, 30) << autumn << QTime(1, 30) << -4;
        QTest::newRow("twice, in its first minute") << autumn << QTime(1, 30, 20) << -4 << QTime(1, 30) << autumn << QTime(1, 30) << -4;
        // Set at the first 01:45, the first 01:30 has already passed. The second 01:30, five hours
        // behind UTC, is still to come the same day.
        QTest::newRow("twice, set between") << autumn << QTime(1, 45) << -4 << QTime(1, 30) << autumn << QTime(1, 30) << -5;
        // Set at the second 01:45, both showings of 01:30 are past, so the alarm waits for the
        // next day.
        QTest::newRow("twice, set after both") << autumn << QTime(1, 45) << -5 << QTime(1, 30) << QDate(2026, 11, 2) << QTime(1, 30) << -5;
        QTest::newRow("after the hour shown twice") << autumn << QTime(0, 10) << -4 << QTime(2, 30) << autumn << QTime(2, 30) << -5;
    }
    void nextMoment()
    {
        QFETCH(QDate, day);
        QFETCH(QTime, now);
        QFETCH(int, nowOffset);
        QFETCH(QTime, time);
        QFETCH(QDate, ringDay);
        QFETCH(QTime, ringTime);
        QFETCH(int, ringOffset);

        LocalZone zone("America/New_York");
        QVERIFY2(LocalZone::isNewYork(), "the time zone data lacks America/New_York");
        // Building the moment from an explicit offset and then converting it to local time picks
        // one of the two 01:45s on the day the clock is set back.
        const QDateTime nowLocal = QDateTime(day, now, Qt::OffsetFromUTC, nowOffset * 3600).toLocalTime();
        // The clock reads the time given, in New York.
        QCOMPARE(nowLocal.date(), day);
        QCOMPARE(nowLocal.time(), now);

        const QDateTime moment = Alarm::nextMoment(time, nowLocal);
        const QDateTime expected(ringDay, ringTime, Qt::OffsetFromUTC, ringOffset * 3600);
        // QDateTime equality compares instants, so a local moment can match an offset-based one.
        // On failure, the moment is printed with its own offset.
        QVERIFY2(moment == expected,
                 qPrintable(moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate)));
        // The moment must stay in local time rather than a fixed offset.
        QCOMPARE(moment.timeSpec(), Qt::LocalTime);
    }

    // Setting the same value twice emits only once. The spy therefore sees two changes, each
    // carrying the new state as its argument.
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

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(AlarmModelTest)
#include "tst_alarm_model.moc"
