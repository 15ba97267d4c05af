// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a clock: start-up, the three modes, the menu and its keys, the press
// look, the layered digits, the shadow placement and the volume switch.
#include "support/windows_fixture.h"

#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "platform/window/window_order.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QTabWidget>
#include <QTimeZone>
#include <QTimer>

using Bevel = BevelPanel::Bevel;

namespace {
// Counts the paint events a widget receives and the area they cover.
class PaintCounter : public QObject {
public:
    // Installs itself as an event filter on the widget and stays installed until it is destroyed,
    // so each test makes its counter only after the paints it should ignore.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion area;
    // Counts each paint event and adds its region to area, which gives the union of everything
    // repainted. Returning false lets the widget still paint as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            area += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

// One letter per mode panel in the order time, date, options: 'L' when the panel's outer bevel is
// lowered, 'r' otherwise. Time mode, for example, gives "Lrr".
QString bevels(const TForm1 &form)
{
    QString marks;
    for (const BevelPanel *panel : {ui(form).Pan1_Time, ui(form).Pan1_Date, ui(form).Pan1_Option})
        marks += panel->outerBevel() == Bevel::Lowered ? QLatin1Char('L') : QLatin1Char('r');
    return marks;
}

// One letter per mode menu item in the order time, date, options: 'x' when checked, '.' when not.
// Date mode with its item ticked gives ".x.".
QString checks(const TForm1 &form)
{
    QString marks;
    for (const QAction *item : {ui(form).N1_Time, ui(form).N2_Date, ui(form).N3_Option})
        marks += item->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
    return marks;
}

// Shadow label's top-left corner minus the base label's top-left corner. A shadow distance d
// should give QPoint(d, d).
QPoint shadowOffset(const PaintedLabel *shadow, const PaintedLabel *base)
{
    return QPoint(shadow->left() - base->left(), shadow->top() - base->top());
}
} // namespace

// Each slot builds its own WindowsFixture, so no window, setting or fake clock state carries over
// from one test to the next.
class ClockWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsInTimeModeWithTheTimeShown();
    void firstDrawingShowsTheStoredLook_data();
    void firstDrawingShowsTheStoredLook();
    void startCompletesOnceDrawn();
    void startCompletesWhenNeverDrawn();
    void inputBeforeTheStartCompletesIsTaken();
    void closeBeforeTheStartCompletes_data();
    void closeBeforeTheStartCompletes();
    void modeCommands_data();
    void modeCommands();
    void optionsModeBringsTheAlarmPageToTheFront();
    void shortcutKeys_data();
    void shortcutKeys();
    void ctrlHInAnEditBoxTypesNothing();
    void keysDoNothingWhileTheHelpWindowIsActive();
    void escEndsTheProgram();
    void popupMenuItemsRunTheirCommands();
    void pressLookAndClickOnlyOverThePanel();
    void clickSelectsTheWholeNumber();
    void shadowPlacement_data();
    void shadowPlacement();
    void volumeSwitch();
    void secondTickInTheSameSecondRepaintsNothing();
    void dateFollowsTheDay_data();
    void dateFollowsTheDay();
    void timeAndDateComeFromOneReading();
    void clockTicksAtTheTurnOfTheSecondUntilHidden();
    void stayOnTopMovesBothWindows();
    void helpCommandShowsAndHidesTheHelpWindow();
};

void ClockWindowTest::startsInTimeModeWithTheTimeShown()
{
    // The fixture's fake clock is set to 9:05:07, which the labels show as "09:05:07", with each
    // field zero-padded to two digits.
    WindowsFixture windows(QTime(9, 5, 7));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());

    // Time mode gives the smallest window, 376 by 95; the date mode grows it to 376 by 193 and the
    // options mode to 580 by 193, as the mode rows further down check.
    QCOMPARE(form.size(), QSize(376, 95));
    QCOMPARE(bevels(form), QStringLiteral("Lrr"));
    // Start-up puts the window in time mode without ticking any mode item, so the marks read "..."
    // rather than "x..".
    QCOMPARE(checks(form), QStringLiteral("..."));
    QVERIFY(!ui(form).N4_Help->isChecked());
    QCOMPARE(ui(form).Pan1_Help->outerBevel(), Bevel::Raised);
    QVERIFY(windows.form2->isHidden());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavrix  ver 2.0"));
    // Stay-on-top is on by default, and maximising is not offered because the window keeps a fixed
    // size in each mode.
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // All five labels of the time stack show the time, and those of the date stack, out of
    // sight, today's date: a window stretched by its window manager shows no design text.
    for (const PaintedLabel *label : {ui(form).Lab1_Time_Number, ui(form).Lab1_TV1, ui(form).Lab1_TV2,
                                      ui(form).Lab1_TV3, ui(form).Lab1_Time_Shade})
        QCOMPARE(label->text(), QStringLiteral("09:05:07"));
    for (const PaintedLabel *label : {ui(form).Lab1_Date_Number, ui(form).Lab1_DV1, ui(form).Lab1_DV2,
                                      ui(form).Lab1_DV3, ui(form).Lab1_Date_Shade})
        QCOMPARE(label->text(), QStringLiteral("12/13/26"));
    // The window in time mode is too small to show the options pages, yet the alarm page is
    // already in front and the hour box has the focus.
    QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Alarm);
    QCOMPARE(form.focusWidget(), ui(form).Edit3_Hour);
}

