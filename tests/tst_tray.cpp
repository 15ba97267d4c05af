// SPDX-License-Identifier: GPL-3.0-or-later
// The tray indicator: its icon and hint, the stop question for each click, the close while
// armed (hidden running) and how hidden running ends.
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "support/alarm_steps.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// The exact stop question that each tray click must ask, compared with the text of every question
// box.
const QString Question = QStringLiteral("Отключить Звонок?");

// Arming leaves the message check box as the fixture set it. Pan3_AlarmClick toggles: a second
// call disarms, as shownExactlyWhileArmed shows.
void arm(TForm1 *form, const QString &hour, const QString &minute)
{
    ui(form).Edit3_Hour->setText(hour);
    ui(form).Edit3_Minut->setText(minute);
    ui(form).Pan3_AlarmClick();
}

// A click on the icon as the tray reports it, then the event loop's turn, in which the stop
// question opens.
void trayClick(TForm1 *form, QSystemTrayIcon::ActivationReason why)
{
    // The signal is emitted directly, as the tray reports a click. The question is only posted at
    // this point, so sendPostedEvents is what runs it; without that call, no box would be
    // recorded.
    emit ui(form).RxTray->activated(why);
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    void iconHasBothSizes();
    void shownExactlyWhileArmed();
    void hint_data();
    void hint();
    void hintFollowsTheBoxesWhileArmed();
    void hintTurnsToTodayAtMidnight();
    void clickReasons_data();
    void clickReasons();
    void clickAnsweredBeforeTheQuestion();
    void answers_data();
    void answers();
    void noKeepsTheBellRinging();
    void closeWhileArmed();
    void closeWhileArmedForTomorrow();
    void closeWhileIdleEndsTheProgram();
    void firingDuringHiddenRunningEndsTheProgram();
    void yesOnAQuestionLeftOpenDoesNotArmAgain();
    void yesAfterTheFiringEndedDoesNotArmAgain();
};

// The icon must offer both 16 and 32 pixel images, each painted at the requested size.
void TrayTest::iconHasBothSizes()
{
    WindowsFixture w;
    const QIcon icon = ui(w.form1).RxTray->icon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    for (int side : {16, 32}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        // A yellow figure on a clear ground.
        const QColor middle = image.pixelColor(side / 2, side * 3 / 4);
        QVERIFY2(middle.red() > 200 && middle.green() > 180 && middle.blue() < 80,
                 qPrintable(middle.name()));
        QCOMPARE(image.pixelColor(0, side - 1).alpha(), 0);
    }
}

// The tray icon appears only when arming succeeds. With the message box unchecked, the alarm panel
// refuses to arm and the icon stays hidden.
void TrayTest::shownExactlyWhileArmed()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    QVERIFY(!ui(form).RxTray->isVisible());
    ui(form).CBox_Message->setChecked(false);
    ui(form).Pan3_AlarmClick(); // refused
    QVERIFY(!ui(form).RxTray->isVisible());
    ui(form).CBox_Message->setChecked(true);
    ui(form).Pan3_AlarmClick();
    QVERIFY(ui(form).RxTray->isVisible());
    ui(form).Pan3_AlarmClick();
    QVERIFY(!ui(form).RxTray->isVisible());
}

void TrayTest::hint_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("hint");

    const QTime morning(6, 0), afternoon(14, 0);
    // The hint repeats the typed text verbatim after two spaces: leading blanks, single digits and
    // signs are not normalised.
    QTest::newRow("two digits") << morning << "07" << "30" << "Звонок в  07:30";
    QTest::newRow("one digit") << morning << "7" << "5" << "Звонок в  7:5";
    QTest::newRow("blank and sign kept") << morning << " 9" << "-1" << "Звонок в   9:-1";
    // At 14:00 an alarm for 07:30 lies in the past today, so the hint says tomorrow. An alarm for
    // the running minute (14:0) still counts as today.
    QTest::newRow("tomorrow") << afternoon << "07" << "30" << "Звонок завтра в  07:30";
    QTest::newRow("tomorrow, one digit") << afternoon << "7" << "5" << "Звонок завтра в  7:5";
    QTest::newRow("the running minute") << afternoon << "14" << "0" << "Звонок в  14:0";
}

void TrayTest::hint()
{
    QFETCH(QTime, now);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, hint);

    // The time passed to the fixture is where the fake clock starts, and it decides between today
    // and tomorrow.
    WindowsFixture w(now);
    QVERIFY(w.show());
    arm(w.form1.get(), hour, minute);
    QCOMPARE(ui(w.form1).RxTray->toolTip(), hint);
}

