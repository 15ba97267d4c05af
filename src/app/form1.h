// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/services.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Alarm;
class AlarmRun;
class BevelPanel;
class ClockFace;
class EditBox;
class PaintedFrame;
class PaintedItem;
class PaintedLabel;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolButton;
class SettingsFile;
class TForm2;
struct ClockSettings;

// The main window: the clock face, the mode panels, and the options pages (alarm, time and
// date looks, other options). The window is the frame around models and views that know
// nothing of it: the clock face draws the digits, the alarm keeps the alarm time and its armed
// state, the settings file reads and writes a settings value. The controls and the reactions
// are the window's own: each control bears its member's name as its object name, each reaction
// is a private slot. The window's slices, all in app/:
//   form1.cpp                construction, layout, the start-up sequence and the wiring of
//                            every signal
//   form1_modes.cpp          modes, menu, shortcut keys, help, exit, close, stay on top
//   form1_digits.cpp         time and date refresh, shadow placement, volume switch
//   form1_appearance.cpp     fonts and colours
//   form1_settings.cpp       the key table bound to the controls, the settings value,
//                            load, save, show-time read, reset
//   form1_alarm.cpp          the alarm page; hands its button and timers to the alarm's run
//   form1_tray.cpp           the tray indicator and hidden running
//   form1_accessibility.cpp  names for screen readers
//   form1_design.h           design texts and sizes that several slices share
//   session_end.*            the end of the desktop session: signals, the session manager
//   program.h                the title, the beep's sound name and the digits' sizes
// Below the window, each including only itself and platform/:
//   display/clock_face.*     the time and date stacks, their frames and paint order
//   display/digit_stack.*    one stack's font, colours and fit
//   settings/                the settings value and the settings file
//   alarm/alarm.*            the alarm model: its time as typed, its next moment
//   alarm/alarm_run.*        how it rings: arming, the bell, the firing, the stop
//   help/                    the help window
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The window's client sizes: the clock alone or with the options beside it, the time
    // alone or with the date under it.
    static constexpr int ClockWidth = 376;
    static constexpr int OptionsWidth = 580;
    static constexpr int TimeHeight = 95;
    static constexpr int FullHeight = 193;
    // How long a window that is shown but never drawn waits for the rest of its start (ms).
    static constexpr int StartCompletionWait = 250;

    explicit TForm1(const Desktop &desktop, QWidget *parent = nullptr);
    ~TForm1() override;

    // The help window, and the wiring of its reports to this window.
    void attachHelpWindow(TForm2 *form2);
    // The help window is made when it is first opened; until then the program has none.
    void attachHelpWindowMaker(std::function<TForm2 *()> make);
    const Desktop &desktop() const { return m_desktop; }

    // The start's second half: the options pages, the stored settings on their controls and
    // the first showing's reactions. It runs by itself once the window is first drawn (the
    // clock shows sooner for it), or at once when called; a second call does nothing.
    void completeStart();

    // The face the window shows, for whatever looks at the digits from outside.
    const ClockFace &clockFace() const { return *m_face; }
    // Asks the event loop to end; tests put their own handler here.
    void setEndProgramHandler(std::function<void()> handler);

    // ---- Look ----
    TColor colour() const { return m_colour; }
    void setColour(TColor colour);
    TColor fontColour() const { return m_fontColour; }
    void setFontColour(TColor colour);

    // ---- Settings ----
    // The texts of the stored values that could not be read; each kept its key's default.
    QStringList loadSettings();
    void saveSettings();
    // The settings as the controls show them, kept current as each changes: what a save
    // writes, and what an end that may not touch a widget saves.
    const ClockSettings &settingsValue() const;
    // The process ends by exit() from under the event loop (the display is gone): saves the
    // settings value when "Сохранять при выходе" is checked and it is not saved yet. Touches
    // no widget, and tells a failure on standard error.
    void saveAtProcessExit();

    // ---- Alarm ----
    bool alarmArmed() const;

    // ---- Session end ----
    // The desktop session ends (a signal, the session manager): the look is saved when asked
    // for and the program ends at once. It is no close of the window: no note, no box; an
    // armed alarm ends too, which is said on standard error with the cause.
    void sessionEnd(const QString &cause);
    // The session manager's request to save, which may be a mere checkpoint: saves when asked
    // for, without ending. A failed save is reported on standard error, not in a box.
    void sessionSave();
    bool sessionEnded() const { return m_sessionEnded; }
    // True once the program asked its own event loop to end.
    bool programEnding() const { return m_programEnding; }
    // Leaves the event loop without closing a window; tests put their own handler here.
    void setEndSessionHandler(std::function<void()> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    // ---- Frame, modes and menu ----
    void FormActivate();
    void FormShow();
    void FormHide();
    void Pan1_TimeClick();
    void Pan1_DateClick();
    void Pan1_OptionClick();
    void Pan1_HelpClick();
    void N5_CloseClick();
    void CBox_TopClick();
    void Edit2or3Click(EditBox *edit);
    void Pan2_ResetMouseDown(BevelPanel *panel);
    void Pan2_ResetMouseUp(BevelPanel *panel);
    // The help window's close, and its activation: a stay-on-top clock puts both windows
    // back on top, so a window manager's own switch is undone.
    void helpWindowClosed();
    void helpWindowActivated();

    // ---- Layered digits ----
    void Timer1Timer();
    void Edit2_LongChange();
    void CBox_VClick();

    // ---- Appearance ----
    void Pan2_FTClick();
    void Pan2_FDClick();
    void Pan2_col_VTClick();
    void Pan2_col_VDClick();
    void Pan2_col_ShadeClick();
    void Pan2_col_FonClick();
    void Pan2_col_LabelClick();
    void CBox_FontClick();
    void CBox_FonClick();

    // ---- Settings ----
    void Pan2_ResetClick();

    // ---- Alarm ----
    void TSheet_AlarmShow();
    void Edit3_HourChange();
    void Edit3_MinutChange();
    void CBox_MessageClick();
    void CBox_OpenFileClick();
    void SBut_OpenFileClick();
    void Pan3_AlarmClick();
    // True when the key was Enter and so was taken.
    bool Edit3_HourKeyPress(QChar key);
    void Timer2Timer();
    void Timer3Timer();
    // The alarm page's toggle and the tray indicator show whether the alarm is armed.
    void showAlarmState(bool armed);

    // ---- Tray ----
    void RxTrayMouseMove();
    void RxTrayClick();

private:
    void createClockArea();
    void createFrame();
    void createPageControl();
    void createAlarmPage();
    void createOptionPage();
    void createOtherPage();
    void createMenu();
    void createTimers();
    void createIcons();
    // Tests and automation tools find the controls by their own names.
    void nameControls();
    // What a screen reader reads of the controls that draw themselves.
    void describeControls();
    // Every signal of the window is connected here, once the options pages are made.
    void connectReactions();
    // Its parts, by what they wire.
    void connectModePanels();
    void connectPresses();
    void connectMenu();
    void connectTimers();
    void connectAlarmPage();
    void connectOptionPage();
    void connectOtherPage();
    void connectTray();
    // A reaction run from an event: an error ends it and shows in the error box.
    void react(const std::function<void()> &reaction);
    template <typename... Args>
    auto reaction(void (TForm1::*method)(Args...))
    {
        return [this, method](Args... args) { react([=, this] { (this->*method)(args...); }); };
    }
    bool handleShortcut(QKeyEvent *event);
    void modeCommand(int clientWidth, int clientHeight, const std::function<void()> &steps,
                     BevelPanel *panel, QAction *item);
    void flipCheck(QAction *item);
    // Puts the help window and then this window into the top-most order.
    void putWindowsOnTop(bool topMost);
    // Asks the event loop to end.
    void endProgram();
    bool FormClose();

    void scheduleTimeRefresh();
    void refreshDate();

    void widthStep();
    void applyPalette();
    // The shadow-distance box shows its digit in the desktop's window-text colour.
    void applyLongColour();
    // The distance box takes a whole number up to 9; anything else it turns into 9.
    static constexpr int DistanceForBadText = 9;
    static std::optional<int> distanceTheBoxTakes(QStringView text);

    // Before the options pages are made: the face and the window show the stored look as
    // the controls will give it to them.
    void showStoredLook(const ClockSettings &settings);
    // The controls take the settings, with the reactions each change runs.
    void applySettings(const ClockSettings &settings);
    // The settings as the controls hold them now.
    ClockSettings currentSettings() const;
    // Each key of the settings table finds its control by its object name; a change of one
    // takes the settings value afresh.
    void bindSettingControls();
    void takeSettings();
    void swatchTakesEffect(const BevelPanel *swatch);
    void readStayOnTop();

    static QString alarmCaption(bool armed);

    void showTrayIndicator(bool shown);
    // The armed branch of the close: the window hides and the alarm goes on.
    void closeWhileArmed();

    // ---- Controls ----
    // The clock area: painted, not windows.
    PaintedFrame *Bevel_Time = nullptr, *Bevel_Date = nullptr, *Bevel_Option = nullptr;
    PaintedLabel *Lab1_Time_Number = nullptr, *Lab1_TV1 = nullptr, *Lab1_TV2 = nullptr,
                 *Lab1_TV3 = nullptr, *Lab1_Time_Shade = nullptr;
    PaintedLabel *Lab1_Date_Number = nullptr, *Lab1_DV1 = nullptr, *Lab1_DV2 = nullptr,
                 *Lab1_DV3 = nullptr, *Lab1_Date_Shade = nullptr;
    BevelPanel *Pan1_Time = nullptr, *Pan1_Date = nullptr, *Pan1_Option = nullptr,
               *Pan1_Help = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TSheet_Alarm = nullptr, *TSheet_Option = nullptr, *TSheet_Other = nullptr;

    // Page "Будильник".
    EditBox *Edit3_Hour = nullptr, *Edit3_Minut = nullptr, *Edit3_Message = nullptr,
            *Edit3_OpenFile = nullptr;
    QLabel *Lab3_Hour = nullptr, *Lab3_Minut = nullptr;
    QCheckBox *CBox_Message = nullptr, *CBox_OpenFile = nullptr;
    QToolButton *SBut_OpenFile = nullptr;
    BevelPanel *Pan3_Alarm = nullptr;

    // Page "Время Дата".
    QGroupBox *GBox_Time = nullptr, *GBox_Date = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Lab2_col_VT = nullptr,
           *Lab2_col_VD = nullptr;
    BevelPanel *Pan2_FT = nullptr, *Pan2_FD = nullptr, *Pan2_col_VT = nullptr,
               *Pan2_col_VD = nullptr;
    QCheckBox *CBox_Font = nullptr;

    // Page "Другие".
    QLabel *Lab2_col_Shade = nullptr, *Lab2_col_Fon = nullptr, *Lab2_col_Label = nullptr,
           *Lab2_Long = nullptr;
    BevelPanel *Pan2_col_Shade = nullptr, *Pan2_col_Fon = nullptr, *Pan2_col_Label = nullptr,
               *Pan2_Reset = nullptr;
    QCheckBox *CBox_Fon = nullptr, *CBox_V = nullptr, *CBox_Top = nullptr,
              *CBox_Save = nullptr;
    EditBox *Edit2_Long = nullptr;

    // Not visible.
    QTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr;
    QMenu *PopMenu = nullptr;
    QAction *N1_Time = nullptr, *N2_Date = nullptr, *N3_Option = nullptr, *N4_Help = nullptr,
            *N5_Close = nullptr;
    QSystemTrayIcon *RxTray = nullptr;

    Desktop m_desktop;
    TForm2 *Form2 = nullptr;
    std::unique_ptr<SettingsFile> m_settingsFile;
    // The settings value and the last one saved; the controls of the settings' keys, in the
    // order of the key table.
    std::unique_ptr<ClockSettings> m_settings;
    std::unique_ptr<ClockSettings> m_savedSettings;
    std::vector<QObject *> m_settingControls;
    bool m_settingsChanged = false;
    bool m_settingsSaved = false;
    Alarm *m_alarm = nullptr;
    AlarmRun *m_alarmRun = nullptr;
    std::function<TForm2 *()> m_makeHelpWindow;
    TColor m_colour;
    TColor m_fontColour;
    std::unique_ptr<ClockFace> m_face;
    std::unique_ptr<PaintedFrame> m_optionFrame;
    std::vector<PaintedItem *> m_paintOrder;
    bool m_centred = false;
    bool m_startCompleted = false;
    bool m_drawn = false;
    bool m_fileChoicePending = false;
    bool m_clockStopped = false;
    std::function<void()> m_endProgram;
    std::function<void()> m_endSession;
    bool m_sessionEnded = false;
    bool m_programEnding = false;
    // Set by TAVRIX_PAINT_LOG: each newly painted time goes to stderr with its moment and the
    // pixels repainted since the last one, for the benchmarks' lag and repainted-area figures.
    bool m_paintLog = false;
    QString m_lastLoggedTime;
    long long m_paintedSinceLog = 0;
};