void ClockWindowTest::firstDrawingShowsTheStoredLook_data()
{
    // Each row gives the raw contents of the settings file handed to the fixture; an empty array
    // means no file at all.
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("every look changed")
        << QByteArray("[Option]\nFontTime_name=DejaVu Serif\nFontTime_size=40\nFontTime_col=clBlue\n"
                      "FontTime_fsBold=0\nFontTime_fsItalic=1\nFontTime_fsUnderline=1\ncol_VT=clLime\n"
                      "col_Shade=clYellow\ncol_Fon=clTeal\nCBox_Fon=0\ncol_Label=clRed\nLong=-3\n");
    QTest::newRow("no volume, a background while Windows stays ticked")
        << QByteArray("[Option]\ncol_Fon=clAqua\nCBox_V=1\nLong=2\n");
    // Per the row name, a distance of 15 is out of range and the box turns it into 9.
    QTest::newRow("a distance the box makes 9, no font name")
        << QByteArray("[Option]\nLong=15\nFontTime_name=\nFontTime_size=20\n");
    // The only row that holds a colour text that cannot be read, and so the only one expected to
    // produce an error box further down.
    QTest::newRow("an unreadable colour") << QByteArray("[Option]\ncol_Shade=zz\ncol_VT=clBlue\n");
    QTest::newRow("date font without a name")
        << QByteArray("[Option]\nFontDate_name=\nFontDate_size=30\nFontDate_col=clFuchsia\n");
    QTest::newRow("fonts the desktop lacks")
        << QByteArray("[Option]\nFontTime_name=No Such Face\nFontDate_name=Nor This\n");
    QTest::newRow("date look, no volume, shadow up left")
        << QByteArray("[Option]\nFontDate_fsBold=0\nFontDate_fsStrikeout=1\ncol_VD=clNavy\nCBox_V=1\nLong=-3\n");
    QTest::newRow("the time's font for both")
        << QByteArray("[Option]\nCBox_Font=1\nFontTime_name=DejaVu Serif\nFontDate_name=DejaVu Sans Mono\n");
    QTest::newRow("a distance that is no number") << QByteArray("[Option]\nLong=abc\n");
    QTest::newRow("an own background, caption colour")
        << QByteArray("[Option]\nCBox_Fon=0\ncol_Fon=$00102030\ncol_Label=clWhite\n");
    QTest::newRow("every choice at its extreme")
        << QByteArray("[Option]\nFontTime_size=72\nFontDate_size=1\nLong=9\nCBox_V=0\nCBox_Top=0\n");
}

// The clock is drawn before its options pages are made: the first drawing already shows the
// stored look, pixel for pixel as the complete start shows it.
void ClockWindowTest::firstDrawingShowsTheStoredLook()
{
    QFETCH(QByteArray, file);
    // startCompleted false stops after the first half of the start, so the window can be grabbed
    // before its options pages exist.
    WindowsFixture w({.time = QTime(9, 5, 7), .settingsFile = file, .startCompleted = false});
    TForm1 &form = *w.form1;
    QVERIFY(!form.findChild<QTabWidget *>());
    QCOMPARE(form.size(), QSize(376, 95));
    // The grab taken before the second half, to be compared pixel for pixel with the grab taken
    // after it.
    const QImage first = form.grab().toImage();

    // Runs the second half by hand; it creates the tab widget that holds the options pages.
    form.completeStart();
    QVERIFY(form.findChild<QTabWidget *>());
    // The load's box comes with the second half, once.
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")).size(), file.contains("zz") ? 1 : 0);
    QCOMPARE(form.size(), QSize(376, 95));
    QCOMPARE(bevels(form), QStringLiteral("Lrr"));
    // The two images must be identical, so the second half may not change anything that was
    // already drawn.
    QVERIFY(form.grab().toImage() == first);
}

