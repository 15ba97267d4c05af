// SPDX-License-Identifier: GPL-3.0-or-later
// Display modes, the popup menu and its shortcut keys, help, exit, close and stay on top.
#include "app/form1.h"

#include "help/form2.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "platform/window/centring.h"
#include "platform/window/screen_keeper.h"
#include "platform/window/window_order.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_startCompleted && event->isInputEvent()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this)
            completeStart();
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (handleShortcut(key))
                return true;
            if (watched == Edit3_Hour || watched == Edit3_Minut || watched == Edit3_Message
                || watched == Edit3_OpenFile || watched == CBox_Message || watched == CBox_OpenFile) {
                const QString typed = key->text();
                if (typed.size() == 1) {
                    bool taken = false;
                    react([&] { taken = Edit3_HourKeyPress(typed.front()); });
                    if (taken)
                        return true;
                }
            }
        }
        break;
    }
    case QEvent::ContextMenu: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            PopMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        break;
    }
    case QEvent::ApplicationPaletteChange:
        // The desktop's palette changed: the application hears of it, its windows may not.
        if (watched == qApp)
            changeEvent(event);
        break;
    case QEvent::Show:
        // Only a real showing of the page, not the desktop restoring a minimised window.
        if (watched == TSheet_Alarm && !event->spontaneous())
            react([this] { TSheet_AlarmShow(); });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::handleShortcut(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    void (TForm1::*command)() = nullptr;
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_T: command = &TForm1::Pan1_TimeClick; break;
        case Qt::Key_D: command = &TForm1::Pan1_DateClick; break;
        case Qt::Key_O: command = &TForm1::Pan1_OptionClick; break;
        case Qt::Key_H: command = &TForm1::Pan1_HelpClick; break;
        default: break;
        }
    } else if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        command = &TForm1::N5_CloseClick;
    }
    if (!command)
        return false;
    react([this, command] { (this->*command)(); });
    return true;
}

void TForm1::flipCheck(QAction *item)
{
    const bool checked = !item->isChecked();
    item->setChecked(checked);
    if (checked)
        for (QAction *other : {N1_Time, N2_Date, N3_Option})
            if (other != item)
                other->setChecked(false);
}

void TForm1::modeCommand(int clientWidth, int clientHeight, const std::function<void()> &steps,
                         BevelPanel *panel, QAction *item)
{
    setFixedWidth(clientWidth);
    setFixedHeight(clientHeight);
    if (steps)
        steps();
    for (BevelPanel *mode : {Pan1_Time, Pan1_Date, Pan1_Option})
        mode->setOuterBevel(mode == panel ? BevelPanel::Bevel::Lowered : BevelPanel::Bevel::Raised);
    flipCheck(item);
}

void TForm1::Pan1_TimeClick()
{
    modeCommand(ClockWidth, TimeHeight, nullptr, Pan1_Time, N1_Time);
}

void TForm1::Pan1_DateClick()
{
    modeCommand(ClockWidth, FullHeight, [this] { refreshDate(); }, Pan1_Date, N2_Date);
}

void TForm1::Pan1_OptionClick()
{
    modeCommand(OptionsWidth, FullHeight, [this] {
        // Bringing the alarm page to the front shows it, which runs its prefill.
        PageControl1->setCurrentWidget(TSheet_Alarm);
        refreshDate();
    }, Pan1_Option, N3_Option);
}

void TForm1::Pan1_HelpClick()
{
    const bool checked = !N4_Help->isChecked();
    N4_Help->setChecked(checked);
    if (Pan1_Help->outerBevel() == BevelPanel::Bevel::Raised) {
        if (!Form2 && m_makeHelpWindow) {
            attachHelpWindow(m_makeHelpWindow());
            // It takes the top-most order last set for both windows.
            WindowOrder::setTopMost(Form2, CBox_Top->isChecked());
        }
        if (Form2)
            Form2->showHelp();
        Pan1_Help->setOuterBevel(BevelPanel::Bevel::Lowered);
    } else {
        if (Form2)
            Form2->close();
        Pan1_Help->setOuterBevel(BevelPanel::Bevel::Raised);
    }
}

void TForm1::helpWindowClosed()
{
    Pan1_Help->setOuterBevel(BevelPanel::Bevel::Raised);
    N4_Help->setChecked(false);
}

void TForm1::helpWindowActivated()
{
    if (!CBox_Top->isChecked())
        return;
    putWindowsOnTop(true);
    // Some window managers (Mutter) raise a window they are asked to keep on top, which puts
    // the clock over the help window the user has just opened or clicked: that one is raised
    // again.
    if (Form2 && Form2->isActiveWindow())
        Form2->raise();
}

void TForm1::N5_CloseClick()
{
    if (isActiveWindow())
        close();
    if (Form2 && Form2->isActiveWindow())
        Form2->close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The window manager's close is no input to the window: it may come before the options
    // are made, and the close reads them.
    completeStart();
    bool goAhead = false;
    react([&] { goAhead = FormClose(); });
    event->setAccepted(goAhead);
    if (goAhead)
        endProgram();
}

bool TForm1::FormClose()
{
    if (CBox_Save->isChecked())
        saveSettings();
    if (!alarmArmed())
        return true;
    closeWhileArmed();
    return false;
}

void TForm1::setEndProgramHandler(std::function<void()> handler)
{
    m_endProgram = std::move(handler);
}

void TForm1::endProgram()
{
    m_programEnding = true;
    if (m_endProgram)
        m_endProgram();
    else
        QCoreApplication::quit();
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Before the start is complete, its second half runs the showing's reaction: once the
    // window is drawn, or after a while for a window that is never drawn (started minimised).
    if (m_startCompleted)
        react([this] { FormShow(); });
    else
        QTimer::singleShot(StartCompletionWait, this, &TForm1::completeStart);
    if (!m_centred) {
        m_centred = true;
        Centring::centreOnDesktop(this);
        Centring::centreWhenFramed(this);
        // Options mode grows the window to the right, possibly past the monitor's edge.
        ScreenKeeper::keepOnScreenWhenGrown(this);
    }
}

void TForm1::FormShow()
{
    readStayOnTop();
}

void TForm1::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        react([this] { FormHide(); });
}

void TForm1::FormHide()
{
    Timer1->stop();
    m_clockStopped = true;
}

void TForm1::CBox_TopClick()
{
    putWindowsOnTop(CBox_Top->isChecked());
}

void TForm1::putWindowsOnTop(bool topMost)
{
    if (Form2)
        WindowOrder::setTopMost(Form2, topMost);
    WindowOrder::setTopMost(this, topMost);
}

void TForm1::Edit2or3Click(EditBox *edit)
{
    edit->selectAll();
}

void TForm1::Pan2_ResetMouseDown(BevelPanel *panel)
{
    panel->setOuterBevel(BevelPanel::Bevel::Lowered);
}

void TForm1::Pan2_ResetMouseUp(BevelPanel *panel)
{
    panel->setOuterBevel(BevelPanel::Bevel::Raised);
}
