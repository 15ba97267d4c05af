// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_services.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTextDocument>
#include <algorithm>

namespace {
// The label breaks lines at word boundaries only, so a run without a blank (an address, a
// path) would run past the box's edge. A word too long for a line is broken inside it, where
// the text layout breaks: between two characters as the user sees them, never inside an
// emoji sequence or a flag. The text itself stays as written, for copying and for screen
// readers. The label writes its own wrapping into the document whenever it lays the text out
// again, so the wider choice follows each such write.
void breakLongWords(QLabel *label)
{
    QTextDocument *document = label->findChild<QTextDocument *>();
    if (!document)
        return;
    auto widen = [document] {
        // The label writes word wrapping, or none; the box writes wrapping anywhere when a
        // word is wider than the screen, which would break every word.
        QTextOption option = document->defaultTextOption();
        if (option.wrapMode() != QTextOption::WordWrap && option.wrapMode() != QTextOption::WrapAnywhere)
            return;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
    };
    QObject::connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, document, widen);
    widen();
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
        // Selectable by the mouse under every style: the text is laid out by a document
        // then, whose wrapping can be chosen, and the user can copy it.
        QLabel *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label)
            label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
        setText(text);
        if (label)
            breakLongWords(label);
        m_label = label;
    }

protected:
    bool event(QEvent *event) override
    {
        // Once the text scrolls, the box keeps the size it was given: the message box's own
        // sizing would measure the label again, unwrapped for a moment, inside its scroll area.
        if (m_scroll && event->type() == QEvent::LayoutRequest) {
            const bool handled = QDialog::event(event);
            fitScreenHeight();
            return handled;
        }
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) {
            fitLongWords();
            fitScreenHeight();
        }
        return handled;
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        fitLongWords();
        fitScreenHeight();
        const QScreen *shown = screen();
        if (event->spontaneous() || !shown)
            return;
        const QRect area = shown->availableGeometry();
        const QMargins frame = frameMargins();
        QRect box = geometry().marginsAdded(frame);
        // The box centres on its owner; an owner not yet on screen (an error while loading
        // the settings at start-up) or hidden (hidden running) stands in a corner.
        QWidget *owner = parentWidget();
        if (!owner || !owner->isVisible())
            box.moveCenter(area.center());
        // Whole on the screen, its buttons included, wherever its owner stands.
        box.moveLeft(qMax(area.left(), qMin(box.left(), area.right() + 1 - box.width())));
        box.moveTop(qMax(area.top(), qMin(box.top(), area.bottom() + 1 - box.height())));
        // Moved by the difference, so that the toolkit's own idea of the frame stays as it is.
        const QPoint shift = box.topLeft() - geometry().marginsAdded(frame).topLeft();
        if (!shift.isNull())
            move(pos() + shift);
    }

private:
    // The box takes the width of its longest word, up to the whole screen. A word broken
    // inside needs no such width: the box keeps the width it gives a text of short words.
    void fitLongWords()
    {
        const QScreen *shown = screen();
        if (!m_label || !m_label->wordWrap() || !shown || !layout() || m_scroll)
            return;
        const QRect area = shown->availableGeometry();
        const int usual = qMin(area.width() / 2, 500);
        const int frame = frameGeometry().width() - geometry().width();
        // The rest of the box: its icon, its buttons and their margins.
        m_label->setMinimumWidth(1);
        layout()->activate();
        const int rest = layout()->totalMinimumSize().width();
        m_label->setMinimumWidth(0);
        const int fit = std::min({width(), qMax(usual, rest), area.width() - frame});
        if (fit != width()) {
            layout()->activate();
            setFixedSize(fit, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(fit) : height());
        }
        // The box sizes itself again at each layout request; the ones made here are answered.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    // Before the box is on screen its frame is not known: the frames of the program's other
    // windows stand for it, as the toolkit's own placing of a dialog takes them.
    QMargins frameMargins() const
    {
        if (frameGeometry() != geometry())
            return QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                            frameGeometry().right() - geometry().right(),
                            frameGeometry().bottom() - geometry().bottom());
        QMargins widest;
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            if (window == this || !window->isVisible())
                continue;
            const QRect outer = window->frameGeometry(), inner = window->geometry();
            widest.setTop(qMax(widest.top(), inner.top() - outer.top()));
            widest.setBottom(qMax(widest.bottom(), outer.bottom() - inner.bottom()));
            widest.setLeft(qMax(widest.left(), inner.left() - outer.left()));
            widest.setRight(qMax(widest.right(), outer.right() - inner.right()));
        }
        return widest;
    }

    // A text taller than the screen scrolls inside a box as tall as the screen, so that the
    // buttons below it stay on screen. The label moves into a scroll area once; the box keeps
    // the width its text was given.
    void fitScreenHeight()
    {
        const QScreen *shown = screen();
        auto *grid = qobject_cast<QGridLayout *>(layout());
        if (!m_label || !shown || !grid)
            return;
        const QMargins frame = frameMargins();
        const int room = shown->availableGeometry().height() - frame.top() - frame.bottom();
        if (!m_scroll) {
            if (height() <= room)
                return;
            const int index = grid->indexOf(m_label);
            if (index < 0)
                return;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            delete grid->takeAt(index);
            m_scroll = new QScrollArea(this);
            m_scroll->setObjectName(QStringLiteral("messageScroll"));
            m_scroll->setFrameShape(QFrame::NoFrame);
            m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_scroll->setWidgetResizable(true);
            m_scroll->viewport()->setAutoFillBackground(false);
            m_scroll->setWidget(m_label);
            m_label->setAutoFillBackground(false);
            // The scroll area would widen the label to its longest word, which is broken
            // inside instead (above).
            m_label->setMinimumWidth(1);
            grid->addWidget(m_scroll, row, column, rows, columns);
            m_scrollWidth = width();
            m_scroll->show();
        }
        if (size() != QSize(m_scrollWidth, room))
            setFixedSize(m_scrollWidth, room);
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    QLabel *m_label = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_scrollWidth = 0;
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