// The second half runs by itself once the window is drawn, and leaves what a start in one go
// leaves: the alarm page in front with the clock's hour and minute, the focus in the hour
// box, the clock ticking, the stay-on-top choice read.
void ClockWindowTest::startCompletesOnceDrawn()
{
    // CBox_Top=0 in the file must turn stay-on-top off once the second half has read the settings.
    WindowsFixture w({.time = QTime(9, 5, 7), .settingsFile = "[Option]\nCBox_Top=0\n", .startCompleted = false});
    TForm1 &form = *w.form1;
    const PaintCounter drawings(&form);
    form.show();
    // Polls the event loop until the first paint arrives.
    QTRY_VERIFY(drawings.paints > 0);
    // What the first drawing asked for runs in the event loop's next pass.
    QCoreApplication::sendPostedEvents(&form, QEvent::MetaCall);
    QVERIFY(form.findChild<QTabWidget *>());
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Alarm);
    // The alarm hour and minute boxes take the clock's 9:05 as "09" and "05".
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("09"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("05"));
    QCOMPARE(form.focusWidget(), ui(form).Edit3_Hour);
    QVERIFY(ui(form).Timer1->isActive());
    QCOMPARE(checks(form), QStringLiteral("..."));
    QVERIFY(!ui(form).CBox_Top->isChecked());
    QVERIFY(!WindowOrder::isTopMost(&form));
    QVERIFY(w.fake.messages.shown.isEmpty());
    // The window and the tray take the figure at both sizes.
    QCOMPARE(form.windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // An equal cache key shows that the tray and the window use the same icon data.
    QCOMPARE(ui(form).RxTray->icon().cacheKey(), form.windowIcon().cacheKey());
}

void ClockWindowTest::startCompletesWhenNeverDrawn()
{
    WindowsFixture w({.startCompleted = false});
    TForm1 &form = *w.form1;
    // With updates disabled no paint event ever comes, so the completion has to be started some
    // other way. QTRY_VERIFY keeps the event loop running until the tab widget shows up.
    form.setUpdatesEnabled(false);
    form.show();
    QTRY_VERIFY(form.findChild<QTabWidget *>());
}

// A key or click that reaches the window before the rest of its start (a script that types at
// once) is not lost: the start completes first, and the input runs its reaction.
void ClockWindowTest::inputBeforeTheStartCompletesIsTaken()
{
    {
        WindowsFixture w({.startCompleted = false});
        // Ctrl+H reaches the form before the completion; the help window must open and its panel
        // must show lowered.
        QTest::keyClick(w.form1.get(), Qt::Key_H, Qt::ControlModifier);
        QVERIFY(w.form2->isVisible());
        QCOMPARE(ui(w.form1).Pan1_Help->outerBevel(), Bevel::Lowered);
    }
    {
        WindowsFixture w({.startCompleted = false});
        // A click on the options panel before the completion must still complete the start and
        // switch to options mode, giving 580 by 193 and "rrL".
        QTest::mouseClick(w.form1->findChild<BevelPanel *>(QStringLiteral("Pan1_Option")), Qt::LeftButton);
        QCOMPARE(w.form1->size(), QSize(580, 193));
        QCOMPARE(bevels(*w.form1), QStringLiteral("rrL"));
    }
}

void ClockWindowTest::closeBeforeTheStartCompletes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no file, shown, not yet drawn") << QByteArray() << true;
    // CBox_Save=1 asks for the settings to be saved when the program ends.
    QTest::newRow("settings kept, shown, not yet drawn") << QByteArray("[Option]\nCBox_Save=1\nLong=3\n") << true;
    QTest::newRow("no file, never shown") << QByteArray() << false;
}

// The window manager's close (its title bar button, a taskbar's menu on a window started
// minimised) is no input to the window and may come before the options pages are made: the
// program ends as after a complete start, and keeps the settings when asked to.
void ClockWindowTest::closeBeforeTheStartCompletes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, shown);
    WindowsFixture w({.settingsFile = file, .startCompleted = false});
    TForm1 &form = *w.form1;
    if (shown) {
        // Shown but never painted, so the close comes while the second half is still pending, as
        // the next check confirms.
        form.setUpdatesEnabled(false);
        form.show();
    }
    QVERIFY(!form.findChild<QTabWidget *>());
    // As a WM_DELETE_WINDOW message reaches it.
    QVERIFY(form.windowHandle() ? form.windowHandle()->close() : form.close());
    // The program must end exactly once, with no message box.
    QCOMPARE(w.programEnds, 1);
    QVERIFY(w.fake.messages.shown.isEmpty());
    QFile saved(w.settingsPath());
    // The file exists only for the row that wrote one. FontTime_name= was not in that file, so
    // finding it shows the settings were written again when the program ended.
    QCOMPARE(saved.exists(), !file.isEmpty());
    if (saved.open(QIODevice::ReadOnly))
        QVERIFY(saved.readAll().contains("FontTime_name="));
}

