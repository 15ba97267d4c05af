// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads of the windows: the painted time and date as static texts,
// panels as push buttons with a press action, named font panels, swatches and edit boxes,
// the help window's links; and that reading them changes neither focus nor tab order.
#include "help/static_text.h"
#include "platform/desktop/desktop_services.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/accessible_widgets.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "support/alarm_steps.h"
#include "support/windows_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// The result may be null for an object with no interface. The helpers below dereference it without
// checking.
QAccessibleInterface *accessible(QObject *object)
{
    // The program's own interfaces are in play only after `initTestCase` installed them.
    return QAccessible::queryAccessibleInterface(object);
}

// The children of the main window that are painted texts rather than widgets.
QList<QAccessibleInterface *> paintedTexts(TForm1 *form)
{
    // Painted texts are the window interface's children that have no `QObject` behind them,
    // because every widget child has one.
    QList<QAccessibleInterface *> texts;
    QAccessibleInterface *window = accessible(form);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child && !child->object())
            texts << child;
    }
    return texts;
}

// The first painted text whose accessible name equals `name` is returned; null when none matches.
QAccessibleInterface *textNamed(TForm1 *form, const QString &name)
{
    for (QAccessibleInterface *text : paintedTexts(form))
        if (text->text(QAccessible::Name) == name)
            return text;
    return nullptr;
}

