// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm page: prefill, field checks, arming and its refusals, Enter, and the hand-off of
// the button, the edits and the two alarm timers to the alarm's run (whose ringing
// tst_alarm_run tests without a window); and the desktop's program start and file dialog.
#include "platform/desktop/desktop_services.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "support/alarm_steps.h"
#include "support/windows_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// Drives the alarm page of TForm1 through its ui() members and checks what it leaves behind: edit
// texts, selections, enabled controls, timers, the tray icon and the message boxes that the
// fixture's fake records. Most slots build a fresh WindowsFixture, often seeded with a start time
// and moved on through w.fake.clock. They arm or disarm by a click, a direct handler call or a
// key, and advance the alarm with tick(). The file-dialog slots run the real QtDialogs or
// DesktopShell against temporary folders instead. cleanup checks after each slot that the current
// folder is the one the test object began in, so any slot that changes it must put it back.
const QString NoAction = QStringLiteral("Выбери действие по истечении времени.");
// Refusal text that refusals() expects whenever the open-file action is on but its path is the
// design path, a folder, a missing file or empty.
const QString NoFile = QStringLiteral("Файл для открытия не найден.");

// Writes the two edits with setText rather than keystrokes, so a test can start from any text,
// including one the field check would not accept from typing, such as "$A".
void setAlarmTime(TForm1 *form, const QString &hour, const QString &minute)
{
    ui(form).Edit3_Hour->setText(hour);
    ui(form).Edit3_Minut->setText(minute);
}

// True only when both alarm timers run; one timer running on its own counts as not running.
bool timersRunning(const TForm1 *form)
{
    return ui(form).Timer2->isActive() && ui(form).Timer3->isActive();
}
} // namespace

// QTest runs each private slot as one test, and a slot named with _data first fills the rows for
// the slot of the same name. The slot then runs once for each row.
class AlarmTest : public QObject {
    Q_OBJECT

private slots:
    // Each test ends in the folder it started in, whatever folder it ran in.
    void cleanup();
    void fieldCheck_data();
    void fieldCheck();
    void prefillAtStartUp();
    void noPrefillAtStartUpWithAnotherPageInFront();
    void prefillOnEveryShowingOfThePage();
    void noPrefillWhenThePageIsAlreadyInFront();
    void actionSwitchesEnableTheirControls();
    void fileChoice();
    void fileButtonClicksOpenOneDialog();
    void fileButtonPressedWhileTheDialogIsOpen();
    void queuedFileChoiceFollowsItsButton_data();
    void queuedFileChoiceFollowsItsButton();
    void refusals_data();
    void refusals();
    void armingStartsBothTimers();
    void editOfTheHourWhileArmed();
    void prefillWaitsWhileArmed_data();
    void prefillWaitsWhileArmed();
    void prefillReadsTheClockOnce();
    void enterRunsTheToggle_data();
    void enterRunsTheToggle();
    void enterRightAfterStartUp();
    void unreadableTimeOnTheRealTimers();
    void realTimersFire();
    void programIsStartedByItsFullPath();
    void fileDialogStartsInTheFolderOfTheCurrentPath_data();
    void fileDialogStartsInTheFolderOfTheCurrentPath();
    void fileDialogKeepsTheCurrentDirectory();

private:
    // Read when QTEST_MAIN constructs the object, before any slot runs, so it holds the folder the
    // whole run started in.
    const QString m_startFolder = QDir::currentPath();
};

// QTest calls this after every slot and after each data row, so a folder left changed fails the
// test that changed it.
void AlarmTest::cleanup()
{
    QCOMPARE(QDir::currentPath(), m_startFolder);
}