void ClockWindowTest::modeCommands_data()
{
    // Each letter is one panel click: t for time, d for date, o for options, run in order.
    QTest::addColumn<QString>("commands"); // t, d, o
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("bevels");
    QTest::addColumn<QString>("checks");

    QTest::newRow("date") << "d" << QSize(376, 193) << "rLr" << ".x.";
    // Clicking date again while in date mode keeps the mode and the bevels but clears the item's
    // tick; a third click sets the tick again.
    QTest::newRow("date twice removes its mark") << "dd" << QSize(376, 193) << "rLr" << "...";
    QTest::newRow("date three times brings it back") << "ddd" << QSize(376, 193) << "rLr" << ".x.";
    QTest::newRow("options") << "o" << QSize(580, 193) << "rrL" << "..x";
    QTest::newRow("date then options") << "do" << QSize(580, 193) << "rrL" << "..x";
    // Going back to time mode ticks the time item, unlike start-up, which leaves every item
    // unticked.
    QTest::newRow("options then time") << "ot" << QSize(376, 95) << "Lrr" << "x..";
    QTest::newRow("time after start-up") << "t" << QSize(376, 95) << "Lrr" << "x..";
    // Options then date twice: the first date click ticks date and clears options, the second
    // clears date, and the date-mode size and bevels stay.
    QTest::newRow("unchecking leaves the others") << "odd" << QSize(376, 193) << "rLr" << "...";
}

void ClockWindowTest::modeCommands()
{
    QFETCH(QString, commands);
    QFETCH(QSize, size);
    QFETCH(QString, bevels);
    QFETCH(QString, checks);

    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    for (QChar command : commands) {
        if (command == QLatin1Char('t'))
            ui(form).Pan1_TimeClick();
        else if (command == QLatin1Char('d'))
            ui(form).Pan1_DateClick();
        else
            ui(form).Pan1_OptionClick();
    }
    QCOMPARE(form.size(), size);
    QCOMPARE(::bevels(form), bevels);
    QCOMPARE(::checks(form), checks);
    // Maximum size equal to the current size fixes the window at each mode's size.
    QCOMPARE(form.maximumSize(), size); // the user cannot resize it
}

void ClockWindowTest::optionsModeBringsTheAlarmPageToTheFront()
{
    // The clock is at 8:15 so that the options mode has an hour and minute to put into the alarm
    // page.
    WindowsFixture windows(QTime(8, 15, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    // Another page goes in front first, to show that the options command brings the alarm page
    // back.
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    ui(form).Pan1_OptionClick();
    QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Alarm);
    // The date refresh comes with the options mode.
    QCOMPARE(ui(form).Lab1_Date_Number->text(), QStringLiteral("12/13/26"));
    QCOMPARE(ui(form).Lab1_DV3->text(), QStringLiteral("12/13/26"));
}

void ClockWindowTest::shortcutKeys_data()
{
    // Key and modifiers are kept as plain ints in the data table and turned back into Qt types
    // when the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QSize>("size");

    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << QSize(376, 193);
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << QSize(580, 193);
    // A shortcut matches only its exact modifiers: an extra Shift or Alt matches nothing, and the
    // window keeps its time-mode size.
    QTest::newRow("Ctrl+Shift+D matches nothing") << int(Qt::Key_D) << int(ctrl | Qt::ShiftModifier) << QSize(376, 95);
    QTest::newRow("Ctrl+Alt+O matches nothing") << int(Qt::Key_O) << int(ctrl | Qt::AltModifier) << QSize(376, 95);
    QTest::newRow("plain D matches nothing") << int(Qt::Key_D) << 0 << QSize(376, 95);
}

void ClockWindowTest::shortcutKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QSize, size);

    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    // The key goes to the check box on a page cut off by the time mode.
    QTest::keyClick(ui(form).CBox_Save, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.size(), size);
}

void ClockWindowTest::ctrlHInAnEditBoxTypesNothing()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    const QString before = ui(form).Edit2_Long->text();
    // Ctrl+H toggles the help window even while an edit box has the focus, and adds no character
    // to the box.
    QTest::keyClick(ui(form).Edit2_Long, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(ui(form).Edit2_Long->text(), before);
    QVERIFY(windows.form2->isVisible());
    QCOMPARE(ui(form).Pan1_Help->outerBevel(), Bevel::Lowered);
    QVERIFY(ui(form).N4_Help->isChecked());

    // A second Ctrl+H hides the help window again, raises its panel and clears the menu tick, and
    // the text is still unchanged.
    QTest::keyClick(ui(form).Edit2_Long, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(windows.form2->isHidden());
    QCOMPARE(ui(form).Pan1_Help->outerBevel(), Bevel::Raised);
    QVERIFY(!ui(form).N4_Help->isChecked());
    QCOMPARE(ui(form).Edit2_Long->text(), before);
}

void ClockWindowTest::keysDoNothingWhileTheHelpWindowIsActive()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_HelpClick();
    QVERIFY(QTest::qWaitForWindowExposed(windows.form2.get()));
    // Ctrl with T, D, O and H, then Esc, all go to the help window; none of them may reach the
    // clock window's commands.
    for (Qt::Key key : {Qt::Key_T, Qt::Key_D, Qt::Key_O, Qt::Key_H})
        QTest::keyClick(windows.form2.get(), key, Qt::ControlModifier);
    QTest::keyClick(windows.form2.get(), Qt::Key_Escape);
    QCOMPARE(form.size(), QSize(376, 95));
    QCOMPARE(checks(form), QStringLiteral("..."));
    QVERIFY(windows.form2->isVisible());
    QCOMPARE(windows.programEnds, 0);
}

