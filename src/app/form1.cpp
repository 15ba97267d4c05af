// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include "alarm/alarm.h"
#include "alarm/alarm_run.h"
#include "app/form1_design.h"
#include "app/program.h"
#include "display/clock_face.h"
#include "help/form2.h"
#include "platform/base/app_error.h"
#include "platform/base/locale_formats.h"
#include "platform/desktop/reaction_guard.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/compact_tab_style.h"
#include "platform/widgets/edit_box.h"
#include "platform/widgets/folded_area.h"
#include "platform/window/above_state_watch.h"
#include "platform/window/fixed_window.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <utility>

namespace {
const FontSpec WindowFont{QStringLiteral("MS Sans Serif"), 8, Colours::clNavy};
const FontSpec EditFont{QStringLiteral("MS Sans Serif"), 8, Colours::clBlack};
const FontSpec SwatchFont{QStringLiteral("MS Sans Serif"), 10, Colours::clBlack, true};
const FontSpec LongFont{QStringLiteral("MS Sans Serif"), 8, Colours::clWindowText};

// The controls start with the settings' defaults, which the load then writes over.
using Form1Design::Defaults;

FontSpec digitFont(TColor colour)
{
    FontSpec font = Defaults.time.font();
    font.colour = colour;
    return font;
}

QLabel *makeLabel(QWidget *parent, const QString &text, QRect rect, bool centredVertically)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | (centredVertically ? Qt::AlignVCenter : Qt::AlignTop));
    return label;
}

QCheckBox *makeCheckBox(QWidget *parent, const QString &text, QRect rect, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setGeometry(rect);
    box->setChecked(checked);
    return box;
}

EditBox *makeEdit(QWidget *parent, const QString &text, QRect rect, int limit, const QString &hint)
{
    auto *edit = new EditBox(parent);
    edit->setGeometry(rect);
    edit->setFont(EditFont.toQFont());
    QPalette palette = edit->palette();
    // A disabled box keeps the desktop's greyed text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, Colours::resolve(EditFont.colour));
    edit->setPalette(palette);
    edit->setTypingLimit(limit);
    edit->setText(text);
    edit->setToolTip(hint);
    return edit;
}

BevelPanel *makeButtonPanel(QWidget *parent, const QString &caption, QRect rect, const QString &hint)
{
    auto *panel = new BevelPanel(parent);
    panel->setGeometry(rect);
    panel->setCaption(caption);
    panel->setToolTip(hint);
    return panel;
}

BevelPanel *makeSwatch(QWidget *parent, QRect rect, TColor colour, bool enabled)
{
    auto *swatch = new BevelPanel(parent);
    swatch->setGeometry(rect);
    swatch->setOuterBevel(BevelPanel::Bevel::None);
    swatch->setInnerBevel(BevelPanel::Bevel::Lowered);
    swatch->setColour(colour);
    swatch->setOwnFont(SwatchFont);
    swatch->setToolTip(QStringLiteral("Выбрать цвет"));
    swatch->setEnabled(enabled);
    swatch->setCaption(enabled ? QString() : Form1Design::DisabledMark);
    return swatch;
}

QIcon folderIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(255, 255, 0));
    painter.drawRect(1, 4, 13, 9);
    painter.drawRect(1, 2, 5, 2);
    return QIcon(pixmap);
}
} // namespace