// Columns: which box, how the input arrives, the input, the text the box must then hold, and
// whether that text is a reset value left fully selected. The hour resets to "12" and the minute
// to "00".
void AlarmTest::fieldCheck_data()
{
    QTest::addColumn<bool>("hourBox");
    QTest::addColumn<QString>("how"); // "type", "paste" or "erase"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("resetSelected");

    // Backspace over the selected "08" empties the box, and an empty hour resets.
    QTest::newRow("hour erased") << true << "erase" << "" << "12" << true;
    // Typing replaces the selection with "2", then "4" makes "24", which is past 23 and resets to
    // "12". "23" in the next row stays.
    QTest::newRow("hour 24") << true << "type" << "24" << "12" << true;
    QTest::newRow("hour 23") << true << "type" << "23" << "23" << false;
    QTest::newRow("hour 7") << true << "type" << "7" << "7" << false;
    // These pasted texts stay exactly as pasted and reset nothing, unlike the trailing blank, the
    // lone sign and the junk rows below.
    QTest::newRow("hour leading blank") << true << "paste" << " 5" << " 5" << false;
    QTest::newRow("hour trailing blank") << true << "paste" << "5 " << "12" << true;
    QTest::newRow("hour minus") << true << "paste" << "-1" << "-1" << false;
    QTest::newRow("hour hex") << true << "paste" << "$A" << "$A" << false;
    QTest::newRow("hour lone sign") << true << "paste" << "-" << "12" << true;
    QTest::newRow("hour junk") << true << "paste" << "a1" << "12" << true;
    // Minute rows mirror the hour rows with the limit 59 and the reset value "00".
    QTest::newRow("minute 60") << false << "type" << "60" << "00" << true;
    QTest::newRow("minute 59") << false << "type" << "59" << "59" << false;
    QTest::newRow("minute erased") << false << "erase" << "" << "00" << true;
    QTest::newRow("minute junk") << false << "paste" << "5x" << "00" << true;
}

// Starts from a known value with all of it selected, so typed or pasted input replaces the whole
// text instead of being inserted into it.
void AlarmTest::fieldCheck()
{
    QFETCH(bool, hourBox);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, resetSelected);

    WindowsFixture w;
    QVERIFY(w.show());
    EditBox *box = hourBox ? ui(w.form1).Edit3_Hour : ui(w.form1).Edit3_Minut;
    // The start values differ from both reset values and from every input, so a kept start value
    // cannot pass for a reset or an accepted entry.
    box->setText(hourBox ? QStringLiteral("08") : QStringLiteral("15"));
    box->setFocus();
    box->selectAll();
    if (how == QLatin1String("type")) {
        QTest::keyClicks(box, input);
    } else if (how == QLatin1String("paste")) {
        // Goes through the system clipboard, so running this replaces whatever text the clipboard
        // held.
        QApplication::clipboard()->setText(input);
        box->paste();
    } else {
        // Any "how" other than "type" or "paste" is taken as an erase.
        QTest::keyClick(box, Qt::Key_Backspace);
    }

    QCOMPARE(box->text(), expected);
    // The selected text equals the whole reset text, so the reset value is fully selected.
    if (resetSelected)
        QCOMPARE(box->selectedText(), expected);
    // The next key replaces a reset text.
    if (resetSelected) {
        // Because the reset text is selected, the next digit replaces it, giving "3" rather than
        // "123" or "003".
        QTest::keyClick(box, Qt::Key_3);
        QCOMPARE(box->text(), QStringLiteral("3"));
    }
    // The check corrects input silently and never raises a message box.
    QVERIFY(w.fake.messages.shown.isEmpty());
}

// Before show the hour still holds its default "12". Showing fills it from the 09:05:42 clock as
// two-digit "09" and "05", and the seconds are dropped.
void AlarmTest::prefillAtStartUp()
{
    WindowsFixture w(QTime(9, 5, 42));
    QCOMPARE(ui(w.form1).Edit3_Hour->text(), QStringLiteral("12"));
    QVERIFY(w.show());
    QCOMPARE(ui(w.form1).Edit3_Hour->text(), QStringLiteral("09"));
    QCOMPARE(ui(w.form1).Edit3_Minut->text(), QStringLiteral("05"));
}

// The alarm page is not in front when the window appears, so the defaults 12 and 00 remain.
void AlarmTest::noPrefillAtStartUpWithAnotherPageInFront()
{
    WindowsFixture w(QTime(9, 5, 42));
    ui(w.form1).PageControl1->setCurrentWidget(ui(w.form1).TSheet_Other);
    QVERIFY(w.show());
    QCOMPARE(ui(w.form1).Edit3_Hour->text(), QStringLiteral("12"));
    QCOMPARE(ui(w.form1).Edit3_Minut->text(), QStringLiteral("00"));
}