void ClockWindowTest::escEndsTheProgram()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    // The help window is opened first and the focus is then given back to the clock window, so the
    // Esc below goes to the clock window while help is still open.
    ui(form).Pan1_HelpClick(); // an open help window does not keep the program running
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Shift+Esc does not count as Esc, and only plain Esc ends the program.
    QTest::keyClick(ui(form).Edit3_Hour, Qt::Key_Escape, Qt::ShiftModifier);
    QCOMPARE(windows.programEnds, 0);
    QTest::keyClick(ui(form).Edit3_Hour, Qt::Key_Escape);
    QCOMPARE(windows.programEnds, 1);
}

void ClockWindowTest::popupMenuItemsRunTheirCommands()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    // Triggering a menu item runs the same command as the panel: the first date trigger ticks it,
    // the second clears it.
    ui(form).N2_Date->trigger();
    QCOMPARE(form.size(), QSize(376, 193));
    QCOMPARE(checks(form), QStringLiteral(".x."));
    ui(form).N2_Date->trigger();
    QCOMPARE(checks(form), QStringLiteral("..."));
    ui(form).N3_Option->trigger();
    QCOMPARE(checks(form), QStringLiteral("..x"));
    QCOMPARE(form.size(), QSize(580, 193));
    // The help item works as a toggle, keeping its tick in step with whether the help window is
    // shown.
    ui(form).N4_Help->trigger();
    QVERIFY(ui(form).N4_Help->isChecked());
    QVERIFY(windows.form2->isVisible());
    ui(form).N4_Help->trigger();
    QVERIFY(!ui(form).N4_Help->isChecked());
    QVERIFY(windows.form2->isHidden());

    // A right click anywhere in the window brings the menu.
    QTimer::singleShot(0, &form, [&form] {
        QVERIFY(ui(form).PopMenu->isVisible());
        ui(form).PopMenu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), form.mapToGlobal(QPoint(5, 5)));
    // The right click goes to Edit3_Message, a child edit box, and the window's menu must still
    // open.
    QApplication::sendEvent(ui(form).Edit3_Message, &menuEvent);
    QTRY_VERIFY(!ui(form).PopMenu->isVisible());
}

void ClockWindowTest::pressLookAndClickOnlyOverThePanel()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());

    // Released outside: no mode change, and the panel stays lowered.
    QTest::mousePress(ui(form).Pan1_Date, Qt::LeftButton);
    QCOMPARE(ui(form).Pan1_Date->outerBevel(), Bevel::Lowered);
    // Releasing at (-20, 5), left of the panel, is no click: the mode stays and the panel stays
    // lowered.
    QTest::mouseRelease(ui(form).Pan1_Date, Qt::LeftButton, {}, QPoint(-20, 5));
    QCOMPARE(form.size(), QSize(376, 95));
    QCOMPARE(ui(form).Pan1_Date->outerBevel(), Bevel::Lowered);

    // A full click inside the panel does run the date command and leaves only the date panel
    // lowered.
    QTest::mouseClick(ui(form).Pan1_Date, Qt::LeftButton);
    QCOMPARE(form.size(), QSize(376, 193));
    QCOMPARE(bevels(form), QStringLiteral("rLr"));

    // A button panel with a release reaction is raised again, click or not.
    ui(form).Pan1_OptionClick();
    QTest::mousePress(ui(form).Pan2_Reset, Qt::LeftButton);
    QCOMPARE(ui(form).Pan2_Reset->outerBevel(), Bevel::Lowered);
    // Pan2_Reset is raised on release wherever the button is let go, here at (200, 200) outside
    // it.
    QTest::mouseRelease(ui(form).Pan2_Reset, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(ui(form).Pan2_Reset->outerBevel(), Bevel::Raised);
}

void ClockWindowTest::clickSelectsTheWholeNumber()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    for (EditBox *edit : {ui(form).Edit3_Hour, ui(form).Edit3_Minut}) {
        edit->deselect();
        // A click near the left edge must select the whole text, not only place the cursor.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, 5));
        QCOMPARE(edit->selectedText(), edit->text());
    }
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    ui(form).Edit2_Long->deselect();
    QTest::mouseClick(ui(form).Edit2_Long, Qt::LeftButton, {}, QPoint(3, 5));
    // The distance box holds 6 by default, and a click selects all of it.
    QCOMPARE(ui(form).Edit2_Long->selectedText(), QStringLiteral("6"));
}

