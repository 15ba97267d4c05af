// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// A one-line edit box whose length limit binds typing and pasting only: a text the program
// writes stays whole, however long. Its change signal (textChanged) comes only when the text
// really changes, also for writes from code. Like a classic edit box it selects its whole text
// when it gets the focus other than by a click, the first focus of a newly shown window
// included, so the next key replaces the text; the focus only coming back with its window
// or from a menu leaves the selection as it was.
class EditBox : public QLineEdit {
    Q_OBJECT

public:
    explicit EditBox(QWidget *parent = nullptr);

    int typingLimit() const { return m_limit; }
    void setTypingLimit(int characters);
    qsizetype committedLength() const { return m_committedLength; }
    // A write by the program: never cut.
    void setText(const QString &text);
    bool isProgramWrite() const { return m_programWrite; }

signals:
    // A click into the box, after the box has placed its cursor.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_limit = 32767;
    qsizetype m_committedLength = 0;
    bool m_programWrite = false;
    // The box lost the focus only with its window or to a menu, and so gets it back.
    bool m_focusKept = false;
};