void AlarmTest::prefillOnEveryShowingOfThePage()
{
    WindowsFixture w(QTime(9, 5, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // Options mode is entered first so the second case can leave it and come back.
    ui(form).Pan1_OptionClick();

    // A click on the tab while another page is in front.
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    // The clock moves to 10:20 so a fresh fill can be told from the 09:05 one made at show.
    w.fake.clock.set(QTime(10, 20, 0));
    QTabBar *tabs = ui(form).PageControl1->tabBar();
    // Tab 0 is the alarm sheet, as the next check confirms.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Alarm);
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("10"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("20"));

    // Options mode entered while another page is in front.
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Option);
    // Leaving options mode with Pan1_TimeClick and entering it again brings the alarm page
    // forward, so the fill reads the new 23:07.
    w.fake.clock.set(QTime(23, 7, 0));
    ui(form).Pan1_TimeClick();
    ui(form).Pan1_OptionClick();
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("23"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("07"));
}

// A second options click while the alarm page is already in front keeps the typed 7:30 even though
// the clock now reads 11:11.
void AlarmTest::noPrefillWhenThePageIsAlreadyInFront()
{
    WindowsFixture w(QTime(9, 5, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    setAlarmTime(form, QStringLiteral("7"), QStringLiteral("30"));
    w.fake.clock.set(QTime(11, 11, 0));
    ui(form).Pan1_OptionClick();
    ui(form).Pan1_OptionClick();
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("7"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("30"));
}

// Runs without show. At start only the message action's edit is enabled, and each switch enables
// or disables only its own controls.
void AlarmTest::actionSwitchesEnableTheirControls()
{
    WindowsFixture w;
    TForm1 *form = w.form1.get();
    QVERIFY(ui(form).Edit3_Message->isEnabled());
    QVERIFY(!ui(form).Edit3_OpenFile->isEnabled());
    QVERIFY(!ui(form).SBut_OpenFile->isEnabled());

    // A real mouse click toggles the box through its signals, which a plain setChecked in a test
    // would do too, but this also covers the click path.
    QTest::mouseClick(ui(form).CBox_OpenFile, Qt::LeftButton);
    QVERIFY(ui(form).Edit3_OpenFile->isEnabled());
    QVERIFY(ui(form).SBut_OpenFile->isEnabled());
    QTest::mouseClick(ui(form).CBox_Message, Qt::LeftButton);
    QVERIFY(!ui(form).Edit3_Message->isEnabled());

    QTest::mouseClick(ui(form).CBox_OpenFile, Qt::LeftButton);
    QVERIFY(!ui(form).Edit3_OpenFile->isEnabled());
    QVERIFY(!ui(form).SBut_OpenFile->isEnabled());
    QTest::mouseClick(ui(form).CBox_Message, Qt::LeftButton);
    QVERIFY(ui(form).Edit3_Message->isEnabled());
}

// The typed path length limit must not cut a path that comes from the dialog, and a cancelled
// dialog must leave the edit as it was.
void AlarmTest::fileChoice()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    ui(form).CBox_OpenFile->setChecked(true);
    // The path is 5 + 200 + 4 = 209 characters.
    const QString longPath = QStringLiteral("/tmp/") + QString(200, QLatin1Char('a')) + QStringLiteral(".txt");
    // The fake answers the dialog openings in turn: the first picks longPath, and the second,
    // nullopt, is a cancel.
    w.fake.dialogs.files = {longPath, std::nullopt};

    // fileSeeds records the path each opening was given, so this text must show up as the first
    // seed.
    ui(form).Edit3_OpenFile->setText(QStringLiteral("c:\\"));
    QTest::mouseClick(ui(form).SBut_OpenFile, Qt::LeftButton);
    // The dialog opens once the click is over.
    QTRY_COMPARE(w.fake.dialogs.fileSeeds, QStringList{QStringLiteral("c:\\")});
    QCOMPARE(ui(form).Edit3_OpenFile->text(), longPath); // whole, past the typing limit

    // A direct call to the handler opens the dialog at once, so the seed is checked without
    // waiting. It is seeded with the path the first choice left in the edit.
    ui(form).SBut_OpenFileClick(); // cancelled
    QCOMPARE(w.fake.dialogs.fileSeeds.last(), longPath);
    QCOMPARE(ui(form).Edit3_OpenFile->text(), longPath);
}

// The dialog opens once the click is over. Clicks that come before it opens (a double click
// read in one batch, two presses of a screen reader) open it once, never one inside another.
void AlarmTest::fileButtonClicksOpenOneDialog()
{
    // Counts the file dialogs shown, and how many stood open at once.
    struct Shows : QObject {
        // Total QFileDialog shows seen since the filter was installed.
        int shown = 0;
        // Dialogs shown and not yet hidden.
        int open = 0;
        // Peak of open, which shows whether a dialog ever opened inside another.
        int mostAtOnce = 0;
        // Only Show and Hide events of QFileDialog objects count. Returning false lets every event
        // go on to its target unchanged.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (qobject_cast<QFileDialog *>(watched) && event->type() == QEvent::Show) {
                ++shown;
                mostAtOnce = std::max(mostAtOnce, ++open);
            } else if (qobject_cast<QFileDialog *>(watched) && event->type() == QEvent::Hide) {
                --open;
            }
            return false;
        }
    } shows;
    // An application-wide filter sees the dialog's events although the dialog does not exist yet
    // when it is installed.
    qApp->installEventFilter(&shows);

    // The real QtDialogs puts up actual QFileDialog windows that the filter can count, unlike the
    // fake's list of answers.
    QtDialogs dialogs;
    WindowsFixture w({.dialogs = &dialogs});
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    showFileButton(form);
    FileDialogCanceller canceller(form);

    // Two clicks with no event loop in between, like clicks read in one batch.
    ui(form).SBut_OpenFile->click();
    ui(form).SBut_OpenFile->click();
    // Neither click has opened anything yet, because the opening waits for the event loop.
    QCOMPARE(shows.shown, 0);
    QTRY_COMPARE(shows.shown, 1);
    QTRY_COMPARE(shows.open, 0);
    // Whatever the clicks left queued has run by now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(shows.shown, 1);
    QCOMPARE(shows.mostAtOnce, 1);
    // Afterwards the button opens the dialog again.
    QTest::mouseClick(ui(form).SBut_OpenFile, Qt::LeftButton);
    QTRY_COMPARE(shows.shown, 2);
    QTRY_COMPARE(shows.open, 0);
    // Removed before shows, a local, goes out of scope.
    qApp->removeEventFilter(&shows);
}