void ClockWindowTest::shadowPlacement_data()
{
    // "type:" types the rest, "paste:" pastes the rest from the clipboard, "backspace" sends one
    // Backspace, and "home-type:" moves to the start and then types. The text column is the box's
    // text afterwards; distance is the shadow offset expected on each axis.
    QTest::addColumn<QString>("action"); // type:, paste:, backspace, home-type:
    QTest::addColumn<bool>("volumeOff");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("distance");

    QTest::newRow("type 4") << "type:4" << false << "4" << 4;
    // After each key the box selects its whole text again, so the 3 replaces the 4 rather than
    // making 43.
    QTest::newRow("type 4 then 3 replaces it") << "type:43" << false << "3" << 3;
    // Backspace empties the selected "6"; an empty box falls back to 9.
    QTest::newRow("backspace empties: 9") << "backspace" << false << "9" << 9;
    // A lone minus is no number and falls back to 9.
    QTest::newRow("lone minus: 9") << "type:-" << false << "9" << 9;
    QTest::newRow("minus in front of 5") << "home-type:-" << false << "-5" << -5;
    QTest::newRow("paste 15: 9") << "paste:15" << false << "9" << 9;
    // The edges of the range 0 to 9: 9 and 0 are kept, 10 is not; below 0 nothing is corrected.
    QTest::newRow("type 9 stays") << "type:9" << false << "9" << 9;
    QTest::newRow("paste 10: 9") << "paste:10" << false << "9" << 9;
    QTest::newRow("paste 0 stays") << "paste:0" << false << "0" << 0;
    QTest::newRow("paste -1 stays") << "paste:-1" << false << "-1" << -1;
    QTest::newRow("paste -3 stays") << "paste:-3" << false << "-3" << -3;
    // A leading blank stays in the text and is read as 7, while a trailing blank makes the text
    // unreadable and it is replaced by 9.
    QTest::newRow("paste blank first stays") << "paste: 7" << false << " 7" << 7;
    QTest::newRow("paste blank last: 9") << "paste:7 " << false << "9" << 9;
    QTest::newRow("volume off, type 0") << "type:0" << true << "0" << 0;
    QTest::newRow("volume off, paste -3") << "paste:-3" << true << "-3" << -3;
    // A "$" prefix is read as hex, so "$2" is kept and gives a distance of 2.
    QTest::newRow("paste hex 0x2") << "paste:$2" << false << "$2" << 2;
}

void ClockWindowTest::shadowPlacement()
{
    QFETCH(QString, action);
    QFETCH(bool, volumeOff);
    QFETCH(QString, text);
    QFETCH(int, distance);

    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    // The volume choice decides which label the shadow is measured from.
    ui(form).CBox_V->setChecked(volumeOff);
    // The home-type row needs "5" in the box so that a minus typed in front of it gives "-5".
    if (action == QLatin1String("home-type:-"))
        ui(form).Edit2_Long->setText(QStringLiteral("5"));
    ui(form).Edit2_Long->setFocus();
    // With everything selected, the first key or the paste replaces the whole text.
    ui(form).Edit2_Long->selectAll();

    if (action.startsWith(QLatin1String("type:"))) {
        QTest::keyClicks(ui(form).Edit2_Long, action.mid(5));
    } else if (action.startsWith(QLatin1String("home-type:"))) {
        QTest::keyClick(ui(form).Edit2_Long, Qt::Key_Home);
        QTest::keyClicks(ui(form).Edit2_Long, action.mid(10));
    } else if (action.startsWith(QLatin1String("paste:"))) {
        QApplication::clipboard()->setText(action.mid(6));
        ui(form).Edit2_Long->paste();
    } else if (action == QLatin1String("backspace")) {
        QTest::keyClick(ui(form).Edit2_Long, Qt::Key_Backspace);
    }

    QCOMPARE(ui(form).Edit2_Long->text(), text);
    // Once the text is corrected or kept, it is selected whole again.
    QCOMPARE(ui(form).Edit2_Long->selectedText(), text); // the next key replaces it
    // With volume off, the shadow is measured from the number label; with volume on, from the
    // third layer.
    const PaintedLabel *timeBase = volumeOff ? ui(form).Lab1_Time_Number : ui(form).Lab1_TV3;
    const PaintedLabel *dateBase = volumeOff ? ui(form).Lab1_Date_Number : ui(form).Lab1_DV3;
    QCOMPARE(shadowOffset(ui(form).Lab1_Time_Shade, timeBase), QPoint(distance, distance));
    QCOMPARE(shadowOffset(ui(form).Lab1_Date_Shade, dateBase), QPoint(distance, distance));
}

