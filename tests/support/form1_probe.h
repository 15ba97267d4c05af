// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window as a test drives it from outside: its controls are found by their object
// names in the window's object tree, as an automation tool finds them, and its reactions run
// by name through the meta-object, as its signals run them. The painted stacks are not
// objects; they are read from the clock face the window shows.

#include "app/form1.h"
#include "display/clock_face.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "settings/setting_keys.h"
#include "support/window_probe.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

// A test never makes this probe itself: `probeOf`, through `ui()`, makes it once per window as a
// child named by `ProbeName`. The constructor stops the test with `qFatal` when any control is
// missing, so every pointer field is set once a probe exists.
class Form1Probe : public WindowProbe<TForm1> {
public:
    // The first `ui()` call on a window runs this constructor. A fixture started with
    // `startCompleted = false` therefore has its start completed by that call, whether or not the
    // window was drawn first.
    explicit Form1Probe(TForm1 *form) : WindowProbe(form)
    {
        // The options pages are made in the start's second half, which the event loop would
        // run once the window is drawn.
        form->completeStart();
        // Each stack gives its number, three volume layers at indexes 0, 1 and 2, and its shade.
        // The frames and labels are held as raw pointers into the face, and the probe owns none of
        // them.
        const ClockFace &face = form->clockFace();
        const DigitStack &time = face.stack(ClockFace::Time);
        const DigitStack &date = face.stack(ClockFace::Date);
        Bevel_Time = face.frame(ClockFace::Time);
        Bevel_Date = face.frame(ClockFace::Date);
        Lab1_Time_Number = time.number;
        Lab1_TV1 = time.layers[0];
        Lab1_TV2 = time.layers[1];
        Lab1_TV3 = time.layers[2];
        Lab1_Time_Shade = time.shade;
        Lab1_Date_Number = date.number;
        Lab1_DV1 = date.layers[0];
        Lab1_DV2 = date.layers[1];
        Lab1_DV3 = date.layers[2];
        Lab1_Date_Shade = date.shade;

        // `find` looks the name up among all of the window's descendants, typed as the field's
        // class. A control of another class counts as missing and stops the test with the window's
        // class, the expected class and the name.
        find(Pan1_Time, "Pan1_Time");
        find(Pan1_Date, "Pan1_Date");
        find(Pan1_Option, "Pan1_Option");
        find(Pan1_Help, "Pan1_Help");
        find(PageControl1, "PageControl1");
        find(TSheet_Alarm, "TSheet_Alarm");
        find(TSheet_Option, "TSheet_Option");
        find(TSheet_Other, "TSheet_Other");

        // Controls on the alarm page come next. They exist only because `completeStart` ran above.
        find(Edit3_Hour, "Edit3_Hour");
        find(Edit3_Minut, "Edit3_Minut");
        find(Edit3_Message, "Edit3_Message");
        find(Edit3_OpenFile, "Edit3_OpenFile");
        find(Lab3_Hour, "Lab3_Hour");
        find(Lab3_Minut, "Lab3_Minut");
        find(CBox_Message, "CBox_Message");
        find(CBox_OpenFile, "CBox_OpenFile");
        find(SBut_OpenFile, "SBut_OpenFile");
        find(Pan3_Alarm, "Pan3_Alarm");

        find(GBox_Time, "GBox_Time");
        find(GBox_Date, "GBox_Date");
        find(Label1, "Label1");
        find(Label2, "Label2");
        find(Lab2_col_VT, "Lab2_col_VT");
        find(Lab2_col_VD, "Lab2_col_VD");
        find(Pan2_FT, "Pan2_FT");
        find(Pan2_FD, "Pan2_FD");
        find(Pan2_col_VT, "Pan2_col_VT");
        find(Pan2_col_VD, "Pan2_col_VD");
        find(CBox_Font, "CBox_Font");

        find(Lab2_col_Shade, "Lab2_col_Shade");
        find(Lab2_col_Fon, "Lab2_col_Fon");
        find(Lab2_col_Label, "Lab2_col_Label");
        find(Lab2_Long, "Lab2_Long");
        find(Pan2_col_Shade, "Pan2_col_Shade");
        find(Pan2_col_Fon, "Pan2_col_Fon");
        find(Pan2_col_Label, "Pan2_col_Label");
        find(Pan2_Reset, "Pan2_Reset");
        find(CBox_Fon, "CBox_Fon");
        find(CBox_V, "CBox_V");
        find(CBox_Top, "CBox_Top");
        find(CBox_Save, "CBox_Save");
        find(Edit2_Long, "Edit2_Long");

        // The timers, the popup menu, its actions and the tray icon are looked up the same way, so
        // each must be a named descendant of the window.
        find(Timer1, "Timer1");
        find(Timer2, "Timer2");
        find(Timer3, "Timer3");
        find(PopMenu, "PopMenu");
        find(N1_Time, "N1_Time");
        find(N2_Date, "N2_Date");
        find(N3_Option, "N3_Option");
        find(N4_Help, "N4_Help");
        find(N5_Close, "N5_Close");
        find(RxTray, "RxTray");

        // Every key of the settings has its control, as the window binds them.
        for (const SettingKey &key : settingKeys())
            settingControl<QObject>(key.name);
    }

