// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_services.h"

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

namespace {
// A run of this many characters without a blank is no word but an address, a path or the like.
constexpr int LongRun = 24;
const QChar BreakChance(0x200B); // zero width space: a place to break a line, drawn as nothing

bool joinsPrevious(QChar c)
{
    return c.isLowSurrogate() || c.category() == QChar::Mark_NonSpacing
        || c.category() == QChar::Mark_SpacingCombining || c.category() == QChar::Mark_Enclosing;
}

// The label wraps only at word boundaries, so a long run without a blank would be cut at its
// edge. Such a run gets an invisible break chance between its characters.
QString breakable(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        const QStringView run = QStringView(text).mid(runStart, end - runStart);
        if (run.size() <= LongRun) {
            result += run;
            return;
        }
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (i > 0 && !joinsPrevious(run[i]))
                result += BreakChance;
            result += run[i];
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace())
            continue;
        flushRun(i);
        result += text[i];
        runStart = i + 1;
    }
    flushRun(text.size());
    return result;
}

// A message box that shows its text as text: markup the user typed into a message, or that
// a stored value carries into an error, is shown as typed.
class TextMessageBox : public QMessageBox {
public:
    TextMessageBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons,
                   QWidget *owner)
        : QMessageBox(icon, caption, QString(), buttons, owner)
    {
        setTextFormat(Qt::PlainText);
        setText(breakable(text));
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        // The box centres on its owner; an owner not yet on screen (an error while loading
        // the settings at start-up) or hidden (hidden running) stands in a corner.
        QWidget *owner = parentWidget();
        if (event->spontaneous() || (owner && owner->isVisible()))
            return;
        if (const QScreen *shown = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(shown->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

// Window-modal and owned by the window, so timer ticks and tray clicks keep arriving while
// the box is open (an application-modal box swallows tray clicks).
int runBox(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    TextMessageBox box(icon, caption, text, buttons, owner);
    box.setDefaultButton(defaultButton);
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    return box.exec();
}
} // namespace

void QtMessageBoxes::plain(QWidget *owner, const QString &text)
{
    runBox(owner, QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessageBoxes::information(QWidget *owner, const QString &caption, const QString &text)
{
    runBox(owner, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxes::askYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    return runBox(owner, QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes)
        == QMessageBox::Yes;
}

void QtMessageBoxes::error(QWidget *owner, const QString &text)
{
    runBox(owner, QMessageBox::Critical, m_title, text, QMessageBox::Ok, QMessageBox::Ok);
}
