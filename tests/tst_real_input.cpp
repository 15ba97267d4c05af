// SPDX-License-Identifier: GPL-3.0-or-later
// The main window under the mouse and keys as the desktop delivers them: real double and
// right clicks go through the window system's path into the windows (QTest on the window,
// not on the widget), the focus at start-up is the one the window's activation gives, and
// the application's event filter sees each event once.
#include "support/windows_fixture.h"

#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWindow>

using Bevel = BevelPanel::Bevel;

namespace {
QPoint centreInWindow(QWidget *control)
{
    return control->mapTo(control->window(), control->rect().center());
}

// A real double click: press, release, press (which the toolkit reports as a double click),
// release, at the control's centre.
void doubleClick(QWidget *control)
{
    QTest::mouseDClick(control->window()->windowHandle(), Qt::LeftButton, {}, centreInWindow(control));
}

// A clock that counts its readings.
class CountingClock : public FakeClock {
public:
    mutable int reads = 0;
    QDateTime now() const override
    {
        ++reads;
        return FakeClock::now();
    }
};
} // namespace

class RealInputTest : public QObject {
    Q_OBJECT

private slots:
    void doubleClickMakesOneClick_data();
    void doubleClickMakesOneClick();
    void rightClickOnAPanelEndsItsPressLookWithTheMenu_data();
    void rightClickOnAPanelEndsItsPressLookWithTheMenu();
    void typingRightAfterStartUpReplacesTheHour();
    void focusBackWithTheWindowKeepsTheSelection();
    void clickIntoTheMessageBoxPlacesTheCursor();
    void eachEventReachesTheFilterOnce();
};

void RealInputTest::doubleClickMakesOneClick_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("Запуск") << QStringLiteral("Pan3_Alarm");
    QTest::newRow("Дата") << QStringLiteral("Pan1_Date");
    QTest::newRow("Настр") << QStringLiteral("Pan1_Option");
    QTest::newRow("Сброс настроек") << QStringLiteral("Pan2_Reset");
    QTest::newRow("time font") << QStringLiteral("Pan2_FT");
    QTest::newRow("shadow swatch") << QStringLiteral("Pan2_col_Shade");
}

void RealInputTest::doubleClickMakesOneClick()
{
    QFETCH(QString, panel);
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());

    QWidget *page = ui(form).TSheet_Alarm;
    auto *target = form.findChild<BevelPanel *>(panel);
    QVERIFY(target);
    if (target == ui(form).Pan2_Reset || target == ui(form).Pan2_col_Shade)
        page = ui(form).TSheet_Other;
    else if (target == ui(form).Pan2_FT)
        page = ui(form).TSheet_Option;
    if (target != ui(form).Pan1_Date && target != ui(form).Pan1_Option) {
        ui(form).Pan1_OptionClick();
        ui(form).PageControl1->setCurrentWidget(page);
    }

    QSignalSpy clicks(target, &BevelPanel::clicked);
    QSignalSpy presses(target, &BevelPanel::mouseDown);
    QSignalSpy releases(target, &BevelPanel::mouseUp);
    doubleClick(target);

    QCOMPARE(clicks.count(), 1);
    // The press look follows the button at both presses.
    QCOMPARE(presses.count(), 2);
    QCOMPARE(releases.count(), 2);

    if (target == ui(form).Pan3_Alarm) {
        QVERIFY(form.alarmArmed());
        QCOMPARE(ui(form).Pan3_Alarm->caption(), QStringLiteral("Отключить"));
        QCOMPARE(ui(form).Pan3_Alarm->outerBevel(), Bevel::Raised);
    } else if (target == ui(form).Pan1_Date) {
        QVERIFY(ui(form).N2_Date->isChecked());
        QCOMPARE(form.size(), QSize(376, 193));
    } else if (target == ui(form).Pan1_Option) {
        QVERIFY(ui(form).N3_Option->isChecked());
        QCOMPARE(form.size(), QSize(580, 193));
    } else if (target == ui(form).Pan2_Reset) {
        // The reset ends in options mode on the page "Другие".
        QVERIFY(ui(form).N3_Option->isChecked());
        QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Other);
        QCOMPARE(ui(form).Pan2_Reset->outerBevel(), Bevel::Raised);
    } else if (target == ui(form).Pan2_FT) {
        QCOMPARE(windows.fake.dialogs.fontSeeds.size(), 1);
        QCOMPARE(ui(form).Pan2_FT->outerBevel(), Bevel::Raised);
    } else {
        QCOMPARE(windows.fake.dialogs.colourSeeds.size(), 1);
    }

    // A single click after the double click is a click again.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, centreInWindow(target));
    QCOMPARE(clicks.count(), 2);
}