    // The control that shows a setting, by the setting's key.
    template <typename Control>
    Control *settingControl(const QString &key) const
    {
        // The search runs linearly through the settings table, and the first entry whose key
        // matches is used.
        for (const SettingKey &setting : settingKeys()) {
            if (setting.name != key)
                continue;
            // The lookup is typed as `Control`, so a control whose class does not match the
            // caller's type is reported as missing. The constructor's loop asks for `QObject`,
            // which accepts any class.
            auto *control = m_window->findChild<Control *>(setting.control);
            if (!control)
                qFatal("The setting %s has no control %s", qPrintable(key), qPrintable(setting.control));
            return control;
        }
        // `qFatal` does not return, so no value is needed after the loop.
        qFatal("No setting has the key %s", qPrintable(key));
    }

    // The reactions the tests run without the event that would bring them.
    void FormActivate() const { run("FormActivate"); }
    // Each wrapper invokes the window's slot by its name at run time. A renamed or removed
    // reaction therefore fails here with `qFatal` rather than at compile time.
    void Pan1_TimeClick() const { run("Pan1_TimeClick"); }
    void Pan1_DateClick() const { run("Pan1_DateClick"); }
    void Pan1_OptionClick() const { run("Pan1_OptionClick"); }
    void Pan1_HelpClick() const { run("Pan1_HelpClick"); }
    void Timer1Timer() const { run("Timer1Timer"); }
    void Timer2Timer() const { run("Timer2Timer"); }
    void Timer3Timer() const { run("Timer3Timer"); }
    void CBox_VClick() const { run("CBox_VClick"); }
    void Pan2_FTClick() const { run("Pan2_FTClick"); }
    void Pan2_col_FonClick() const { run("Pan2_col_FonClick"); }
    void Pan2_ResetClick() const { run("Pan2_ResetClick"); }
    void TSheet_AlarmShow() const { run("TSheet_AlarmShow"); }
    void SBut_OpenFileClick() const { run("SBut_OpenFileClick"); }
    void Pan3_AlarmClick() const { run("Pan3_AlarmClick"); }
    void RxTrayClick() const { run("RxTrayClick"); }

    // These are filled only by the constructor. The probe owns none of them: the widgets, timers
    // and actions belong to the window, and the painted items belong to its clock face.
    PaintedFrame *Bevel_Time, *Bevel_Date;
    PaintedLabel *Lab1_Time_Number, *Lab1_TV1, *Lab1_TV2, *Lab1_TV3, *Lab1_Time_Shade;
    PaintedLabel *Lab1_Date_Number, *Lab1_DV1, *Lab1_DV2, *Lab1_DV3, *Lab1_Date_Shade;
    BevelPanel *Pan1_Time, *Pan1_Date, *Pan1_Option, *Pan1_Help;
    QTabWidget *PageControl1;
    QWidget *TSheet_Alarm, *TSheet_Option, *TSheet_Other;

    EditBox *Edit3_Hour, *Edit3_Minut, *Edit3_Message, *Edit3_OpenFile;
    QLabel *Lab3_Hour, *Lab3_Minut;
    QCheckBox *CBox_Message, *CBox_OpenFile;
    QToolButton *SBut_OpenFile;
    BevelPanel *Pan3_Alarm;

    QGroupBox *GBox_Time, *GBox_Date;
    QLabel *Label1, *Label2, *Lab2_col_VT, *Lab2_col_VD;
    BevelPanel *Pan2_FT, *Pan2_FD, *Pan2_col_VT, *Pan2_col_VD;
    QCheckBox *CBox_Font;

    QLabel *Lab2_col_Shade, *Lab2_col_Fon, *Lab2_col_Label, *Lab2_Long;
    BevelPanel *Pan2_col_Shade, *Pan2_col_Fon, *Pan2_col_Label, *Pan2_Reset;
    QCheckBox *CBox_Fon, *CBox_V, *CBox_Top, *CBox_Save;
    EditBox *Edit2_Long;

    QTimer *Timer1, *Timer2, *Timer3;
    QMenu *PopMenu;
    QAction *N1_Time, *N2_Date, *N3_Option, *N4_Help, *N5_Close;
    QSystemTrayIcon *RxTray;

private:
    // Directly, as a signal connected in the window runs it.
    void run(const char *reaction) const
    {
        // A direct connection runs the slot synchronously on this thread, so its effects are
        // visible when `run` returns. `invokeMethod` returns false when the window has no
        // invokable member of that name taking no arguments.
        if (!QMetaObject::invokeMethod(m_window, reaction, Qt::DirectConnection))
            qFatal("The main window has no reaction named %s", reaction);
    }
};

// This gets the window's probe or makes it on first use. `const` is cast away inside `probeOf`,
// because the probe becomes a child of the window.
inline Form1Probe &ui(const TForm1 *form) { return probeOf<Form1Probe>(form); }
// The reference and `unique_ptr` overloads forward to the pointer overload, so all three reach the
// same probe.
inline Form1Probe &ui(const TForm1 &form) { return ui(&form); }
inline Form1Probe &ui(const std::unique_ptr<TForm1> &form) { return ui(form.get()); }
