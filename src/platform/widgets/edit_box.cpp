// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/edit_box.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QValidator>

namespace {
// Cuts what the user inserts so the text grows no longer than the limit; the text already
// in the box (which the program may have made longer) is left alone.
class TypingLimit : public QValidator {
public:
    TypingLimit(EditBox *box) : QValidator(box), m_box(box) {}

    State validate(QString &input, int &pos) const override
    {
        if (m_box->isProgramWrite())
            return Acceptable;
        const qsizetype allowed = std::max<qsizetype>(m_box->typingLimit(), m_box->committedLength());
        const qsizetype excess = input.size() - allowed;
        if (excess > 0) {
            const qsizetype cut = std::min<qsizetype>(excess, pos);
            input.remove(pos - cut, cut);
            pos -= int(cut);
            if (input.size() > allowed)
                return Invalid;
        }
        return Acceptable;
    }

private:
    EditBox *m_box;
};
} // namespace

EditBox::EditBox(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TypingLimit(this));
    // The validator sees the edited text only: remember how long the text was before it.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_committedLength = text.size(); });
}

void EditBox::setTypingLimit(int characters)
{
    m_limit = characters;
}

void EditBox::setText(const QString &text)
{
    m_programWrite = true;
    QLineEdit::setText(text);
    m_programWrite = false;
}

void EditBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

namespace {
bool withWindowOrMenu(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
} // namespace

void EditBox::focusInEvent(QFocusEvent *event)
{
    const bool comingBack = m_focusKept && withWindowOrMenu(event->reason());
    m_focusKept = false;
    QLineEdit::focusInEvent(event);
    if (!comingBack && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void EditBox::focusOutEvent(QFocusEvent *event)
{
    m_focusKept = withWindowOrMenu(event->reason());
    QLineEdit::focusOutEvent(event);
}