void press(QObject *object)
{
    // The press goes through the accessibility action interface, as a screen reader's would.
    // Exactly one action, press, is expected.
    QAccessibleActionInterface *actions = accessible(object)->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// The event loop's turn: what a press asked for runs now.
void settle()
{
    // Posted events go out first, then the rest of the queue, so work a press deferred to the
    // event loop has run on return.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What the program tells assistive technology, as it tells it: the kind of each event and
// the object it is about.
struct Heard {
    QAccessible::Event kind;
    QObject *object;
    // This is true only for a `StateChanged` event whose changed states include pressed.
    bool pressedChanged;
};
// The list is global because the update handler is a plain function with no context. `Listening`
// clears it when it starts, and tests clear it between steps.
QList<Heard> heard;

void listen(QAccessibleEvent *event)
{
    // Only a state change carries changed states, so every other kind of event keeps `pressed`
    // false.
    bool pressed = false;
    if (event->type() == QAccessible::StateChanged)
        pressed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().pressed;
    heard << Heard{event->type(), event->object(), pressed};
}

// While it lives, the toolkit reports changes as to a screen reader, and they are heard here.
struct Listening {
    // The handler is installed before accessibility is switched on, so no update from the
    // activation is lost. The destructor undoes both in reverse order.
    Listening()
    {
        heard.clear();
        QAccessible::installUpdateHandler(listen);
        // Without an active platform accessibility, the toolkit does not send updates to the
        // handler at all.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    ~Listening()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
};

// For `StateChanged`, only pressed changes count: a focus change on the same panel adds 0. Every
// other kind counts each event about the object.
int heardOf(QAccessible::Event kind, QObject *object)
{
    return int(std::count_if(heard.cbegin(), heard.cend(), [&](const Heard &h) {
        return h.kind == kind && h.object == object && (kind != QAccessible::StateChanged || h.pressedChanged);
    }));
}

// Only direct children are searched, and the first with that role and name is returned; null when
// none matches.
QAccessibleInterface *childNamed(QAccessibleInterface *parent, QAccessible::Role role, const QString &name)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (child && child->role() == role && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // This runs once, before any fixture makes a window, so every window in every test gets its
    // interface through the installed meta-objects.
    void initTestCase() { Accessibility::install({&TForm1::staticMetaObject, &TForm2::staticMetaObject}); }
    void panelsArePushButtons_data();
    void panelsArePushButtons();
    void namesFollowTheCaptions();
    void pressRunsTheClickAfterAnswering();
    void pressOnAPanelThatCannotBeUsed();
    void pressOnASwatchChoosesItsColour();
    void stacksAreReadOnceAsStaticTexts();
    void dateTextShownOnlyInDateAndOptionsModes();
    void editBoxesNamedByLabelsOrHints_data();
    void editBoxesNamedByLabelsOrHints();
    void fileButtonNamedByItsHint();
    void fileButtonPressAnswersBeforeTheDialog();
    void helpLinks();
    void focusAndTabOrderUnchanged();
    void qtWidgetsKeepQtsOwnInterfaces();
    void qtDialogsKeepQtsOwnInterfaces();
    void windowsAreWindows();
    void captionAndPressedChangesAreAnnounced();
    void theTickingTimeIsSilent();
    void paintedTextOutlivedByItsLabelSaysNothing();
};

// The font panels' names end with the family from the default settings. Each date row is named for
// the date even while it only mirrors the time.
void AccessibilityTest::panelsArePushButtons_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("name");

    QTest::newRow("time") << "Pan1_Time" << "Время";
    QTest::newRow("date") << "Pan1_Date" << "Дата";
    QTest::newRow("options") << "Pan1_Option" << "Настр";
    QTest::newRow("help") << "Pan1_Help" << "Help";
    QTest::newRow("alarm") << "Pan3_Alarm" << "Запуск";
    QTest::newRow("reset") << "Pan2_Reset" << "Сброс настроек";
    QTest::newRow("time font") << "Pan2_FT" << "Настройки Времени, Шрифт Times New Roman";
    QTest::newRow("date font") << "Pan2_FD" << "Настройки Даты, Шрифт Times New Roman";
    QTest::newRow("time volume") << "Pan2_col_VT" << "Настройки Времени, Цвет объема";
    // Greyed with an "X" while the date looks like the time: still named by what it colours.
    QTest::newRow("date volume") << "Pan2_col_VD" << "Настройки Даты, Цвет объема";
    QTest::newRow("shadow") << "Pan2_col_Shade" << "Цвет тени";
    QTest::newRow("background") << "Pan2_col_Fon" << "Цвет фона";
    QTest::newRow("captions") << "Pan2_col_Label" << "Цвет надписей";
}

void AccessibilityTest::panelsArePushButtons()
{
    QFETCH(QString, panel);
    QFETCH(QString, name);

    // A fresh fixture is made for each row, and the window is never shown. Role, names and actions
    // are read without drawing it.
    WindowsFixture w;
    TForm1 *form = w.form1.get();
    auto *widget = form->findChild<BevelPanel *>(panel);
    QVERIFY(widget);
    QAccessibleInterface *iface = accessible(widget);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The hint is the description.
    QCOMPARE(iface->text(QAccessible::Description), widget->toolTip());
    QVERIFY(iface->actionInterface());
    QCOMPARE(iface->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
}

void AccessibilityTest::namesFollowTheCaptions()
{
    // Starting at 14:00 with an hour of 18 gives the first click something to arm. The second
    // click disarms it, and the name follows the caption each time.
    WindowsFixture w(QTime(14, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    QAccessibleInterface *alarm = accessible(ui(form).Pan3_Alarm);
    ui(form).Edit3_Hour->setText(QStringLiteral("18"));
    ui(form).Pan3_AlarmClick();
    QCOMPARE(alarm->text(QAccessible::Name), QStringLiteral("Отключить"));
    ui(form).Pan3_AlarmClick();
    QCOMPARE(alarm->text(QAccessible::Name), QStringLiteral("Запуск"));

    FontSpec chosen{QStringLiteral("DejaVu Sans"), 40, Colours::clBlue};
    // The fake dialog answers the next font dialog with `chosen`. The date follows because
    // `CBox_Font` starts checked.
    w.fake.dialogs.fonts = {chosen};
    ui(form).Pan2_FTClick();
    QCOMPARE(accessible(ui(form).Pan2_FT)->text(QAccessible::Name),
             QStringLiteral("Настройки Времени, Шрифт DejaVu Sans"));
    // The date follows the time's look, and its panel's name with it.
    QCOMPARE(accessible(ui(form).Pan2_FD)->text(QAccessible::Name),
             QStringLiteral("Настройки Даты, Шрифт DejaVu Sans"));
}

void AccessibilityTest::pressRunsTheClickAfterAnswering()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    QAccessibleInterface *date = accessible(ui(form).Pan1_Date);
    QVERIFY(!date->state().pressed);
    // In time mode at start, the time panel is pressed and the date panel is not.
    QVERIFY(accessible(ui(form).Pan1_Time)->state().pressed);

    press(ui(form).Pan1_Date);
    // The press is answered first: the click has not run yet.
    QCOMPARE(ui(form).Pan1_Date->outerBevel(), BevelPanel::Bevel::Raised);
    settle();
    QCOMPARE(ui(form).Pan1_Date->outerBevel(), BevelPanel::Bevel::Lowered);
    QVERIFY(date->state().pressed);
    QVERIFY(!accessible(ui(form).Pan1_Time)->state().pressed);
    QVERIFY(ui(form).N2_Date->isChecked());
    // 193 is the window's height in date mode as this test fixes it.
    QCOMPARE(form->height(), 193);

    // A click that opens a window: the help.
    press(ui(form).Pan1_Help);
    QVERIFY(!w.form2->isVisible());
    settle();
    QVERIFY(w.form2->isVisible());
}

void AccessibilityTest::pressOnAPanelThatCannotBeUsed()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // The date's font panel is greyed while the date looks like the time.
    QVERIFY(!ui(form).Pan2_FD->isEnabled());
    QVERIFY(accessible(ui(form).Pan2_FD)->state().disabled);
    press(ui(form).Pan2_FD);
    settle();
    // No seed was recorded, so the disabled panel's press never reached the dialog.
    QVERIFY(w.fake.dialogs.fontSeeds.isEmpty());

    ui(form).CBox_Font->setChecked(false);
    // The queue answers with a cancel, so only the recorded seed shows that the dialog was asked.
    w.fake.dialogs.fonts = {std::nullopt};
    press(ui(form).Pan2_FD);
    settle();
    QCOMPARE(w.fake.dialogs.fontSeeds.size(), 1);
}

void AccessibilityTest::pressOnASwatchChoosesItsColour()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // The dialog is seeded with the current shadow colour, gray. The green answer must land on the
    // time shade's font colour.
    w.fake.dialogs.colours = {Colours::clGreen};
    press(ui(form).Pan2_col_Shade);
    settle();
    QCOMPARE(w.fake.dialogs.colourSeeds, QList<TColor>{Colours::clGray});
    QCOMPARE(ui(form).Lab1_Time_Shade->font().colour, Colours::clGreen);
}

void AccessibilityTest::stacksAreReadOnceAsStaticTexts()
{
    // At 9:05:07 the hour has one digit, so the accepted texts cover a 12-hour locale without a
    // leading zero and a form with one.
    WindowsFixture w(QTime(9, 5, 7));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    const QList<QAccessibleInterface *> texts = paintedTexts(form);
    // One text per stack: the volume layers and the shadow are not read again.
    QCOMPARE(texts.size(), 2);
    for (QAccessibleInterface *text : texts) {
        QCOMPARE(text->role(), QAccessible::StaticText);
        QCOMPARE(text->parent(), accessible(form));
        // The two painted texts are the window's last two children, time before date.
        QCOMPARE(accessible(form)->indexOfChild(text), accessible(form)->childCount() - 2 + texts.indexOf(text));
        QVERIFY(text->state().readOnly);
        QVERIFY(!text->state().focusable);
    }
    QAccessibleInterface *time = textNamed(form, ui(form).Lab1_Time_Number->text());
    QVERIFY(time);
    QVERIFY(ui(form).Lab1_Time_Number->text().startsWith(QStringLiteral("9:05:07"))
            || ui(form).Lab1_Time_Number->text().startsWith(QStringLiteral("09:05:07")));
    // The same interface, read again after a tick, holds the new time.
    w.fake.clock.advance(1000);
    // One second later the time reads 9:05:08, hence the check for "5:08". The interface read
    // earlier reports it because it is the same object, as the comparison with `first()` shows.
    ui(form).Timer1Timer();
    QCOMPARE(time->text(QAccessible::Name), ui(form).Lab1_Time_Number->text());
    QVERIFY(time->text(QAccessible::Name).contains(QStringLiteral("5:08")));
    QCOMPARE(paintedTexts(form).first(), texts.first());

    // Where the time is drawn, that is where a magnifier looks.
    const QRect box = ui(form).Lab1_Time_Number->geometry();
    // The text's rect is the label's geometry mapped to global coordinates, and hit-testing its
    // centre must find the text.
    QCOMPARE(time->rect(), QRect(form->mapToGlobal(box.topLeft()), box.size()));
    const QPoint middle = time->rect().center();
    QCOMPARE(accessible(form)->childAt(middle.x(), middle.y()), time);
}

void AccessibilityTest::dateTextShownOnlyInDateAndOptionsModes()
{
    // The date text exists in every mode. Only its offscreen state changes with the mode, while
    // the time stays on screen until the window hides.
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    const QList<QAccessibleInterface *> texts = paintedTexts(form);
    QCOMPARE(texts.size(), 2);
    QAccessibleInterface *time = texts.at(0);
    QAccessibleInterface *date = texts.at(1);
    QCOMPARE(date->text(QAccessible::Name), ui(form).Lab1_Date_Number->text());
    QVERIFY(!time->state().offscreen);
    QVERIFY(date->state().offscreen); // cut off by the window's edge in time mode
    ui(form).Pan1_DateClick();
    QVERIFY(!date->state().offscreen);
    QCOMPARE(date->text(QAccessible::Name), ui(form).Lab1_Date_Number->text());
    ui(form).Pan1_TimeClick();
    QVERIFY(date->state().offscreen);
    ui(form).Pan1_OptionClick();
    QVERIFY(!date->state().offscreen);
    form->hide();
    QVERIFY(time->state().invisible);
}

void AccessibilityTest::editBoxesNamedByLabelsOrHints_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // Where a label names the box, the hint is the description; where no label does, the hint
    // serves as both.
    QTest::newRow("hour") << "Edit3_Hour" << "час." << "Введи число от 0 до 23";
    QTest::newRow("minute") << "Edit3_Minut" << "мин." << "Введи число от 0 до 59";
    QTest::newRow("message") << "Edit3_Message" << "Текст сообщения" << "Текст сообщения";
    QTest::newRow("file") << "Edit3_OpenFile" << "Путь к файлу" << "Путь к файлу";
    QTest::newRow("shadow distance") << "Edit2_Long" << "Расстояние до тени" << "Введи число от 0 до 9";
}

void AccessibilityTest::editBoxesNamedByLabelsOrHints()
{
    QFETCH(QString, edit);
    QFETCH(QString, name);
    QFETCH(QString, description);

    WindowsFixture w;
    TForm1 *form = w.form1.get();
    auto *box = form->findChild<EditBox *>(edit);
    QVERIFY(box);
    QAccessibleInterface *iface = accessible(box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // The value is the box's current text, read live.
    QCOMPARE(iface->text(QAccessible::Value), box->text());
}

void AccessibilityTest::fileButtonNamedByItsHint()
{
    WindowsFixture w;
    QAccessibleInterface *iface = accessible(ui(w.form1).SBut_OpenFile);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Выбрать файл для запуска"));
}

// A screen reader's press on the "..." button is answered at once; the real file dialog opens
// afterwards from the event loop, so the reader's call is not held open while the dialog shows.
void AccessibilityTest::fileButtonPressAnswersBeforeTheDialog()
{
    // Real Qt dialogs take the fake's place here, so the file dialog truly opens and has to be
    // cancelled.
    QtDialogs dialogs;
    WindowsFixture w({.dialogs = &dialogs});
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    showFileButton(form);
    FileDialogCanceller canceller(form);

    QAccessibleInterface *iface = accessible(ui(form).SBut_OpenFile);
    QVERIFY(iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The count is read right after `doAction` returns. 0 shows the dialog had not shown within
    // the press; `QTRY_COMPARE` then spins the event loop until it has been shown and cancelled.
    const int shownWithinThePress = canceller.cancelled;
    QCOMPARE(shownWithinThePress, 0);
    QTRY_COMPARE(canceller.cancelled, 1);
    QCOMPARE(ui(form).Edit3_OpenFile->text(), QStringLiteral("C:\\")); // cancelled
}

void AccessibilityTest::helpLinks()
{
    WindowsFixture w;
    TForm2 *help = w.form2.get();
    // The description must begin with the address; whatever follows it is not checked.
    const QList<std::pair<StaticText *, QString>> links{
        {ui(help).SText_Site, QStringLiteral("http://tavrix.example.org")},
        {ui(help).SText_Post, QStringLiteral("mailto:team@tavrix.example.org")},
        {ui(help).SText_Project, QStringLiteral("http://tavrix.example.net/")},
        {ui(help).SText_Person, QStringLiteral("http://authors.example.com/")}};
    for (const auto &[link, address] : links) {
        QAccessibleInterface *iface = accessible(link);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Link);
        QCOMPARE(iface->text(QAccessible::Name), link->text());
        QVERIFY2(iface->text(QAccessible::Description).startsWith(address),
                 qPrintable(iface->text(QAccessible::Description)));
        QVERIFY(iface->state().linked);
    }
    // The title line is no link.
    QVERIFY(accessible(ui(help).SText1_PName)->role() != QAccessible::Link);

    ui(w.form1).Pan1_HelpClick();
    // The help window is shown first. The press opens nothing until `settle` lets the event loop
    // run, and the URL opened is the one the description gives.
    press(ui(help).SText_Project);
    QVERIFY(w.fake.shell.openedUrls.isEmpty());
    settle();
    QCOMPARE(w.fake.shell.openedUrls, QList<QUrl>{QUrl(QStringLiteral("http://tavrix.example.net/"))});
    QCOMPARE(accessible(ui(help).SText_Project)->text(QAccessible::Description),
             w.fake.shell.openedUrls.first().toString());
}

void AccessibilityTest::focusAndTabOrderUnchanged()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // Every interface asked for once, as a screen reader walking the window does.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
        iface->text(QAccessible::Name);
        iface->state();
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface *child = iface->child(i))
                walk(child);
    };
    walk(accessible(form));
    // `QTRY_COMPARE` waits for focus to arrive, because focus lands on the hour box only through
    // the event loop after showing.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui(form).Edit3_Hour));
    for (BevelPanel *panel : form->findChildren<BevelPanel *>()) {
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        QVERIFY(!accessible(panel)->state().focusable);
    }
    ui(form).Pan1_OptionClick();
    // Starting from the hour box, each Tab moves to the next entry in this order. Panels in
    // between are skipped, being `NoFocus`.
    const QList<QWidget *> chain{ui(form).Edit3_Hour, ui(form).Edit3_Minut, ui(form).CBox_Message,
                                 ui(form).Edit3_Message};
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chain[i]);
    }
}