void TrayTest::hintFollowsTheBoxesWhileArmed()
{
    WindowsFixture w(QTime(6, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("07"), QStringLiteral("30"));

    ui(form).Edit3_Minut->setFocus();
    ui(form).Edit3_Minut->selectAll();
    // The typed digits replace the selected minute, and the hint updates while the alarm stays
    // armed.
    QTest::keyClicks(ui(form).Edit3_Minut, QStringLiteral("45"));
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок в  07:45"));
    QTest::keyClicks(ui(form).Edit3_Minut, QStringLiteral("9")); // over the typing limit: no change
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок в  07:45"));
    // The tooltip follows the corrected value, 12, rather than the 99 that was set.
    ui(form).Edit3_Hour->setText(QStringLiteral("99")); // reset by the field check
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок в  12:45"));
    QVERIFY(form->alarmArmed());
}

// Armed in the evening for the morning, the hint says tomorrow until midnight, and today
// from the first tick after it.
void TrayTest::hintTurnsToTodayAtMidnight()
{
    WindowsFixture w(QTime(23, 59, 59));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("07"), QStringLiteral("00"));
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок завтра в  07:00"));
    // From 23:59:59 one second brings midnight. The next Timer2 tick rewrites the hint as today
    // and does not ring.
    w.fake.clock.advance(1000);
    ui(form).Timer2Timer();
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок в  07:00"));
    QVERIFY(form->alarmArmed());
    QCOMPARE(w.fake.beeper.beeps, 0);
}

void TrayTest::clickReasons_data()
{
    // The reasons are stored as ints, one list per row. Trigger and Context each ask once, while
    // MiddleClick and Unknown ask nothing. A Trigger followed by a DoubleClick still asks only
    // once.
    QTest::addColumn<QList<int>>("reasons");
    QTest::addColumn<int>("questions");

    QTest::newRow("left") << QList<int>{QSystemTrayIcon::Trigger} << 1;
    QTest::newRow("right") << QList<int>{QSystemTrayIcon::Context} << 1;
    QTest::newRow("middle") << QList<int>{QSystemTrayIcon::MiddleClick} << 0;
    QTest::newRow("double") << QList<int>{QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick} << 1;
    QTest::newRow("unknown") << QList<int>{QSystemTrayIcon::Unknown} << 0;
}

void TrayTest::clickReasons()
{
    QFETCH(QList<int>, reasons);
    QFETCH(int, questions);

    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("18"), QStringLiteral("00"));
    // Two No answers, enough for any question asked, so the alarm must still be armed at the end.
    w.fake.messages.answers = {false, false};
    for (int reason : reasons)
        trayClick(form, QSystemTrayIcon::ActivationReason(reason));

    QCOMPARE(w.fake.messages.shown.size(), questions);
    for (const auto &box : w.fake.messages.shown) {
        QCOMPARE(box.kind, QStringLiteral("question"));
        QCOMPARE(box.caption, QStringLiteral("Alarm"));
        QCOMPARE(box.text, Question);
        QCOMPARE(box.owner, form);
    }
    QVERIFY(form->alarmArmed());
}

void TrayTest::clickAnsweredBeforeTheQuestion()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("18"), QStringLiteral("00"));
    w.fake.messages.answers = {true};
    // The tray's report (an X event, a method call on the session bus) returns with no
    // question asked ...
    emit ui(form).RxTray->activated(QSystemTrayIcon::Trigger);
    QVERIFY(w.fake.messages.shown.isEmpty());
    QVERIFY(form->alarmArmed());
    // ... and the question opens from the event loop.
    QTRY_COMPARE(w.fake.messages.texts(QStringLiteral("question")), QStringList{Question});
    QVERIFY(!form->alarmArmed());
    QVERIFY(!ui(form).RxTray->isVisible());
}

void TrayTest::answers_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("armedAfter");
    QTest::addColumn<int>("programEnds");

    QTest::newRow("shown, No") << false << false << true << 0;
    QTest::newRow("shown, Yes") << false << true << false << 0;
    QTest::newRow("hidden, No") << true << false << true << 0;
    // The program ends at once: the alarm is not disarmed first.
    QTest::newRow("hidden, Yes") << true << true << true << 1;
}