// A press of the button while its dialog is open (a screen reader's press action reaches a
// button past the dialog's modality) opens no second dialog, then or after the first closes.
void AlarmTest::fileButtonPressedWhileTheDialogIsOpen()
{
    // Same counting as in the test above, plus the button to press from inside the dialog's own
    // event loop.
    struct Shows : QObject {
        QToolButton *button = nullptr;
        int shown = 0;
        int open = 0;
        int mostAtOnce = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *dialog = qobject_cast<QFileDialog *>(watched);
            if (dialog && event->type() == QEvent::Show) {
                ++shown;
                mostAtOnce = std::max(mostAtOnce, ++open);
                // The press, then the dialog's cancel, each in its turn in the dialog's loop.
                if (shown == 1) {
                    // The click arrives while the dialog is modal. The reject is queued so it runs
                    // after the click's own work, in the same nested loop.
                    button->click();
                    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                }
            } else if (dialog && event->type() == QEvent::Hide) {
                --open;
            }
            return false;
        }
    } shows;

    QtDialogs dialogs;
    WindowsFixture w({.dialogs = &dialogs});
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    showFileButton(form);
    FileDialogCanceller canceller(form);
    // Set before the filter is installed, because the filter presses this button on the first
    // dialog show.
    shows.button = ui(form).SBut_OpenFile;
    qApp->installEventFilter(&shows);

    ui(form).SBut_OpenFile->click();
    // Waits until the first dialog has been shown and has closed again.
    QTRY_VERIFY(shows.shown > 0 && shows.open == 0);
    // Anything the inner click queued runs now, after the first dialog closed, so a late second
    // opening would be counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&shows);
    QCOMPARE(shows.mostAtOnce, 1);
    // The press made during the open dialog led to no dialog, either nested or afterwards.
    QCOMPARE(shows.shown, 1);
}

// "between" names what happens after the click but before its queued opening runs. "opens" says
// whether a dialog must still come up.
void AlarmTest::queuedFileChoiceFollowsItsButton_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("opens");
    QTest::newRow("nothing between") << QString() << true;
    // The click and the switch read in one batch (two quick presses, a screen reader's two
    // calls): the switch has turned the file action and its button off.
    QTest::newRow("file action switched off") << QStringLiteral("switch off") << false;
    // The window went off the screen before its dialog could open.
    QTest::newRow("window hidden") << QStringLiteral("hide") << false;
}