TForm1::TForm1(const Desktop &desktop, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_desktop(desktop), m_settings(std::make_unique<ClockSettings>()),
      m_savedSettings(std::make_unique<ClockSettings>()), m_colour(Defaults.backgroundColour),
      m_fontColour(Defaults.captionColour)
{
    setObjectName(QStringLiteral("Form1"));
    m_paintLog = qEnvironmentVariableIsSet("TAVRIX_PAINT_LOG");
    setWindowTitle(App::Title);
    // The resources sit in the core library, which the linker would otherwise leave out.
    Q_INIT_RESOURCE(tavrix);
    setFont(WindowFont.toQFont());
    setAutoFillBackground(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // the clock face fills the background itself, under its pictures none
    setFixedSize(OptionsWidth, FullHeight);
    // Whatever size the window manager forces on it, the window keeps the mode's.
    FixedWindow::keep(this);
    applyPalette();

    m_alarm = new Alarm(this);
    m_alarmRun = new AlarmRun(*m_alarm, m_desktop,
                              {.owner = this,
                               .shown = [this] { return isVisible(); },
                               .endProgram = [this] { endProgram(); },
                               .sessionEnded = [this] { return m_sessionEnded; }},
                              this);
    createClockArea();
    createFrame();
    createMenu();
    createTimers();
    // The first showing is the clock in time mode, with the stored look; the options pages
    // and the start's reactions come once it is drawn.
    setFixedSize(ClockWidth, TimeHeight);
    Pan1_Time->setOuterBevel(BevelPanel::Bevel::Lowered);
    // The menu, the shortcut keys and the popup are caught for the whole window here; the
    // first input to reach the window before the options are made makes them first.
    qApp->installEventFilter(this);
    nameControls();
    m_face->showNow(m_desktop.clock.now());
    react([this] { showStoredLook(SettingsFile().load().settings); });
}

void TForm1::completeStart()
{
    if (m_startCompleted)
        return;
    m_startCompleted = true;
    createIcons();
    createPageControl();
    createAlarmPage();
    createOptionPage();
    createOtherPage();
    nameControls();
    connectReactions();
    bindSettingControls();
    describeControls();
    react([this] { FormActivate(); });
    // Made after the window showed, the pages do not show with it: shown now, the page in
    // front has its showing (the alarm page's takes the clock's hour and minute), as at a
    // start that made the options first.
    if (isVisible())
        PageControl1->show();
    if (!PageControl1->isVisible() || PageControl1->currentWidget() == TSheet_Alarm)
        Edit3_Hour->setFocus();
    if (isVisible())
        react([this] { FormShow(); });
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
}

// The start-up sequence: the time mode, the first time shown, the stored settings, and the
// time mode again over whatever the load changed.
void TForm1::FormActivate()
{
    Pan1_TimeClick();
    Timer1Timer();
    const QStringList problems = loadSettings();
    Pan1_TimeClick();
    // One box for the whole load, once the window is in its final state.
    if (!problems.isEmpty())
        throw AppError(problems.join(QLatin1Char('\n')));
}

void TForm1::attachHelpWindow(TForm2 *form2)
{
    Form2 = form2;
    connect(Form2, &TForm2::closed, this, reaction(&TForm1::helpWindowClosed));
    connect(Form2, &TForm2::activationChanged, this, reaction(&TForm1::helpWindowActivated));
}

void TForm1::attachHelpWindowMaker(std::function<TForm2 *()> make)
{
    m_makeHelpWindow = std::move(make);
}

void TForm1::createClockArea()
{
    const QString time = QStringLiteral("12:30:45");
    // Today's date from the start: a window stretched by its window manager shows nothing
    // that was never meant to be seen.
    const QString date = LocaleFormats::shortDate(m_desktop.clock.now().date());
    const FaceLook look{digitFont(Defaults.time.fontColour), digitFont(Defaults.date.fontColour),
                        Defaults.time.volumeColour, Defaults.date.volumeColour, Defaults.shadeColour};
    m_face = std::make_unique<ClockFace>(this, look, time, date);
    const DigitStack &timeStack = m_face->stack(ClockFace::Time);
    const DigitStack &dateStack = m_face->stack(ClockFace::Date);
    Lab1_Time_Number = timeStack.number;
    Lab1_TV1 = timeStack.layers[0];
    Lab1_TV2 = timeStack.layers[1];
    Lab1_TV3 = timeStack.layers[2];
    Lab1_Time_Shade = timeStack.shade;
    Lab1_Date_Number = dateStack.number;
    Lab1_DV1 = dateStack.layers[0];
    Lab1_DV2 = dateStack.layers[1];
    Lab1_DV3 = dateStack.layers[2];
    Lab1_Date_Shade = dateStack.shade;
    Bevel_Time = m_face->frame(ClockFace::Time);
    Bevel_Date = m_face->frame(ClockFace::Date);
    m_optionFrame = std::make_unique<PaintedFrame>(this, QRect(378, 6, 197, 180));
    Bevel_Option = m_optionFrame.get();

    // The options' frame lies above the whole face.
    m_paintOrder = m_face->paintOrder();
    m_paintOrder.push_back(Bevel_Option);
}

void TForm1::createFrame()
{
    Pan1_Time = makeButtonPanel(this, QStringLiteral("Время"), QRect(328, 9, 41, 17),
                                QStringLiteral("Показать время (Ctrl+T)"));
    Pan1_Date = makeButtonPanel(this, QStringLiteral("Дата"), QRect(328, 30, 41, 17),
                                QStringLiteral("Показать дату (Ctrl+D)"));
    Pan1_Option = makeButtonPanel(this, QStringLiteral("Настр"), QRect(328, 51, 41, 17),
                                  QStringLiteral("Показать настройки (Ctrl+O)"));
    Pan1_Help = makeButtonPanel(this, QStringLiteral("Help"), QRect(328, 72, 41, 17),
                                QStringLiteral("Показать справку (Ctrl+H)"));
}

void TForm1::createPageControl()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(380, 8, 193, 177);
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    PageControl1->setDocumentMode(false);
    new FoldedArea(PageControl1);
    TSheet_Alarm = new QWidget;
    TSheet_Option = new QWidget;
    TSheet_Other = new QWidget;
    PageControl1->addTab(TSheet_Alarm, QStringLiteral("Будильник"));
    PageControl1->addTab(TSheet_Option, QStringLiteral("Время Дата"));
    PageControl1->addTab(TSheet_Other, QStringLiteral("Другие"));
    // The pages show the window's colour rather than the style's own tab frame colour.
    for (QWidget *page : {TSheet_Alarm, TSheet_Option, TSheet_Other})
        page->setAutoFillBackground(true);
    PageControl1->setCurrentWidget(TSheet_Alarm);
    auto *tabStyle = new CompactTabStyle;
    tabStyle->setParent(PageControl1);
    PageControl1->tabBar()->setStyle(tabStyle);
}

void TForm1::createAlarmPage()
{
    QWidget *page = TSheet_Alarm;
    Edit3_Hour = makeEdit(page, Form1Design::HourText, QRect(16, 5, 25, 17), 2,
                          QStringLiteral("Введи число от 0 до %1").arg(Alarm::LatestHour));
    Lab3_Hour = makeLabel(page, QStringLiteral("час."), QRect(48, 5, 20, 17), true);
    Edit3_Minut = makeEdit(page, Form1Design::MinuteText, QRect(88, 5, 25, 17), 2,
                           QStringLiteral("Введи число от 0 до %1").arg(Alarm::LatestMinute));
    Lab3_Minut = makeLabel(page, QStringLiteral("мин."), QRect(120, 5, 23, 17), true);
    CBox_Message = makeCheckBox(page, QStringLiteral("Показать сообщение"),
                                QRect(16, 29, 145, 17), true);
    Edit3_Message = makeEdit(page, Defaults.message, QRect(16, 53, 153, 20), 128,
                             QStringLiteral("Текст сообщения"));
    CBox_OpenFile = makeCheckBox(page, QStringLiteral("Открыть файл"), QRect(16, 80, 97, 17), false);
    SBut_OpenFile = new QToolButton(page);
    SBut_OpenFile->setGeometry(143, 80, 26, 17);
    SBut_OpenFile->setIcon(folderIcon());
    SBut_OpenFile->setAutoRaise(true);
    SBut_OpenFile->setFocusPolicy(Qt::NoFocus);
    SBut_OpenFile->setToolTip(QStringLiteral("Выбрать файл для запуска"));
    SBut_OpenFile->setEnabled(false);
    // The settings' default, as for the message: the load at the start writes the box's text
    // before it is ever shown, and a reset writes the same default.
    Edit3_OpenFile = makeEdit(page, Defaults.openFile, QRect(16, 104, 153, 20), 128,
                              QStringLiteral("Путь к файлу"));
    Edit3_OpenFile->setEnabled(false);
    m_alarm->setTime(Edit3_Hour->text(), Edit3_Minut->text());
    m_alarm->setShowsMessage(CBox_Message->isChecked());
    m_alarm->setMessage(Edit3_Message->text());
    m_alarm->setOpensFile(CBox_OpenFile->isChecked());
    m_alarm->setFile(Edit3_OpenFile->text());
    Pan3_Alarm = makeButtonPanel(page, alarmCaption(false), QRect(40, 131, 105, 17),
                                 QStringLiteral("Запустить\\Остановить будильник"));
}

void TForm1::createOptionPage()
{
    QWidget *page = TSheet_Option;
    GBox_Time = new QGroupBox(QStringLiteral("Настройки Времени"), page);
    GBox_Time->setGeometry(8, 5, 170, 57);
    Label1 = makeLabel(GBox_Time, QStringLiteral("Шрифт"), QRect(8, 14, 43, 18), true);
    FontSpec panelFont = Defaults.time.font();
    panelFont.size = Form1Design::FontPanelPoints;
    const QString fontHint = QStringLiteral("Выбрать шрифт, цвет, размер, стиль");
    Pan2_FT = makeButtonPanel(GBox_Time, Defaults.time.fontName, QRect(54, 14, 105, 18), fontHint);
    Pan2_FT->setOwnFont(panelFont);
    Lab2_col_VT = makeLabel(GBox_Time, QStringLiteral("Цвет объема"), QRect(8, 36, 67, 13), false);
    Pan2_col_VT = makeSwatch(GBox_Time, QRect(134, 36, 25, 16), Defaults.time.volumeColour, true);

    GBox_Date = new QGroupBox(QStringLiteral("Настройки Даты"), page);
    GBox_Date->setGeometry(8, 65, 170, 57);
    Label2 = makeLabel(GBox_Date, QStringLiteral("Шрифт"), QRect(8, 14, 43, 18), true);
    Pan2_FD = makeButtonPanel(GBox_Date, Defaults.date.fontName, QRect(54, 14, 105, 18), fontHint);
    Pan2_FD->setOwnFont(panelFont);
    Pan2_FD->setEnabled(false);
    Lab2_col_VD = makeLabel(GBox_Date, QStringLiteral("Цвет объема"), QRect(8, 36, 67, 13), false);
    Lab2_col_VD->setEnabled(false);
    Pan2_col_VD = makeSwatch(GBox_Date, QRect(134, 36, 25, 16), Defaults.date.volumeColour, false);

    CBox_Font = makeCheckBox(page, QStringLiteral("Вид Даты = виду Времени"),
                             QRect(16, 130, 159, 13), Defaults.dateLikeTime);
}

void TForm1::createOtherPage()
{
    QWidget *page = TSheet_Other;
    Lab2_col_Shade = makeLabel(page, QStringLiteral("Цвет тени"), QRect(16, 5, 51, 13), false);
    Pan2_col_Shade = makeSwatch(page, QRect(144, 5, 25, 16), Defaults.shadeColour, true);
    Lab2_col_Fon = makeLabel(page, QStringLiteral("Цвет фона"), QRect(16, 22, 54, 13), false);
    CBox_Fon = makeCheckBox(page, QStringLiteral("Windows"), QRect(78, 22, 65, 15), Defaults.systemBackground);
    Pan2_col_Fon = makeSwatch(page, QRect(144, 22, 25, 16), Defaults.backgroundColour, false);
    Lab2_col_Label = makeLabel(page, QStringLiteral("Цвет надписей"), QRect(16, 39, 76, 13), false);
    Pan2_col_Label = makeSwatch(page, QRect(144, 39, 25, 16), Defaults.captionColour, true);
    Lab2_Long = makeLabel(page, QStringLiteral("Расстояние до тени"), QRect(16, 56, 101, 13), true);
    Edit2_Long = makeEdit(page, QString::number(Defaults.shadowDistance), QRect(144, 56, 25, 16), 2,
                          QStringLiteral("Введи число от 0 до 9"));
    // 8 points, the smallest size the face is drawn in legibly; the digit is the window text.
    Edit2_Long->setFont(LongFont.toQFont());
    applyLongColour();
    CBox_V = makeCheckBox(page, QStringLiteral("Отключить объем цифр"), QRect(16, 76, 145, 13), Defaults.volumeOff);
    CBox_Top = makeCheckBox(page, QStringLiteral("Поверх других окон"), QRect(16, 93, 145, 13), Defaults.stayOnTop);
    CBox_Save = makeCheckBox(page, QStringLiteral("Сохранять при выходе"), QRect(16, 110, 145, 13),
                             Defaults.saveOnExit);
    Pan2_Reset = makeButtonPanel(page, QStringLiteral("Сброс настроек"), QRect(40, 131, 105, 17),
                                 QStringLiteral("Вернуть настройки по-умолчанию"));

    // Tab goes through the check boxes and edit boxes only, in the pages' own order.
    const QList<QWidget *> chain{Edit3_Hour, Edit3_Minut, CBox_Message, Edit3_Message,
                                 CBox_OpenFile, Edit3_OpenFile, CBox_Font, Edit2_Long,
                                 CBox_Save, CBox_Top, CBox_V, CBox_Fon};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::createMenu()
{
    PopMenu = new QMenu(this);
    auto item = [this](const QString &caption, const QKeySequence &shortcut) {
        QAction *action = PopMenu->addAction(caption);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        return action;
    };
    N1_Time = item(QStringLiteral("Время"), QKeySequence(Qt::CTRL | Qt::Key_T));
    N2_Date = item(QStringLiteral("Дата"), QKeySequence(Qt::CTRL | Qt::Key_D));
    N3_Option = item(QStringLiteral("Настройки     "), QKeySequence(Qt::CTRL | Qt::Key_O));
    PopMenu->addSeparator();
    N4_Help = item(QStringLiteral("Помощь"), QKeySequence(Qt::CTRL | Qt::Key_H));
    N5_Close = item(QStringLiteral("Выход"), QKeySequence(Qt::Key_Escape));

    // The three mode items are drawn as radio items; their marks are flipped by the commands.
    auto *modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *mode : {N1_Time, N2_Date, N3_Option}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    N4_Help->setCheckable(true);
}

void TForm1::createTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    // Timer2 is the alarm's bell, Timer3 its firing: the alarm's run makes them and starts and
    // stops them; their ticks come through Timer2Timer and Timer3Timer.
    Timer2 = m_alarmRun->bell();
    Timer3 = m_alarmRun->firing();
}

// Made after the first drawing: reading the images asks every installed image format
// plug-in first, and the window manager takes the icon as well once the window is mapped.
void TForm1::createIcons()
{
    // The figure as images of both sizes: the tray icon takes it from here, and an SVG
    // reader is not installed everywhere.
    QIcon icon;
    for (int side : {16, 32})
        icon.addFile(QStringLiteral(":/icons/tavrix-%1.png").arg(side), QSize(side, side));
    setWindowIcon(icon);
    RxTray = new QSystemTrayIcon(icon, this);
}

void TForm1::nameControls()
{
    const std::pair<QObject *, const char *> controls[] = {
        {Pan1_Time, "Pan1_Time"}, {Pan1_Date, "Pan1_Date"}, {Pan1_Option, "Pan1_Option"},
        {Pan1_Help, "Pan1_Help"}, {PageControl1, "PageControl1"}, {TSheet_Alarm, "TSheet_Alarm"},
        {TSheet_Option, "TSheet_Option"}, {TSheet_Other, "TSheet_Other"},
        {Edit3_Hour, "Edit3_Hour"}, {Edit3_Minut, "Edit3_Minut"}, {Edit3_Message, "Edit3_Message"},
        {Edit3_OpenFile, "Edit3_OpenFile"}, {Lab3_Hour, "Lab3_Hour"}, {Lab3_Minut, "Lab3_Minut"},
        {CBox_Message, "CBox_Message"}, {CBox_OpenFile, "CBox_OpenFile"},
        {SBut_OpenFile, "SBut_OpenFile"}, {Pan3_Alarm, "Pan3_Alarm"},
        {GBox_Time, "GBox_Time"}, {GBox_Date, "GBox_Date"}, {Label1, "Label1"}, {Label2, "Label2"},
        {Lab2_col_VT, "Lab2_col_VT"}, {Lab2_col_VD, "Lab2_col_VD"}, {Pan2_FT, "Pan2_FT"},
        {Pan2_FD, "Pan2_FD"}, {Pan2_col_VT, "Pan2_col_VT"}, {Pan2_col_VD, "Pan2_col_VD"},
        {CBox_Font, "CBox_Font"},
        {Lab2_col_Shade, "Lab2_col_Shade"}, {Lab2_col_Fon, "Lab2_col_Fon"},
        {Lab2_col_Label, "Lab2_col_Label"}, {Lab2_Long, "Lab2_Long"},
        {Pan2_col_Shade, "Pan2_col_Shade"}, {Pan2_col_Fon, "Pan2_col_Fon"},
        {Pan2_col_Label, "Pan2_col_Label"}, {Pan2_Reset, "Pan2_Reset"}, {CBox_Fon, "CBox_Fon"},
        {CBox_V, "CBox_V"}, {CBox_Top, "CBox_Top"}, {CBox_Save, "CBox_Save"},
        {Edit2_Long, "Edit2_Long"},
        {Timer1, "Timer1"}, {Timer2, "Timer2"}, {Timer3, "Timer3"}, {PopMenu, "PopMenu"},
        {N1_Time, "N1_Time"}, {N2_Date, "N2_Date"}, {N3_Option, "N3_Option"}, {N4_Help, "N4_Help"},
        {N5_Close, "N5_Close"}, {RxTray, "RxTray"},
    };
    // The options' controls are named once they are made.
    for (const auto &[control, name] : controls)
        if (control)
            control->setObjectName(QLatin1String(name));
}

void TForm1::connectReactions()
{
    connectModePanels();
    connectPresses();
    connectMenu();
    connectTimers();
    connectAlarmPage();
    connectOptionPage();
    connectOtherPage();
    connectTray();
}

void TForm1::connectModePanels()
{
    connect(Pan1_Time, &BevelPanel::clicked, this, reaction(&TForm1::Pan1_TimeClick));
    connect(Pan1_Date, &BevelPanel::clicked, this, reaction(&TForm1::Pan1_DateClick));
    connect(Pan1_Option, &BevelPanel::clicked, this, reaction(&TForm1::Pan1_OptionClick));
    connect(Pan1_Help, &BevelPanel::clicked, this, reaction(&TForm1::Pan1_HelpClick));
}

// A press works alike on every page: a panel looks pressed while held, an edit box selects
// its text when clicked.
void TForm1::connectPresses()
{
    for (BevelPanel *panel : {Pan1_Time, Pan1_Date, Pan1_Option, Pan3_Alarm, Pan2_FT, Pan2_FD,
                              Pan2_Reset})
        connect(panel, &BevelPanel::mouseDown, this,
                [this, panel] { react([=, this] { Pan2_ResetMouseDown(panel); }); });
    for (BevelPanel *panel : {Pan3_Alarm, Pan2_FT, Pan2_FD, Pan2_Reset})
        connect(panel, &BevelPanel::mouseUp, this,
                [this, panel] { react([=, this] { Pan2_ResetMouseUp(panel); }); });
    for (EditBox *edit : {Edit3_Hour, Edit3_Minut, Edit2_Long})
        connect(edit, &EditBox::clicked, this, [this, edit] { react([=, this] { Edit2or3Click(edit); }); });
}

void TForm1::connectMenu()
{
    // A checkable menu item toggles itself when triggered; the command sets the mark instead.
    auto menuCommand = [this](QAction *item, void (TForm1::*method)()) {
        connect(item, &QAction::triggered, this, [this, item, method] {
            if (item->isCheckable())
                item->setChecked(!item->isChecked());
            react([=, this] { (this->*method)(); });
        });
    };
    menuCommand(N1_Time, &TForm1::Pan1_TimeClick);
    menuCommand(N2_Date, &TForm1::Pan1_DateClick);
    menuCommand(N3_Option, &TForm1::Pan1_OptionClick);
    menuCommand(N4_Help, &TForm1::Pan1_HelpClick);
    menuCommand(N5_Close, &TForm1::N5_CloseClick);
    // The popup menu takes the release of the press that opened it: the pressed panel gets
    // its release when the menu closes, so its press look ends.
    connect(PopMenu, &QMenu::aboutToHide, this, [this] {
        for (BevelPanel *panel : findChildren<BevelPanel *>())
            panel->releaseHeldButtons();
    });
}

void TForm1::connectTimers()
{
    connect(Timer1, &QTimer::timeout, this, [this] {
        react([this] { Timer1Timer(); });
        scheduleTimeRefresh();
    });
    connect(Timer2, &QTimer::timeout, this, reaction(&TForm1::Timer2Timer));
    connect(Timer3, &QTimer::timeout, this, reaction(&TForm1::Timer3Timer));
}

void TForm1::connectAlarmPage()
{
    connect(Edit3_Hour, &QLineEdit::textChanged, this, reaction(&TForm1::Edit3_HourChange));
    connect(Edit3_Minut, &QLineEdit::textChanged, this, reaction(&TForm1::Edit3_MinutChange));
    connect(CBox_Message, &QCheckBox::toggled, this, reaction(&TForm1::CBox_MessageClick));
    connect(CBox_OpenFile, &QCheckBox::toggled, this, reaction(&TForm1::CBox_OpenFileClick));
    // Queued: a screen reader's press runs the button's click inside its call on the bus, and
    // the modal file dialog would hold that call open until the dialog closes. A click while
    // the choice waits or its dialog is open makes no second dialog, and a button switched
    // off or hidden in the meantime opens none.
    connect(SBut_OpenFile, &QToolButton::clicked, this, [this] {
        if (m_fileChoicePending)
            return;
        m_fileChoicePending = true;
        QMetaObject::invokeMethod(this, [this] {
            if (SBut_OpenFile->isEnabled() && SBut_OpenFile->isVisible())
                react([this] { SBut_OpenFileClick(); });
            m_fileChoicePending = false;
        }, Qt::QueuedConnection);
    });
    connect(Pan3_Alarm, &BevelPanel::clicked, this, reaction(&TForm1::Pan3_AlarmClick));
    // The message and the file have no reactions of their own: the alarm keeps what they hold.
    connect(Edit3_Message, &QLineEdit::textChanged, m_alarm, &Alarm::setMessage);
    connect(Edit3_OpenFile, &QLineEdit::textChanged, m_alarm, &Alarm::setFile);
    connect(m_alarm, &Alarm::armedChanged, this, reaction(&TForm1::showAlarmState));
    connect(m_alarmRun, &AlarmRun::dayOfMomentChanged, this, reaction(&TForm1::RxTrayMouseMove));
}

void TForm1::connectOptionPage()
{
    connect(Pan2_FT, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_FTClick));
    connect(Pan2_FD, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_FDClick));
    connect(Pan2_col_VT, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_col_VTClick));
    connect(Pan2_col_VD, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_col_VDClick));
    connect(CBox_Font, &QCheckBox::toggled, this, reaction(&TForm1::CBox_FontClick));
}