void ClockWindowTest::volumeSwitch()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    // Calls the handler directly while the box is unchecked, which sets the volume placement: time
    // shadow at 17,17 and date shadow at 19,113.
    ui(form).CBox_VClick();
    QCOMPARE(ui(form).Lab1_Time_Shade->geometry().topLeft(), QPoint(17, 17));
    QCOMPARE(ui(form).Lab1_Date_Shade->geometry().topLeft(), QPoint(19, 113));
    // Records the date swatch's state so the test can show that switching the volume leaves it
    // alone.
    const bool dateSwatchEnabled = ui(form).Pan2_col_VD->isEnabled();
    const bool dateLabelEnabled = ui(form).Lab2_col_VD->isEnabled();

    ui(form).CBox_V->setChecked(true);
    // Volume off moves each shadow up and left by 3 on both axes: time from 17,17 to 14,14, date
    // from 19,113 to 16,110.
    QCOMPARE(ui(form).Lab1_Time_Shade->geometry().topLeft(), QPoint(14, 14));
    QCOMPARE(ui(form).Lab1_Date_Shade->geometry().topLeft(), QPoint(16, 110));
    for (const PaintedLabel *layer : {ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3, ui(form).Lab1_DV1,
                                      ui(form).Lab1_DV2, ui(form).Lab1_DV3})
        QVERIFY(!layer->isVisible());
    // The time layer colour swatch is hidden and its caption disabled, since no layers are drawn.
    QVERIFY(ui(form).Pan2_col_VT->isHidden());
    QVERIFY(!ui(form).Lab2_col_VT->isEnabled());
    QCOMPARE(ui(form).Pan2_col_VD->isEnabled(), dateSwatchEnabled);
    QCOMPARE(ui(form).Lab2_col_VD->isEnabled(), dateLabelEnabled);

    // Turning the volume back on restores the shadow position, the layers and the swatch.
    ui(form).CBox_V->setChecked(false);
    QCOMPARE(ui(form).Lab1_Time_Shade->geometry().topLeft(), QPoint(17, 17));
    QVERIFY(ui(form).Lab1_DV2->isVisible());
    QVERIFY(!ui(form).Pan2_col_VT->isHidden());
    QVERIFY(ui(form).Lab2_col_VT->isEnabled());
}

void ClockWindowTest::secondTickInTheSameSecondRepaintsNothing()
{
    // The clock starts 100 ms into the second.
    WindowsFixture windows(QTime(10, 0, 0, 100));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    // The timer is stopped so that only the ticks called by hand below can repaint.
    ui(form).Timer1->stop();
    // Paints still pending from showing the window are delivered before counting starts.
    QCoreApplication::processEvents();

    PaintCounter counter(&form);
    // 900 ms is still the same second, so the tick must change nothing on screen.
    windows.fake.clock.set(QTime(10, 0, 0, 900));
    ui(form).Timer1Timer();
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    // A new second repaints the time stack's boxes only.
    windows.fake.clock.set(QTime(10, 0, 1, 5));
    ui(form).Timer1Timer();
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("10:00:01"));
    QRect timeStack;
    for (const PaintedLabel *label : {ui(form).Lab1_Time_Number, ui(form).Lab1_TV1, ui(form).Lab1_TV2,
                                      ui(form).Lab1_TV3, ui(form).Lab1_Time_Shade})
        timeStack |= label->geometry();
    // Everything repainted must lie inside the union of the five time-stack labels, so the date
    // stack and the rest of the window are left alone.
    QVERIFY(timeStack.contains(counter.area.boundingRect()));
}

void ClockWindowTest::dateFollowsTheDay_data()
{
    QTest::addColumn<bool>("optionsMode");
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QString>("dateBefore");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");

    const QDate day(2026, 12, 13);
    // Ten hours behind and fourteen ahead of UTC: the same moment is a day apart.
    const QDateTime evening(day, QTime(20, 0), QTimeZone(-10 * 3600));
    for (const bool options : {false, true}) {
        const char *mode = options ? "options" : "date";
        // 500 ms before midnight to 500 ms after it: the next tick shows 00:00:00 and the new
        // date.
        QTest::addRow("%s: midnight", mode)
            << options << QDateTime(day, QTime(23, 59, 59, 500)) << "12/13/26" << QDateTime(day.addDays(1), QTime(0, 0, 0, 500))
            << "00:00:00" << "12/14/26";
        QTest::addRow("%s: resumed three days later", mode)
            << options << QDateTime(day, QTime(22, 15)) << "12/13/26" << QDateTime(day.addDays(3), QTime(7, 30))
            << "07:30:00" << "12/16/26";
        // The clock goes back from 30 s after midnight to 10 s before it, so the date goes back
        // one day.
        QTest::addRow("%s: clock put back over midnight", mode)
            << options << QDateTime(day, QTime(0, 0, 30)) << "12/13/26" << QDateTime(day.addDays(-1), QTime(23, 59, 50))
            << "23:59:50" << "12/12/26";
        QTest::addRow("%s: time zone moved east", mode)
            << options << evening << "12/13/26" << evening.toTimeZone(QTimeZone(14 * 3600)) << "20:00:00" << "12/14/26";
    }
}