// The dialog opens after the click: by then the click may stand for nothing. A button turned
// off, or a window no longer shown, opens no dialog and takes no file.
void AlarmTest::queuedFileChoiceFollowsItsButton()
{
    QFETCH(QString, between);
    QFETCH(bool, opens);
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    ui(form).CBox_OpenFile->setChecked(true);
    ui(form).Edit3_OpenFile->setText(QStringLiteral("/tmp/before.txt"));
    // One answer is ready, so an opening that does happen replaces the edit text with this path.
    w.fake.dialogs.files = {QStringLiteral("/tmp/chosen.txt")};

    // click() only queues the opening, so the step below runs before it.
    ui(form).SBut_OpenFile->click();
    if (between == QLatin1String("switch off"))
        ui(form).CBox_OpenFile->setChecked(false);
    else if (between == QLatin1String("hide"))
        form->hide();
    // Nothing has opened yet, whatever the row did.
    QCOMPARE(w.fake.dialogs.fileSeeds.size(), 0);
    // Whatever the click left queued runs now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(w.fake.dialogs.fileSeeds.size(), opens ? 1 : 0);
    // Without an opening, the edit keeps the path it had before the click.
    QCOMPARE(ui(form).Edit3_OpenFile->text(), opens ? QStringLiteral("/tmp/chosen.txt") : QStringLiteral("/tmp/before.txt"));
}

// An empty refusal means the click must arm the alarm without any box.
void AlarmTest::refusals_data()
{
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("openFile");
    QTest::addColumn<QString>("path"); // "@" stands for the fixture's folder, "+" for a file in it
    QTest::addColumn<QString>("refusal");

    // With neither action chosen, the alarm is refused even though the path names an existing
    // file.
    QTest::newRow("no action") << false << false << "+" << NoAction;
    // The message action is on too, but the open-file action still needs an existing file, and
    // "c:\\" is none here.
    QTest::newRow("design path") << true << true << "c:\\" << NoFile;
    QTest::newRow("folder") << false << true << "@" << NoFile;
    QTest::newRow("missing file") << false << true << "@/gone.txt" << NoFile;
    QTest::newRow("empty path") << true << true << "" << NoFile;
    // The same unusable path passes once the open-file action is off, so the path is checked only
    // for that action.
    QTest::newRow("message only") << true << false << "c:\\" << QString();
    QTest::newRow("existing file") << false << true << "+" << QString();
}

void AlarmTest::refusals()
{
    QFETCH(bool, message);
    QFETCH(bool, openFile);
    QFETCH(QString, path);
    QFETCH(QString, refusal);

    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // "+" is replaced by a whole path to a made file. After that, any "@" becomes the fixture
    // folder, so "@/gone.txt" names a file that does not exist in it.
    if (path == QLatin1String("+"))
        path = makeFile(w);
    path.replace(QLatin1Char('@'), w.folder.path());
    ui(form).CBox_Message->setChecked(message);
    ui(form).CBox_OpenFile->setChecked(openFile);
    ui(form).Edit3_OpenFile->setText(path);

    // A click on the alarm panel either arms the alarm or puts up a refusal.
    QTest::mouseClick(ui(form).Pan3_Alarm, Qt::LeftButton);

    if (refusal.isEmpty()) {
        QVERIFY(w.fake.messages.shown.isEmpty());
        QCOMPARE(ui(form).Pan3_Alarm->caption(), Armed);
        QVERIFY(form->alarmArmed());
        return;
    }
    // A refusal is exactly one plain box with the app title, owned by the form.
    QCOMPARE(w.fake.messages.shown.size(), 1);
    const auto &box = w.fake.messages.shown.first();
    QCOMPARE(box.kind, QStringLiteral("plain"));
    QCOMPARE(box.caption, App::Title);
    QCOMPARE(box.text, refusal);
    QCOMPARE(box.owner, form);
    // alarmNotIdle returns an empty string for an alarm these tests take as idle, so a refusal
    // leaves no part of the alarm running.
    QCOMPARE(alarmNotIdle(form), QString());
    // A refused alarm never shows the tray icon.
    QVERIFY(!ui(form).RxTray->isVisible());
}

// Arming starts both timers at one second, with Timer2 repeating, and shows the tray icon. The
// second click undoes all of it without any box.
void AlarmTest::armingStartsBothTimers()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    QCOMPARE(alarmNotIdle(form), QString());

    ui(form).Pan3_AlarmClick();
    QVERIFY(form->alarmArmed());
    QVERIFY(timersRunning(form));
    QCOMPARE(ui(form).Timer2->interval(), 1000);
    QCOMPARE(ui(form).Timer3->interval(), 1000);
    QVERIFY(!ui(form).Timer2->isSingleShot());
    QVERIFY(ui(form).RxTray->isVisible());

    ui(form).Pan3_AlarmClick();
    QCOMPARE(alarmNotIdle(form), QString());
    QVERIFY(!ui(form).RxTray->isVisible());
    QVERIFY(w.fake.messages.shown.isEmpty());
}