void TrayTest::answers()
{
    QFETCH(bool, hidden);
    QFETCH(bool, yes);
    QFETCH(bool, armedAfter);
    QFETCH(int, programEnds);

    WindowsFixture w(QTime(14, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // An open-file action is set so the checks below can show that answering the question never
    // runs it.
    ui(form).CBox_OpenFile->setChecked(true);
    ui(form).Edit3_OpenFile->setText(makeFile(w));
    arm(form, QStringLiteral("18"), QStringLiteral("00"));
    if (hidden) {
        // Closing while armed only hides the window, and shows a plain note, which is counted in
        // boxesBefore.
        form->close();
        QVERIFY(!form->isVisible());
    }
    const int boxesBefore = w.fake.messages.shown.size();
    w.fake.messages.answers = {yes};

    trayClick(form, QSystemTrayIcon::Trigger);

    QCOMPARE(w.fake.messages.shown.size(), boxesBefore + 1);
    QCOMPARE(w.fake.messages.shown.last().kind, QStringLiteral("question"));
    QCOMPARE(form->alarmArmed(), armedAfter);
    QCOMPARE(ui(form).Timer2->isActive(), armedAfter);
    QCOMPARE(ui(form).Timer3->isActive(), armedAfter);
    QCOMPARE(ui(form).RxTray->isVisible(), armedAfter);
    QCOMPARE(w.programEnds, programEnds);
    QCOMPARE(form->isVisible(), !hidden);
    // No action of the alarm runs.
    QVERIFY(w.fake.shell.openedPaths.isEmpty());
    QVERIFY(w.fake.messages.texts(QStringLiteral("information")).isEmpty());
    QCOMPARE(w.fake.beeper.beeps, 0);
}

void TrayTest::noKeepsTheBellRinging()
{
    WindowsFixture w(QTime(14, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("14"), QStringLiteral("00"));
    w.fake.messages.answers = {false};
    // The tray click is made while the firing's information box is open, so the question nests
    // inside the firing. The No answer lets the firing finish normally.
    w.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &box) {
        if (box.kind == QLatin1String("information"))
            trayClick(form, QSystemTrayIcon::Trigger);
    };
    tick(w); // the bell, then the firing's box, over which No is given

    QCOMPARE(w.fake.messages.texts(QStringLiteral("question")).size(), 1);
    QCOMPARE(w.fake.beeper.beeps, 1);
    QCOMPARE(ui(form).Pan3_Alarm->caption(), Idle); // the firing went on to its end
}

void TrayTest::closeWhileArmed()
{
    WindowsFixture w(QTime(6, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // Opening help first shows that hiding the main window leaves the help window open.
    ui(form).Pan1_HelpClick();
    QVERIFY(w.form2->isVisible());
    arm(form, QStringLiteral("7"), QStringLiteral("5"));
    QVERIFY(ui(form).Timer1->isActive());

    bool hiddenFirst = false;
    bool clockStopped = false;
    // Records the state at the moment the note opens: the window is already hidden and the clock
    // timer already stopped.
    w.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &) {
        hiddenFirst = !form->isVisible();
        clockStopped = !ui(form).Timer1->isActive();
    };
    // close returns false, and the window ends hidden rather than closed.
    QVERIFY(!form->close()); // the close is refused

    QCOMPARE(w.fake.messages.shown.size(), 1);
    const auto &note = w.fake.messages.shown.first();
    QCOMPARE(note.kind, QStringLiteral("plain"));
    QCOMPARE(note.caption, App::Title);
    QCOMPARE(note.text, QStringLiteral("Будильник прозвенит в 7:5"));
    QCOMPARE(note.owner, form);
    QVERIFY(hiddenFirst);
    QVERIFY(clockStopped);
    QVERIFY(!form->isVisible());
    QVERIFY(!ui(form).Timer1->isActive());
    QCOMPARE(w.programEnds, 0);
    QVERIFY(form->alarmArmed());
    QVERIFY(ui(form).Timer2->isActive());
    QVERIFY(ui(form).Timer3->isActive());
    QVERIFY(ui(form).RxTray->isVisible());
    QVERIFY(w.form2->isVisible());
}

// At 19:54 for 07:00 the note says the alarm rings tomorrow; the program runs on through the
// night, and the alarm rings when the morning comes.
void TrayTest::closeWhileArmedForTomorrow()
{
    WindowsFixture w(QTime(19, 54, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("07"), QStringLiteral("00"));
    QVERIFY(!form->close());
    QCOMPARE(w.fake.messages.texts(QStringLiteral("plain")),
             QStringList{QStringLiteral("Будильник прозвенит завтра в 07:00")});
    tick(w);
    QVERIFY(form->alarmArmed());
    QCOMPARE(w.programEnds, 0);

    // The date moves one day and the time to one second before the alarm, so the next tick fires
    // it during hidden running.
    w.fake.clock.current = w.fake.clock.current.addDays(1);
    w.fake.clock.set(QTime(6, 59, 59));
    tick(w);
    QCOMPARE(w.fake.messages.texts(QStringLiteral("information")).size(), 1);
    // While hidden, the firing is followed by the end of the program, and the alarm is then
    // disarmed.
    QCOMPARE(w.programEnds, 1);
    QVERIFY(!form->alarmArmed());
}

void TrayTest::closeWhileIdleEndsTheProgram()
{
    WindowsFixture w;
    QVERIFY(w.show());
    w.form1->close();
    QCOMPARE(w.programEnds, 1);
    QVERIFY(w.fake.messages.shown.isEmpty());
}

void TrayTest::firingDuringHiddenRunningEndsTheProgram()
{
    WindowsFixture w(QTime(6, 59, 59));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    const QString path = makeFile(w);
    ui(form).CBox_OpenFile->setChecked(true);
    ui(form).Edit3_OpenFile->setText(path);
    arm(form, QStringLiteral("07"), QStringLiteral("00"));
    form->close();
    QCOMPARE(w.programEnds, 0);

    QStringList order;
    w.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &box) {
        // Each entry records whether the program had ended when a box opened, and how many beeps
        // had sounded when the file was opened.
        order << box.kind + QStringLiteral(" ends=%1").arg(w.programEnds);
    };
    w.fake.shell.whileOpening = [&](const QString &) {
        order << QStringLiteral("open beeps=%1 ends=%2").arg(w.fake.beeper.beeps).arg(w.programEnds);
    };
    tick(w);

    // The order is: information box, then the file opening after three beeps, and only then the
    // end of the program.
    QCOMPARE(order, (QStringList{QStringLiteral("information ends=0"),
                                 QStringLiteral("open beeps=3 ends=0")}));
    QCOMPARE(w.fake.messages.shown.last().owner, form);
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(ui(form).Pan3_Alarm->caption(), Idle);
    QVERIFY(!ui(form).RxTray->isVisible());
}

void TrayTest::yesOnAQuestionLeftOpenDoesNotArmAgain()
{
    WindowsFixture w(QTime(6, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("07"), QStringLiteral("00"));
    // A second question over the first: Yes to it, then Yes to the first.
    w.fake.messages.answers = {true, true};
    bool nested = false;
    w.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &) {
        // std::exchange returns the old value, so only the first box opens a nested question. The
        // nested box's callback returns at once.
        if (std::exchange(nested, true))
            return;
        trayClick(form, QSystemTrayIcon::Context);
    };
    trayClick(form, QSystemTrayIcon::Trigger);

    QCOMPARE(w.fake.messages.texts(QStringLiteral("question")).size(), 2);
    QCOMPARE(w.fake.messages.shown.size(), 2);
    // After two Yes answers alarmNotIdle gives an empty string, the icon is hidden and the program
    // keeps running.
    QCOMPARE(alarmNotIdle(form), QString());
    QVERIFY(!ui(form).RxTray->isVisible());
    QCOMPARE(w.programEnds, 0);
}

void TrayTest::yesAfterTheFiringEndedDoesNotArmAgain()
{
    WindowsFixture w(QTime(6, 59, 59));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    arm(form, QStringLiteral("07"), QStringLiteral("00"));
    w.fake.messages.answers = {true};
    // The alarm goes off while the question is open.
    w.fake.messages.whileOpen = [&](const FakeMessageBoxes::Shown &box) {
        // At 06:59:59 one tick reaches 07:00, so the alarm fires while the question is still
        // waiting for its Yes.
        if (box.kind == QLatin1String("question"))
            tick(w);
    };
    trayClick(form, QSystemTrayIcon::Trigger);

    QCOMPARE(w.fake.messages.texts(QStringLiteral("information")).size(), 1);
    QCOMPARE(alarmNotIdle(form), QString());
    QVERIFY(!ui(form).RxTray->isVisible());
    // Nothing goes off a second time.
    w.fake.messages.whileOpen = nullptr;
    tick(w);
    QCOMPARE(w.fake.messages.shown.size(), 2);
    QCOMPARE(w.programEnds, 0);
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