// Left in date or options mode, the clock shows today's date: the date changes in the tick
// that shows the new day's time, whether the day turned or the clock jumped to another one.
void ClockWindowTest::dateFollowsTheDay()
{
    QFETCH(bool, optionsMode);
    QFETCH(QDateTime, before);
    QFETCH(QString, dateBefore);
    QFETCH(QDateTime, after);
    QFETCH(QString, time);
    QFETCH(QString, date);

    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    // The fake clock is set before showing, so start-up reads this time.
    windows.fake.clock.current = before;
    QVERIFY(windows.show());
    // The conditional is used only for the call it makes: it switches to options or date mode.
    optionsMode ? ui(form).Pan1_OptionClick() : ui(form).Pan1_DateClick();
    // One tick with the first reading fixes the date shown before the jump.
    ui(form).Timer1Timer();
    QCOMPARE(ui(form).Lab1_Date_Number->text(), dateBefore);

    windows.fake.clock.current = after;
    ui(form).Timer1Timer();
    QCOMPARE(ui(form).Lab1_Time_Number->text(), time);
    for (const PaintedLabel *label : {ui(form).Lab1_Date_Number, ui(form).Lab1_DV1, ui(form).Lab1_DV2,
                                      ui(form).Lab1_DV3, ui(form).Lab1_Date_Shade})
        QCOMPARE(label->text(), date);

    // The mode commands refresh the date as well, between ticks.
    windows.fake.clock.current = QDateTime(QDate(2027, 1, 1), QTime(12, 0));
    ui(form).Pan1_DateClick();
    QCOMPARE(ui(form).Lab1_Date_Number->text(), QStringLiteral("01/01/27"));
}

void ClockWindowTest::timeAndDateComeFromOneReading()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_DateClick();
    // The clock turns to the next day right after the tick reads it: time and date of the
    // same reading, never the time of one day with the date of the next.
    windows.fake.clock.current = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59, 999));
    windows.fake.clock.advanceEachRead = 1;
    ui(form).Timer1Timer();
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("23:59:59"));
    QCOMPARE(ui(form).Lab1_Date_Number->text(), QStringLiteral("12/13/26"));
    // The second tick reads a clock already past midnight, so time and date both move to the new
    // day together.
    ui(form).Timer1Timer();
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("00:00:00"));
    QCOMPARE(ui(form).Lab1_Date_Number->text(), QStringLiteral("12/14/26"));
}

void ClockWindowTest::clockTicksAtTheTurnOfTheSecondUntilHidden()
{
    // At 300 ms into the second, 700 ms are left until it turns; the check accepts 690 to 710.
    WindowsFixture windows(QTime(12, 0, 0, 300));
    TForm1 &form = *windows.form1;
    QVERIFY(ui(form).Timer1->isActive());
    // The next refresh comes a few milliseconds after the turn of the second.
    QVERIFY(ui(form).Timer1->interval() > 690 && ui(form).Timer1->interval() <= 710);
    QVERIFY(windows.show());
    // Hiding the window stops the ticks.
    form.hide();
    QVERIFY(!ui(form).Timer1->isActive());
}

void ClockWindowTest::stayOnTopMovesBothWindows()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    // The help window is topmost from the start, even while it is hidden.
    QVERIFY(WindowOrder::isTopMost(windows.form2.get()));
    const QPoint position = form.pos();

    // Turning stay-on-top off clears it on both windows; the clock window stays visible and the
    // help window stays hidden.
    ui(form).CBox_Top->setChecked(false);
    QVERIFY(!WindowOrder::isTopMost(&form));
    QVERIFY(!WindowOrder::isTopMost(windows.form2.get()));
    QVERIFY(form.isVisible());
    QVERIFY(windows.form2->isHidden()); // set, not shown

    ui(form).CBox_Top->setChecked(true);
    QVERIFY(WindowOrder::isTopMost(&form));
    QVERIFY(WindowOrder::isTopMost(windows.form2.get()));
    // Changing window flags in Qt hides a widget, so the clock window must be shown again and keep
    // its position.
    QCOMPARE(form.pos(), position);
}

void ClockWindowTest::helpCommandShowsAndHidesTheHelpWindow()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QTest::mouseClick(ui(form).Pan1_Help, Qt::LeftButton);
    QVERIFY(windows.form2->isVisible());
    QCOMPARE(ui(form).Pan1_Help->outerBevel(), Bevel::Lowered);

    // The help window's own close keeps the panel and the menu item in step.
    windows.form2->close();
    QVERIFY(windows.form2->isHidden());
    QCOMPARE(ui(form).Pan1_Help->outerBevel(), Bevel::Raised);
    QVERIFY(!ui(form).N4_Help->isChecked());

    // A later click opens help again and ticks the menu item, so the state left by the help
    // window's own close is in step.
    QTest::mouseClick(ui(form).Pan1_Help, Qt::LeftButton);
    QVERIFY(windows.form2->isVisible());
    QVERIFY(ui(form).N4_Help->isChecked());
}

QTEST_MAIN(ClockWindowTest)
#include "tst_clock_window.moc"