// An hour typed while armed is the next time it comes round: 16 at 17:00 is tomorrow's,
// the running hour 17 rings at the next tick.
void AlarmTest::editOfTheHourWhileArmed()
{
    // Armed for 18:00 at 17:00, the first tick neither beeps nor rings.
    WindowsFixture w(QTime(17, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    setAlarmTime(form, QStringLiteral("18"), QStringLiteral("00"));
    ui(form).Pan3_AlarmClick();
    tick(w);
    QCOMPARE(w.fake.beeper.beeps, 0);
    QVERIFY(w.fake.messages.shown.isEmpty());
    QVERIFY(form->alarmArmed());

    ui(form).Edit3_Hour->setFocus();
    ui(form).Edit3_Hour->selectAll();
    QTest::keyClicks(ui(form).Edit3_Hour, QStringLiteral("16"));
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("16"));
    // The expected tooltips hold two blanks before the time, so a change in the tooltip's spacing
    // fails these checks.
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок завтра в  16:00"));
    tick(w);
    QVERIFY(w.fake.messages.shown.isEmpty());
    QVERIFY(form->alarmArmed());

    ui(form).Edit3_Hour->selectAll();
    QTest::keyClicks(ui(form).Edit3_Hour, QStringLiteral("17"));
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок в  17:00"));
    // The hour 17 equals the clock's 17:00, so this tick rings: one information box, and the alarm
    // disarms.
    tick(w);
    QCOMPARE(w.fake.messages.texts(QStringLiteral("information")).size(), 1);
    QVERIFY(!form->alarmArmed());
}

// Three ways the alarm page comes back to the front after another page was shown.
void AlarmTest::prefillWaitsWhileArmed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tab clicked after another page") << "tab";
    QTest::newRow("options mode entered from another page") << "options";
    QTest::newRow("reset") << "reset";
}

// While the alarm is armed, showing the page must not overwrite the set 18:05 with the clock's
// 17:10.
void AlarmTest::prefillWaitsWhileArmed()
{
    QFETCH(QString, how);
    WindowsFixture w(QTime(17, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    ui(form).Pan1_OptionClick();
    setAlarmTime(form, QStringLiteral("18"), QStringLiteral("05"));
    ui(form).Pan3_AlarmClick();
    QVERIFY(form->alarmArmed());
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    w.fake.clock.set(QTime(17, 10, 30));

    if (how == QLatin1String("tab")) {
        QTabBar *tabs = ui(form).PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    } else if (how == QLatin1String("options")) {
        ui(form).Pan1_TimeClick();
        ui(form).Pan1_OptionClick();
    } else {
        // After Pan2_ResetClick the alarm page is brought forward by hand, so every row ends with
        // the alarm page in front.
        ui(form).Pan2_ResetClick();
        ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Alarm);
    }
    QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Alarm);
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("18"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("05"));
    QCOMPARE(ui(form).RxTray->toolTip(), QStringLiteral("Звонок в  18:05"));
    // 17:10 is not 18:05, so the tick leaves the alarm armed and silent.
    tick(w);
    QVERIFY(form->alarmArmed());
    QVERIFY(w.fake.messages.texts(QStringLiteral("information")).isEmpty());

    // Once disarmed, the next showing of the page fills in the time again.
    ui(form).Pan3_AlarmClick();
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Alarm);
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("17"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("10"));
}