void RealInputTest::rightClickOnAPanelEndsItsPressLookWithTheMenu_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("escape"); // else an item of the menu is chosen
    QTest::newRow("Запуск, Escape") << QStringLiteral("Pan3_Alarm") << true;
    QTest::newRow("Сброс настроек, Escape") << QStringLiteral("Pan2_Reset") << true;
    QTest::newRow("time font, Escape") << QStringLiteral("Pan2_FT") << true;
    QTest::newRow("Запуск, menu item") << QStringLiteral("Pan3_Alarm") << false;
}

void RealInputTest::rightClickOnAPanelEndsItsPressLookWithTheMenu()
{
    QFETCH(QString, panel);
    QFETCH(bool, escape);
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    BevelPanel *target = ui(form).Pan3_Alarm;
    if (panel == QLatin1String("Pan2_Reset")) {
        target = ui(form).Pan2_Reset;
        ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    } else if (panel == QLatin1String("Pan2_FT")) {
        target = ui(form).Pan2_FT;
        ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Option);
    }
    QSignalSpy clicks(target, &BevelPanel::clicked);

    QTest::mousePress(form.windowHandle(), Qt::RightButton, {}, centreInWindow(target));
    QTRY_VERIFY(ui(form).PopMenu->isVisible());
    QCOMPARE(target->outerBevel(), Bevel::Lowered);

    if (escape) {
        QTest::keyClick(ui(form).PopMenu, Qt::Key_Escape);
    } else {
        ui(form).PopMenu->setActiveAction(ui(form).N2_Date);
        QTest::keyClick(ui(form).PopMenu, Qt::Key_Return);
        QCOMPARE(form.size(), QSize(376, 193)); // the item's command ran
    }
    QTRY_VERIFY(!ui(form).PopMenu->isVisible());
    QCOMPARE(target->outerBevel(), Bevel::Raised);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!form.alarmArmed());
    QVERIFY(windows.fake.dialogs.fontSeeds.isEmpty());
}

void RealInputTest::typingRightAfterStartUpReplacesTheHour()
{
    WindowsFixture windows(QTime(14, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), ui(form).Edit3_Hour);
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("14"));
    QCOMPARE(ui(form).Edit3_Hour->selectedText(), QStringLiteral("14"));

    QTest::keyClick(form.windowHandle(), Qt::Key_0);
    QTest::keyClick(form.windowHandle(), Qt::Key_7);
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("07"));

    // Tab brings the minute box its text selected, as before.
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui(form).Edit3_Minut);
    QCOMPARE(ui(form).Edit3_Minut->selectedText(), QStringLiteral("00"));
}

void RealInputTest::focusBackWithTheWindowKeepsTheSelection()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.windowHandle(), Qt::Key_1);
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("1"));

    // Away to the help window and back: the box goes on where the typing stopped.
    windows.form2->showHelp();
    QVERIFY(QTest::qWaitForWindowActive(windows.form2.get()));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), ui(form).Edit3_Hour);
    QVERIFY(!ui(form).Edit3_Hour->hasSelectedText());
    QTest::keyClick(form.windowHandle(), Qt::Key_5);
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("15"));
}

void RealInputTest::clickIntoTheMessageBoxPlacesTheCursor()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ui(form).Pan1_OptionClick();
    // A click gives the focus and places the cursor; it selects nothing in this box.
    const QPoint inBox = ui(form).Edit3_Message->mapTo(&form, QPoint(20, ui(form).Edit3_Message->height() / 2));
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, inBox);
    QCOMPARE(QApplication::focusWidget(), ui(form).Edit3_Message);
    QVERIFY(!ui(form).Edit3_Message->hasSelectedText());
    // Shift+Tab back from it selects the whole text of the box it reaches.
    QTest::keyClick(form.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), ui(form).CBox_Message);
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QCOMPARE(ui(form).Edit3_Message->selectedText(), ui(form).Edit3_Message->text());
}

void RealInputTest::eachEventReachesTheFilterOnce()
{
    CountingClock clock;
    clock.set(QTime(9, 30, 0));
    WindowsFixture windows({.clock = &clock});
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();

    // One showing of the alarm page runs its prefill once: as many clock readings as the
    // prefill itself makes.
    clock.set(QTime(10, 45, 0));
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    int before = clock.reads;
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Alarm);
    const int byShowing = clock.reads - before;
    QCOMPARE(ui(form).Edit3_Hour->text(), QStringLiteral("10"));
    QCOMPARE(ui(form).Edit3_Minut->text(), QStringLiteral("45"));
    before = clock.reads;
    ui(form).TSheet_AlarmShow();
    const int byPrefill = clock.reads - before;
    QVERIFY(byPrefill > 0);
    QCOMPARE(byShowing, byPrefill);

    // Enter in the hour box arms the alarm once.
    ui(form).Edit3_Hour->setFocus();
    QTest::keyClick(ui(form).Edit3_Hour, Qt::Key_Return);
    QVERIFY(form.alarmArmed());
    QVERIFY(windows.fake.messages.shown.isEmpty());
}

QTEST_MAIN(RealInputTest)
#include "tst_real_input.moc"