void TForm1::connectOtherPage()
{
    connect(Edit2_Long, &QLineEdit::textChanged, this, reaction(&TForm1::Edit2_LongChange));
    connect(CBox_V, &QCheckBox::toggled, this, reaction(&TForm1::CBox_VClick));
    connect(CBox_Top, &QCheckBox::toggled, this, reaction(&TForm1::CBox_TopClick));
    // The window manager's own "always on top" switch is a choice of the user as well.
    connect(new AboveStateWatch(this), &AboveStateWatch::aboveChanged, this,
            [this](bool above) { react([=, this] { CBox_Top->setChecked(above); }); });
    connect(CBox_Fon, &QCheckBox::toggled, this, reaction(&TForm1::CBox_FonClick));
    connect(Pan2_col_Shade, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_col_ShadeClick));
    connect(Pan2_col_Fon, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_col_FonClick));
    connect(Pan2_col_Label, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_col_LabelClick));
    connect(Pan2_Reset, &BevelPanel::clicked, this, reaction(&TForm1::Pan2_ResetClick));
}

void TForm1::connectTray()
{
    // Queued: the tray's own call (an X event, or a panel's method call on the session bus)
    // is answered first, and the stop question opens afterwards from the event loop.
    connect(
        RxTray, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason why) {
            // A double click reports Trigger first: the second report is not a click of its own.
            if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::Context)
                react([this] { RxTrayClick(); });
        },
        Qt::QueuedConnection);
}