void AlarmTest::prefillReadsTheClockOnce()
{
    // The last millisecond of an hour: a second reading of the clock would already be in the
    // next hour and pair the old hour with its minute 00.
    WindowsFixture w(QTime(9, 5, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    ui(form).Pan1_OptionClick();
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    w.fake.clock.set(QTime(9, 59, 59, 999));
    // Each read of the fake clock now moves it on, so two reads around 09:59:59.999 would give
    // hour 09 and minute 00, shown as "09:00", which fails.
    w.fake.clock.advanceEachRead = 1;
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Alarm);
    // Reset so later reads leave the clock still.
    w.fake.clock.advanceEachRead = 0;
    const QString shown = ui(form).Edit3_Hour->text() + QLatin1Char(':') + ui(form).Edit3_Minut->text();
    // Either reading is a consistent pair, and which one the single read gets does not matter.
    QVERIFY2(shown == QLatin1String("09:59") || shown == QLatin1String("10:00"), qPrintable(shown));
}

// Each row name is an object name, looked up with findChild in the test.
void AlarmTest::enterRunsTheToggle_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : {"Edit3_Hour", "Edit3_Minut", "Edit3_Message", "Edit3_OpenFile",
                             "CBox_Message", "CBox_OpenFile"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Return arms and keypad Enter disarms from any of these controls, and neither key changes the
// control itself. The existing file and 18:00 at 14:00 let arming pass without ringing.
void AlarmTest::enterRunsTheToggle()
{
    QFETCH(QString, control);

    WindowsFixture w(QTime(14, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    ui(form).Pan1_OptionClick();
    ui(form).CBox_OpenFile->setChecked(true);
    ui(form).Edit3_OpenFile->setText(makeFile(w));
    setAlarmTime(form, QStringLiteral("18"), QStringLiteral("00"));
    // findChild matches objectName, so a renamed widget fails here rather than passing.
    auto *target = form->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();
    auto *edit = qobject_cast<EditBox *>(target);
    auto *check = qobject_cast<QCheckBox *>(target);
    const QString textBefore = edit ? edit->text() : QString();
    // For a checkbox, the key must not toggle it. For an edit, it must insert nothing.
    const bool tickBefore = check && check->isChecked();

    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(form->alarmArmed());
    QTest::keyClick(target, Qt::Key_Enter);
    QCOMPARE(ui(form).Pan3_Alarm->caption(), Idle);

    if (edit)
        QCOMPARE(edit->text(), textBefore);
    if (check)
        QCOMPARE(check->isChecked(), tickBefore);
    // Other characters go through.
    if (edit) {
        // Proves the edit still takes ordinary keys after the Enter handling.
        edit->setText(QString());
        QTest::keyClicks(edit, QStringLiteral("1"));
        QCOMPARE(edit->text(), QStringLiteral("1"));
    }
    QVERIFY(w.fake.messages.shown.isEmpty());
}

// Started at 14:00:00.300. The hour box has focus at show, and Return arms at the prefilled 14:00,
// which is the current minute, so the first tick rings.
void AlarmTest::enterRightAfterStartUp()
{
    WindowsFixture w(QTime(14, 0, 0, 300));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    QCOMPARE(form->focusWidget(), ui(form).Edit3_Hour);
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    QVERIFY(form->alarmArmed());
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("14"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("00"));
    tick(w);
    QCOMPARE(w.fake.messages.texts(QStringLiteral("information")), QStringList{QStringLiteral("Время истекло !")});
    QVERIFY(!form->alarmArmed());
}

// Uses the real timers rather than tick(). An hour text that cannot be read gives exactly one
// error box and disarms, waiting up to ten seconds.
void AlarmTest::unreadableTimeOnTheRealTimers()
{
    WindowsFixture w(QTime(14, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    setAlarmTime(form, QStringLiteral("$A"), QStringLiteral("00"));
    ui(form).Pan3_AlarmClick();
    QTRY_COMPARE_WITH_TIMEOUT(w.fake.messages.texts(QStringLiteral("error")).size(), 1, 10000);
    QVERIFY(!form->alarmArmed());
    // Two more seconds: no further box from either timer.
    QTest::qWait(2200);
    QCOMPARE(w.fake.messages.shown.size(), 1);
}

// Real timers at the current 14:00 ring within ten seconds. At most one beep may come before the
// box.
void AlarmTest::realTimersFire()
{
    WindowsFixture w(QTime(14, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    setAlarmTime(form, QStringLiteral("14"), QStringLiteral("00"));
    ui(form).Pan3_AlarmClick();
    QVERIFY(timersRunning(form));
    QTRY_COMPARE_WITH_TIMEOUT(w.fake.messages.texts(QStringLiteral("information")).size(), 1, 10000);
    QVERIFY(!form->alarmArmed());
    QVERIFY(w.fake.beeper.beeps <= 1);
}

// The script writes the count of arguments it got into the marker file, so "[0]" means it ran with
// none. The blank in its name would split a path that is not kept whole.
void AlarmTest::programIsStartedByItsFullPath()
{
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("ran"));
    const QString script = folder.filePath(QStringLiteral("wake up.sh"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes what it was given, so that arguments would show.
    file.write(QStringLiteral("#!/bin/sh\necho \"[$#]\" > '%1'\n").arg(marker).toUtf8());
    file.close();
    // The script needs the owner's execute bit to run directly as a program.
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));

    // From its own folder, by a bare name that is no program on PATH.
    DesktopShell shell;
    QStringList failures;
    {
        // The scope ends right after openPath, so the later wait and cleanup run back in the
        // starting folder.
        InFolder here(folder.path());
        // Each path that could not be opened is collected here, and the list must stay empty.
        shell.openPath(QStringLiteral("wake up.sh"), [&](const QString &path) { failures << path; });
    }

    // The program runs on its own, so the test waits up to ten seconds for the marker to fill.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 10000);
    QFile result(marker);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll().trimmed(), QByteArray("[0]"));
    QVERIFY(failures.isEmpty());
}

// A path whose folder exists starts the dialog there. A missing folder or an empty path starts it
// in the home folder.
void AlarmTest::fileDialogStartsInTheFolderOfTheCurrentPath_data()
{
    QTest::addColumn<QString>("current"); // "@" stands for a folder that exists
    QTest::addColumn<bool>("inFolder");

    QTest::newRow("file in a folder") << "@/alarm.txt" << true;
    QTest::newRow("folder with slash") << "@/" << true;
    QTest::newRow("missing folder") << "/nowhere/at/all/x.txt" << false;
    QTest::newRow("empty") << "" << false;
}

// chooseFile runs the dialog's loop until it closes. The 20 ms timer fires inside that loop,
// records the folder of the visible dialog and cancels it.
void AlarmTest::fileDialogStartsInTheFolderOfTheCurrentPath()
{
    QFETCH(QString, current);
    QFETCH(bool, inFolder);

    QTemporaryDir folder;
    current.replace(QLatin1Char('@'), folder.path());
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    QString startedIn;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &owner, [&] {
        // The dialog is found only as a child of owner, so it must be created with owner as its
        // parent.
        if (auto *dialog = owner.findChild<QFileDialog *>(); dialog && dialog->isVisible()) {
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    poll.start(20);
    QtDialogs dialogs;
    const auto chosen = dialogs.chooseFile(&owner, current);
    poll.stop();

    // A cancelled dialog yields no path.
    QVERIFY(!chosen);
    // absolutePath on both sides compares the temporary folder in the same form the dialog reports
    // it.
    QCOMPARE(startedIn, inFolder ? QDir(folder.path()).absolutePath() : QDir::homePath());
}

void AlarmTest::fileDialogKeepsTheCurrentDirectory()
{
    QTemporaryDir start;
    QTemporaryDir elsewhere;
    const QString picked = elsewhere.filePath(QStringLiteral("tune.ogg"));
    // An empty file is enough for the dialog to accept the name typed below.
    QFile(picked).open(QIODevice::WriteOnly);
    // Held for the whole test, so the check below sees whether the dialog moved the current folder
    // away from start.
    InFolder here(start.path());

    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    Qt::WindowModality modality = Qt::NonModal;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &owner, [&] {
        if (auto *dialog = owner.findChild<QFileDialog *>(); dialog && dialog->isVisible()) {
            modality = dialog->windowModality();
            // As typed into the file name box, which takes no selection while it has the focus.
            dialog->setDirectory(elsewhere.path());
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(picked).fileName());
            // QFileDialog's accept override is not public, so the call goes through QDialog.
            // Virtual dispatch still runs QFileDialog's version, which reads the name box.
            static_cast<QDialog *>(dialog)->accept();
            // If accept refused the name, reject closes the dialog so chooseFile returns and the
            // test does not hang.
            if (dialog->isVisible())
                dialog->reject(); // never left hanging
        }
    });
    poll.start(20);
    QtDialogs dialogs;
    const auto chosen = dialogs.chooseFile(&owner, QStringLiteral("c:\\"));
    poll.stop();

    // value_or turns a cancel into an empty string, so a failure prints a path against a path.
    QCOMPARE(chosen.value_or(QString()), picked);
    QCOMPARE(QDir::currentPath(), start.path());
    // The dialog blocks only its owner window, not the whole application.
    QCOMPARE(modality, Qt::WindowModal);
}

// Creates a QApplication, since widgets need one, and runs every slot of AlarmTest. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(AlarmTest)
#include "tst_alarm.moc"