// Tabs, group boxes, edit boxes and menus are Qt's own: a page tab list with a tab per page,
// groups named by their titles, as Qt makes them.
void AccessibilityTest::qtWidgetsKeepQtsOwnInterfaces()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    // The options mode is shown first, so the tab bar and its pages exist as the user meets them.
    ui(form).Pan1_OptionClick();
    QAccessibleInterface *tabs = accessible(ui(form).PageControl1->tabBar());
    QVERIFY(tabs);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    int pages = 0;
    for (int i = 0; i < tabs->childCount(); ++i)
        pages += tabs->child(i)->role() == QAccessible::PageTab;
    QCOMPARE(pages, 3);
    for (const QString &caption : {QStringLiteral("Будильник"), QStringLiteral("Время Дата"), QStringLiteral("Другие")})
        QVERIFY2(childNamed(tabs, QAccessible::PageTab, caption), qPrintable(caption));
    QCOMPARE(accessible(ui(form).PageControl1)->role(), QAccessible::Client);
    QVERIFY(accessible(ui(form).PageControl1)->childCount() >= 2);

    for (QGroupBox *group : {ui(form).GBox_Time, ui(form).GBox_Date}) {
        QAccessibleInterface *iface = accessible(group);
        QCOMPARE(iface->role(), QAccessible::Grouping);
        QCOMPARE(iface->text(QAccessible::Name), group->title());
    }
    QCOMPARE(accessible(ui(form).GBox_Time)->text(QAccessible::Name), QStringLiteral("Настройки Времени"));
    QCOMPARE(accessible(ui(form).GBox_Date)->text(QAccessible::Name), QStringLiteral("Настройки Даты"));

    // Plain Qt widgets made anywhere in the program: exactly what Qt gives them.
    QLineEdit edit(QStringLiteral("текст"));
    QCOMPARE(accessible(&edit)->role(), QAccessible::EditableText);
    QVERIFY(accessible(&edit)->textInterface());
    QComboBox combo;
    combo.addItems({QStringLiteral("один"), QStringLiteral("два")});
    QCOMPARE(accessible(&combo)->role(), QAccessible::ComboBox);
    QCOMPARE(accessible(&combo)->text(QAccessible::Value), QStringLiteral("один"));
    QMenu menu;
    menu.addAction(QStringLiteral("Время"));
    QCOMPARE(accessible(&menu)->role(), QAccessible::PopupMenu);
    QCOMPARE(accessible(&menu)->childCount(), 1);
    QWidget plain;
    QCOMPARE(accessible(&plain)->role(), QAccessible::Client);
}