void TForm1::react(const std::function<void()> &reaction)
{
    Errors::guard(m_desktop.messages, this, [&] {
        // What a reaction changed reaches the settings value before any box it raises.
        const auto settle = qScopeGuard([this] {
            if (std::exchange(m_settingsChanged, false))
                takeSettings();
        });
        reaction();
    });
}

void TForm1::paintEvent(QPaintEvent *event)
{
    if (!m_drawn) {
        m_drawn = true;
        QMetaObject::invokeMethod(this, &TForm1::completeStart, Qt::QueuedConnection);
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    PaintedItem::paintAll(painter, m_paintOrder, dirty);
    if (!m_paintLog)
        return;
    for (const QRect &part : event->region())
        m_paintedSinceLog += qint64(part.width()) * part.height();
    const QString &shown = m_face->stack(ClockFace::Time).number->text();
    if (shown != m_lastLoggedTime) {
        m_lastLoggedTime = shown;
        std::fprintf(stderr, "%lld %s %lld\n", QDateTime::currentMSecsSinceEpoch(),
                     qPrintable(m_lastLoggedTime), m_paintedSinceLog);
        m_paintedSinceLog = 0;
    }
}

void TForm1::applyPalette()
{
    // Afresh from the desktop's palette: the one the window holds may be from before a change.
    QPalette palette = QApplication::palette(this);
    palette.setColor(QPalette::Window, Colours::resolve(m_colour));
    // Disabled captions keep the desktop's greyed look.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Colours::resolve(m_fontColour));
        palette.setColor(group, QPalette::ButtonText, Colours::resolve(m_fontColour));
    }
    setPalette(palette);
}

void TForm1::applyLongColour()
{
    if (!Edit2_Long)
        return;
    QPalette palette = Edit2_Long->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, Colours::resolve(LongFont.colour));
    Edit2_Long->setPalette(palette);
}

void TForm1::setColour(TColor colour)
{
    m_colour = colour;
    applyPalette();
}

void TForm1::setFontColour(TColor colour)
{
    m_fontColour = colour;
    applyPalette();
}

void TForm1::changeEvent(QEvent *event)
{
    // System colours follow the desktop's palette as it changes.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        applyPalette();
        applyLongColour();
        update();
    }
    QWidget::changeEvent(event);
}