// The program's file dialog: Qt's own, not the desktop's, so its boxes are Qt's widgets.
void AccessibilityTest::qtDialogsKeepQtsOwnInterfaces()
{
    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    // The Qt dialog is forced here, so its child widgets exist and can be found by object name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QCOMPARE(accessible(&dialog)->role(), QAccessible::Dialog);
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(QStringLiteral("заметка.txt"));
    QAccessibleInterface *iface = accessible(name);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->editableTextInterface());
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), QStringLiteral("заметка.txt"));
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(accessible(types)->role(), QAccessible::ComboBox);
}

void AccessibilityTest::windowsAreWindows()
{
    WindowsFixture w;
    QCOMPARE(accessible(w.form1.get())->role(), QAccessible::Window);
    QCOMPARE(accessible(w.form2.get())->role(), QAccessible::Window);
}

// As for Qt's own buttons: a new caption is announced, and so is a panel pressed or let up.
void AccessibilityTest::captionAndPressedChangesAreAnnounced()
{
    WindowsFixture w(QTime(14, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    heard.clear();
    Listening listening;
    // Setting the hour sends the edit's own events. `heard` is cleared after it, so only the
    // clicks are counted.
    ui(form).Edit3_Hour->setText(QStringLiteral("18"));
    heard.clear();
    ui(form).Pan3_AlarmClick();
    const int armed = heardOf(QAccessible::NameChanged, ui(form).Pan3_Alarm);
    ui(form).Pan3_AlarmClick();
    // The count is cumulative, so the first click's events are subtracted to leave the second
    // click's.
    const int disarmed = heardOf(QAccessible::NameChanged, ui(form).Pan3_Alarm) - armed;
    heard.clear();
    ui(form).Pan1_DateClick();
    const int datePressed = heardOf(QAccessible::StateChanged, ui(form).Pan1_Date);
    const int timeLetUp = heardOf(QAccessible::StateChanged, ui(form).Pan1_Time);
    // Date mode again: nothing changes, nothing is said.
    heard.clear();
    // A second click in the mode already shown must change neither panel's pressed state. Any
    // announcement here would make `again` nonzero.
    ui(form).Pan1_DateClick();
    const int again = heardOf(QAccessible::StateChanged, ui(form).Pan1_Date) + heardOf(QAccessible::StateChanged, ui(form).Pan1_Time);
    QCOMPARE(armed, 1);
    QCOMPARE(disarmed, 1);
    QCOMPARE(datePressed, 1);
    QCOMPARE(timeLetUp, 1);
    QCOMPARE(again, 0);
    QVERIFY(accessible(ui(form).Pan1_Date)->state().pressed);
}

void AccessibilityTest::theTickingTimeIsSilent()
{
    WindowsFixture w(QTime(9, 5, 7));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    const QString before = ui(form).Lab1_Time_Number->text();
    {
        Listening listening;
        w.fake.clock.advance(1000);
        ui(form).Timer1Timer();
        w.fake.clock.advance(1000);
        ui(form).Timer1Timer();
    }
    QVERIFY(ui(form).Lab1_Time_Number->text() != before);
    QVERIFY2(heard.isEmpty(), qPrintable(QStringLiteral("heard %1 events, the first of kind %2")
                                             .arg(heard.size()).arg(heard.isEmpty() ? 0 : int(heard.first().kind))));
}

// The painted texts die with the window's members, before the window's children go; a
// screen reader's cached view may still be asked then, and must find nothing behind them.
void AccessibilityTest::paintedTextOutlivedByItsLabelSaysNothing()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    QAccessibleInterface *time = textNamed(form, ui(form).Lab1_Time_Number->text());
    QVERIFY(time);
    QVERIFY(time->isValid());
    // Only the id is kept. Looking the interface up through it later shows whether the cache still
    // holds it.
    const QAccessible::Id id = QAccessible::uniqueId(time);
    bool reached = false, valid = true;
    QString name = QStringLiteral("unread");
    QRect box(1, 1, 1, 1);
    bool readOnly = true;
    // A child widget goes after the members, while the window is half destroyed.
    QObject::connect(ui(form).Pan1_Time, &QObject::destroyed, [&] {
        QAccessibleInterface *cached = QAccessible::accessibleInterface(id);
        if (!cached)
            return;
        reached = true;
        valid = cached->isValid();
        name = cached->text(QAccessible::Name);
        box = cached->rect();
        readOnly = cached->state().readOnly;
    });
    // The help window goes first, as in the fixture's destructor. Then the main window's
    // destruction fires the handler above.
    w.form2.reset();
    w.form1.reset();
    QVERIFY(reached);
    QVERIFY(!valid);
    QCOMPARE(name, QString());
    QCOMPARE(box, QRect());
    QVERIFY(!readOnly);
    // Gone with the window.
    QVERIFY(!QAccessible::accessibleInterface(id));
}

// `QTEST_MAIN` makes the application, runs every private slot of the test, and returns the failure
// count. The `moc` include supplies the meta-object that `Q_OBJECT` needs in a .cpp file.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
