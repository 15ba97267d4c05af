// SPDX-License-Identifier: GPL-3.0-or-later
// The help and credits window: its text, header layout, links, closing, focus, keys and order.
#include "support/windows_fixture.h"

#include "help/credits.h"
#include "help/static_text.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "platform/window/centring.h"
#include "platform/window/window_order.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QUrlQuery>
#include <QWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The help text as the program must show it, lines 8 to 49; the lines not listed are empty.
const std::map<int, QString> HelpTable{
        {8, u"      Программа показывает текущее время, дату, содержит будильник."_s},
        {9, u" Будильник, по истечении времени, выдает ваше сообщение и / или"_s},
        {10, u" запускает выбранный файл. "_s},
        {12, u"      Кнопка \"Время\" (Ctrl+T) - показывает текущее время и скрывает "_s},
        {13, u" области даты и настроек."_s},
        {15, u"      Кнопка \"Дата\" (Ctrl+D) - показывает текущую дату и скрывает область "_s},
        {16, u" настроек."_s},
        {18, u"      Кнопка \"Настройки\" (Ctrl+O) - показывает настройки."_s},
        {20, u"      Кнопка \"Help\" (Ctrl+H) - показывает это окно. При нажатии на кнопку "_s},
        {21, u" еще раз или на клавишу \"Escape\" окно закрывается."_s},
        {23, u"      Выход из программы - клавиша \"Escape\"."_s},
        {25, u"      Вкладка \"Будильник\":"_s},
        {26, u" Введите нужное время и действия при его истечении."_s},
        {27, u" Для включения будильника нажмите кнопку \"Запуск\". При этом кнопка"_s},
        {28, u" меняет название на \"Остановить\" и появляется иконка в трее панели задач."_s},
        {29, u" Запущенный будильник можно отключить, нажав на кнопку \"Остановить\""_s},
        {30, u" или на иконку в трее."_s},
        {32, u"      Вкладка \"Время Дата\":"_s},
        {33, u" Выберите нужный шрифт для Времени или Даты."_s},
        {34, u" Чтобы шрифт и цвет для Даты и Времени был одинаковым, установите флажок "_s},
        {35, u" \"Вид Даты = Виду Времени\"."_s},
        {37, u"      Вкладка \"Другие\":"_s},
        {38, u" Расстояние от цифр до тени задается цифрой из интервала от 0 до 9."_s},
        {39, u" Для отключения объема цифр Времени и Даты установите флажок"_s},
        {40, u" \"Отключить объем цифр\"."_s},
        {41, u" Для расположения окна поверх других окон установите флажок"_s},
        {42, u" \"Поверх других окон\"."_s},
        {43, u" Для сохранения настроек установите флажок \"Сохранять при выходе\"."_s},
        {44, u" Кнопка \"Сброс настроек\" возвращает настройки по-умолчанию."_s},
        {47, u"     - - - "_s},
        {48, u"     Автор не несет ответственности за моральный и материальный ущерб, "_s},
        {49, u" связанный с использованием данной программы."_s},
};

// Wraps the credit constants, which are UTF-8 byte strings, so that they can be compared with the
// widgets' QString texts.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Where a stretch of a memo's line is drawn, in the help window's coordinates: across from the
// caret before it to the caret after it, and down over the ink of its glyphs.
QRect textBox(const QTextEdit *memo, int lineIndex, int at, int length)
{
    const QTextBlock block = memo->document()->findBlockByNumber(lineIndex);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at);
    const QRect start = memo->cursorRect(cursor);
    cursor.setPosition(block.position() + at + length);
    const QRect end = memo->cursorRect(cursor);
    // The position is relative to the block, so it is `at` and not block.position() + at.
    const QTextLine line = block.layout()->lineForTextPosition(at);
    const qreal baseline = block.layout()->position().y() + line.y() + line.ascent()
        - memo->verticalScrollBar()->value();
    // tightBoundingRect is relative to the baseline, so its top is negative for ink above the
    // line. Adding it to the baseline gives the top of the ink.
    const QRectF ink = QFontMetricsF(memo->font()).tightBoundingRect(block.text().mid(at, length));
    const QRectF box(QPointF(start.left(), baseline + ink.top()), QPointF(end.left(), baseline + ink.bottom()));
    // cursorRect and the baseline are both in viewport coordinates. Mapping the viewport's origin
    // to the window moves the box into the same space as the sibling widgets' geometry().
    return box.toAlignedRect().translated(memo->viewport()->mapTo(memo->window(), QPoint(0, 0)));
}

// Only the first occurrence of the word in the line is measured. A missing word gives a null
// QRect, which callers catch through isValid().
QRect wordBox(const QTextEdit *memo, int lineIndex, const QString &word)
{
    const int at = memo->document()->findBlockByNumber(lineIndex).text().indexOf(word);
    return at < 0 ? QRect() : textBox(memo, lineIndex, at, int(word.size()));
}

// The top and bottom of a memo's line in window coordinates.
QRect lineBox(const QTextEdit *memo, int lineIndex)
{
    // The caret at the start of the block is as tall as the line. Its top and bottom therefore
    // bound the line, and its x is only the start of the text.
    const QTextBlock block = memo->document()->findBlockByNumber(lineIndex);
    const QRect caret = memo->cursorRect(QTextCursor(block));
    return caret.translated(memo->viewport()->mapTo(memo->window(), QPoint(0, 0)));
}

// Only the ASCII capitals A to Z are lowered. Any other letter, Cyrillic included, is kept as it
// is, unlike QString::toLower. For example, "Ab.Example" becomes "ab.example".
QString lowered(QString text)
{
    for (QChar &c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return text;
}

// Only direct children of the help window are searched, so a widget of the same name deeper in the
// tree is not returned.
StaticText *findText(TForm2 *help, const QString &name)
{
    return help->findChild<StaticText *>(name, Qt::FindDirectChildrenOnly);
}

// Sends the main window's help command and waits until the help window is exposed on screen. A
// false result means it never appeared, so callers wrap the call in QVERIFY.
bool openHelp(WindowsFixture &windows)
{
    ui(windows.form1).Pan1_HelpClick();
    return QTest::qWaitForWindowExposed(windows.form2.get());
}

// The three signs that help is shown, which must always change together. They are the window's
// visibility, the help panel's bevel (lowered while shown) and the help menu item's check.
struct Marks {
    bool helpShown;
    BevelPanel::Bevel helpPanel;
    bool helpItem;
};

// A snapshot taken at the moment of the call. Tests take one before and one after an action and
// compare them.
Marks marks(const WindowsFixture &windows)
{
    return {windows.form2->isVisible(), ui(windows.form1).Pan1_Help->outerBevel(),
            ui(windows.form1).N4_Help->isChecked()};
}
} // namespace

// Each slot builds its own WindowsFixture, so no window state, position or scroll carries over
// from one test to the next.
class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void windowDesign();
    void controlsInStackingOrder();
    void lookOfMemosAndTexts();
    void helpTextLineByLine_data();
    void helpTextLineByLine();
    void helpTextStartsBelowHeader();
    void helpTextReadOnlyButSelectable();
    void linksLieOverTheirNames();
    void headerWordsStayVisible();
    void creditsFollowTheirRules();
    void links_data();
    void links();
    void linkPressReleasedElsewhereOpensNothing();
    void closePaths_data();
    void closePaths();
    void centredOnFirstShowingOnly();
    void userMoveEndsTheCentring();
    void focusStaysInHelpText();
    void keysDoNothing_data();
    void keysDoNothing();
    void activationPutsBothOnTop_data();
    void activationPutsBothOnTop();
    void realActivationPutsBothOnTop();
};

// The help window's fixed design as it is created, before it is ever shown.
void HelpTest::windowDesign()
{
    WindowsFixture windows;
    TForm2 *help = windows.form2.get();
    QCOMPARE(help->windowTitle(), u"Помощь"_s);
    QVERIFY(!help->isVisible());
    // With the minimum and maximum sizes equal to the size, the window cannot be resized. That
    // fits the missing maximize button checked below.
    QCOMPARE(help->size(), QSize(547, 423));
    QCOMPARE(help->minimumSize(), QSize(547, 423));
    QCOMPARE(help->maximumSize(), QSize(547, 423));
    const Qt::WindowFlags flags = help->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(WindowOrder::isTopMost(help));
    QCOMPARE(help->font().family(), u"MS Sans Serif"_s);
    QCOMPARE(help->font().pointSize(), 8);
    // The creation reaction has run: the site link shows the home page.
    QCOMPARE(ui(help).SText_Site->text(), utf8(Credits::HomeHost));
}

// children() lists siblings in creation order, which is also their stacking order from bottom to
// top. Memo1 comes first and fills the window, so it lies under everything. The header memo and
// the static texts that cover it follow.
void HelpTest::controlsInStackingOrder()
{
    WindowsFixture windows;
    TForm2 *help = windows.form2.get();
    QList<QWidget *> order;
    for (QObject *child : help->children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            order << widget;
    const QList<QWidget *> expected{ui(help).Memo1,       ui(help).Memo2,         ui(help).SText1_PName,
                                    ui(help).SText_Post,  ui(help).SText_Project, ui(help).SText_Person,
                                    ui(help).StaticText5, ui(help).StaticText6,   ui(help).SText_Site};
    QCOMPARE(order, expected);

    // Window coordinates in pixels. Memo2's bottom is 1 + 104 - 1 = 104, which later tests use as
    // the header's lower edge.
    const std::pair<QWidget *, QRect> rectangles[] = {
        {ui(help).Memo1, QRect(0, 0, 547, 423)},        {ui(help).Memo2, QRect(5, 1, 519, 104)},
        {ui(help).SText1_PName, QRect(144, 5, 213, 30)}, {ui(help).SText_Post, QRect(86, 35, 112, 22)},
        {ui(help).SText_Project, QRect(208, 68, 79, 15)}, {ui(help).SText_Person, QRect(343, 68, 103, 15)},
        {ui(help).StaticText5, QRect(2, 2, 17, 102)},   {ui(help).StaticText6, QRect(507, 2, 17, 102)},
        {ui(help).SText_Site, QRect(224, 35, 168, 22)}};
    for (const auto &[control, rect] : rectangles) {
        QCOMPARE(control->geometry(), rect);
        // Only the help text takes the focus by Tab; the header passes a click's focus on.
        QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), control == ui(help).Memo1);
    }
    QCOMPARE(ui(help).Memo2->focusPolicy(), Qt::ClickFocus);
    for (QWidget *text : {ui(help).SText1_PName, ui(help).SText_Post, ui(help).SText_Project, ui(help).SText_Person,
                          ui(help).StaticText5, ui(help).StaticText6, ui(help).SText_Site})
        QCOMPARE(text->focusPolicy(), Qt::NoFocus);

    QCOMPARE(findText(help, u"SText_Site"_s), ui(help).SText_Site);
    QCOMPARE(ui(help).SText1_PName->text(), u"Tavrix  ver 2.0"_s);
    // The two side blocks carry no text. They only paint teal over the header's left and right
    // margins.
    QVERIFY(ui(help).StaticText5->text().isEmpty());
    QVERIFY(ui(help).StaticText6->text().isEmpty());
}

// Both memos share the teal and yellow look and the read-only state. Only the main text gets a
// scroll bar; the header memo shows no scroll bars at all and keeps the arrow cursor, so it does
// not look editable.
void HelpTest::lookOfMemosAndTexts()
{
    WindowsFixture windows;
    TForm2 *help = windows.form2.get();
    const QColor teal = Colours::resolve(Colours::clTeal);
    for (QTextEdit *memo : {ui(help).Memo1, ui(help).Memo2}) {
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->palette().color(QPalette::Base), teal);
        QCOMPARE(memo->palette().color(QPalette::Text), Colours::resolve(Colours::clYellow));
        QCOMPARE(memo->font().family(), u"MS Sans Serif"_s);
        QCOMPARE(memo->font().pointSize(), 10);
        QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
    }
    QCOMPARE(ui(help).Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(ui(help).Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(ui(help).Memo2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(ui(help).Memo2->frameWidth(), 1);
    QCOMPARE(ui(help).Memo2->viewport()->cursor().shape(), Qt::ArrowCursor);

    QCOMPARE(ui(help).SText1_PName->font().family(), u"Times New Roman"_s);
    QCOMPARE(ui(help).SText1_PName->font().pointSize(), 18);
    QVERIFY(ui(help).SText1_PName->font().bold());
    QCOMPARE(ui(help).SText1_PName->palette().color(QPalette::WindowText), Colours::resolve(Colours::clAqua));
    // The title and the two side blocks fill their own background so that they hide the memo text
    // beneath them.
    for (QWidget *block : {ui(help).SText1_PName, ui(help).StaticText5, ui(help).StaticText6}) {
        QVERIFY(block->autoFillBackground());
        QCOMPARE(block->palette().color(QPalette::Window), teal);
    }
}

// One row for each line from 8 to 49. A line with no entry in HelpTable is expected to be the
// empty string, so missing lines are checked as well.
void HelpTest::helpTextLineByLine_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    for (int number = 8; number <= 49; ++number) {
        const auto row = HelpTable.find(number);
        QTest::addRow("line %d", number) << number << (row == HelpTable.end() ? QString() : row->second);
    }
}

// The line numbers count from 1 and document blocks from 0, hence number - 1. The block count also
// fixes the two trailing empty lines, 50 and 51.
void HelpTest::helpTextLineByLine()
{
    QFETCH(int, number);
    QFETCH(QString, expected);
    WindowsFixture windows;
    const QTextDocument *text = ui(windows.form2).Memo1->document();
    QCOMPARE(text->blockCount(), 51);
    QCOMPARE(text->findBlockByNumber(number - 1).text(), expected);
}

void HelpTest::helpTextStartsBelowHeader()
{
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    TForm2 *help = windows.form2.get();
    const QTextDocument *text = ui(help).Memo1->document();
    QCOMPARE(text->findBlockByNumber(0).text(), u"\t\t\tTavrix ver 2.0"_s);
    // Lines 3 and 4 carry the dedication to the credited project and person.
    QVERIFY(text->findBlockByNumber(2).text().contains(utf8(Credits::Project)));
    QVERIFY(text->findBlockByNumber(2).text().contains(utf8(Credits::Person)));
    QVERIFY(text->findBlockByNumber(3).text().contains(utf8(Credits::Thanks)));
    for (int index : {1, 4, 5, 6, 49, 50})
        QVERIFY2(text->findBlockByNumber(index).text().isEmpty(), qPrintable(QString::number(index + 1)));

    // Scrolled to the top, the header hides lines 1 to 6 and line 8 is the first one seen.
    const int headerBottom = ui(help).Memo2->geometry().bottom();
    for (int index = 0; index < 6; ++index)
        QVERIFY2(lineBox(ui(help).Memo1, index).bottom() <= headerBottom, qPrintable(QString::number(index + 1)));
    QVERIFY(lineBox(ui(help).Memo1, 7).top() > headerBottom);
    QVERIFY(lineBox(ui(help).Memo1, 7).bottom() < help->height());
}

// Typed letters, Delete and Backspace must leave the text unchanged. Cursor movement must still
// work.
void HelpTest::helpTextReadOnlyButSelectable()
{
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    QTextEdit *memo = ui(windows.form2).Memo1;
    const QString before = memo->toPlainText();
    QTest::keyClicks(memo, u"abc"_s);
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->toPlainText(), before);
    // Shift+End from the caret's starting place can only select if that place is not already at
    // the end of the line.
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QVERIFY(memo->textCursor().hasSelection());
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
    // Ctrl+End moves the caret to the end of the document. The viewport follows the caret, so the
    // scroll value ends up past half of its range.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(memo->verticalScrollBar()->value() > memo->verticalScrollBar()->maximum() / 2);
}

// Each link widget must fully cover the same name as written in the header memo's text. The link
// then hides that copy, and clicking the name always hits the link.
void HelpTest::linksLieOverTheirNames()
{
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    TForm2 *help = windows.form2.get();
    // Block numbers in Memo2: the author is on block 2, and the project and person are on block 4.
    const std::tuple<QWidget *, int, QString> names[] = {
        {ui(help).SText_Post, 2, utf8(Credits::Author)},
        {ui(help).SText_Project, 4, utf8(Credits::Project)},
        {ui(help).SText_Person, 4, utf8(Credits::Person)},
    };
    for (const auto &[link, line, name] : names) {
        const QRect box = wordBox(ui(help).Memo2, line, name);
        QVERIFY2(box.isValid(), qPrintable(name));
        QVERIFY2(link->geometry().contains(box),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(box.x()).arg(box.y())
                                .arg(box.width()).arg(box.height())));
    }
    // The title sits over the first two lines, the blank one and the empty one.
    QCOMPARE(ui(help).Memo2->document()->findBlockByNumber(0).text(), QString(33, u' '));
    QVERIFY(ui(help).Memo2->document()->findBlockByNumber(1).text().isEmpty());
    // x 250 lies within the title's span of 144 to 356. The vertical centre of each of the first
    // two lines must fall inside the title.
    for (int line : {0, 1})
        QVERIFY(ui(help).SText1_PName->geometry().contains(QPoint(250, lineBox(ui(help).Memo2, line).center().y())));
    QCOMPARE(ui(help).Memo2->document()->findBlockByNumber(2).text(),
             u"        Автор  -  "_s + utf8(Credits::Author) + u"\t\t\t\t  "_s + utf8(Credits::Written));
    // The header holds exactly six blocks: blank, empty, author, one more, dedication, thanks.
    QCOMPARE(ui(help).Memo2->document()->blockCount(), 6);
}

// The opposite of the previous test. Every header word that is not a linked name must lie in the
// open band between the side blocks, and no covering widget may touch it.
void HelpTest::headerWordsStayVisible()
{
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    TForm2 *help = windows.form2.get();
    const QList<QWidget *> covers{ui(help).SText1_PName, ui(help).SText_Post,  ui(help).SText_Project,
                                  ui(help).SText_Person, ui(help).StaticText5, ui(help).StaticText6,
                                  ui(help).SText_Site};
    const QStringList names{utf8(Credits::Author), utf8(Credits::Project), utf8(Credits::Person)};
    // The band runs from just right of StaticText5 (x 2 + 17 = 19) up to StaticText6's left edge
    // (x 507), so it is 488 pixels wide. It spans Memo2's full height.
    const QRect open(ui(help).StaticText5->geometry().right() + 1, ui(help).Memo2->y(),
                     ui(help).StaticText6->x() - ui(help).StaticText5->geometry().right() - 1,
                     ui(help).Memo2->height());
    int seen = 0;
    for (int line = 0; line < ui(help).Memo2->document()->blockCount(); ++line) {
        const QString text = ui(help).Memo2->document()->findBlockByNumber(line).text();
        // The names lie under their links; every other word must show.
        QList<std::pair<int, int>> hidden;
        for (const QString &name : names)
            if (int at = text.indexOf(name); at >= 0)
                hidden << std::pair(at, at + int(name.size()));
        static const QRegularExpression word(u"\\S+"_s);
        for (const QRegularExpressionMatch &match : word.globalMatch(text)) {
            // A word is skipped if its span overlaps a name's span at all, not only when the two
            // are equal. A name that runs into a neighbouring word therefore also hides that word
            // from the check.
            const bool underLink = std::any_of(hidden.begin(), hidden.end(), [&](auto range) {
                return match.capturedStart() < range.second && match.capturedEnd() > range.first;
            });
            if (underLink)
                continue;
            const QRect box = textBox(ui(help).Memo2, line, int(match.capturedStart()), int(match.capturedLength()));
            QVERIFY2(open.contains(box), qPrintable(match.captured()));
            for (QWidget *cover : covers)
                QVERIFY2(!cover->geometry().intersects(box),
                         qPrintable(match.captured() + u" under "_s + cover->objectName()));
            ++seen;
        }
    }
    // "Автор", "-", the month, the year, the dedication's words and the thanks.
    QVERIFY(seen >= 10);
    QVERIFY(ui(help).Memo2->document()->findBlockByNumber(4).text().contains(utf8(Credits::Dedication)));
    QVERIFY(ui(help).Memo2->document()->findBlockByNumber(5).text().contains(utf8(Credits::Thanks)));
}

// Rules on the credit constants themselves, checked without any window.
void HelpTest::creditsFollowTheirRules()
{
    const QString host = utf8(Credits::HomeHost);
    const QString mail = utf8(Credits::Mail);
    // Stored with capitals, so that lowering them for the address is seen.
    QVERIFY(host != host.toLower());
    QVERIFY(mail != mail.toLower());
    // Hosts must sit under the example.org, example.net or example.com names kept for
    // documentation, either as the whole host or after a dot.
    const QRegularExpression reserved(u"(^|\\.)example\\.(org|net|com)$"_s);
    QVERIFY(reserved.match(host.toLower()).hasMatch());
    // For the mail, only the part after '@' is matched.
    QVERIFY(reserved.match(mail.toLower().section(u'@', 1)).hasMatch());
    for (const char *site : {Credits::ProjectSite, Credits::PersonSite}) {
        const QString address = utf8(site);
        QVERIFY(address.startsWith(u"http://"_s));
        QVERIFY(address.endsWith(u'/'));
        QCOMPARE(address, address.toLower());
        QVERIFY(reserved.match(QUrl(address).host()).hasMatch());
    }
    const QString project = utf8(Credits::Project);
    // The project name is stored with its quotation marks and must hold at least one character
    // between them.
    QVERIFY(project.size() > 2 && project.startsWith(u'"') && project.endsWith(u'"'));
}

// Each row gives a link's object name, its shown text, its tooltip and the exact encoded address a
// left click must open.
void HelpTest::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QByteArray>("address");
    const QString host = utf8(Credits::HomeHost);
    const QString mail = utf8(Credits::Mail);
    // The home page address is built from the lowered host, and its tooltip shows the host with
    // its capitals.
    QTest::newRow("home page") << u"SText_Site"_s << host << u"Посетить сайт:  "_s + host
                               << (u"http://"_s + lowered(host)).toUtf8();
    // The subject has two spaces, so it is encoded as %20%20. The mail part is lowered the same
    // way as the host.
    QTest::newRow("mail") << u"SText_Post"_s << utf8(Credits::Author) << u"Написать мне:  "_s + mail
                          << (u"mailto:"_s + lowered(mail)).toUtf8() + "?subject=Tavrix%20%20ver%202.0";
    QTest::newRow("project") << u"SText_Project"_s << utf8(Credits::Project)
                             << u"Посетить сайт:  "_s + QUrl(utf8(Credits::ProjectSite)).host()
                             << QByteArray(Credits::ProjectSite);
    QTest::newRow("person") << u"SText_Person"_s << utf8(Credits::Person)
                            << u"Посетить сайт:  "_s + QUrl(utf8(Credits::PersonSite)).host()
                            << QByteArray(Credits::PersonSite);
}

void HelpTest::links()
{
    QFETCH(QString, link);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QByteArray, address);
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    StaticText *text = findText(windows.form2.get(), link);
    QVERIFY(text);
    QCOMPARE(text->text(), caption);
    QCOMPARE(text->toolTip(), hint);

    // The link look.
    QCOMPARE(text->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(text->font().underline());
    QCOMPARE(text->font().family(), u"MS Sans Serif"_s);
    QCOMPARE(text->font().pointSize(), 10);
    QCOMPARE(text->palette().color(QPalette::WindowText), Colours::resolve(Colours::clLime));
    QCOMPARE(text->palette().color(QPalette::Window), Colours::resolve(Colours::clTeal));
    QVERIFY(text->autoFillBackground());
    QCOMPARE(text->alignment(), Qt::AlignCenter);

    QTest::mouseClick(text, Qt::LeftButton);
    // The fixture's fake shell records each request instead of opening anything. It must record
    // exactly one URL and no file path.
    const QList<QUrl> &opened = windows.fake.shell.openedUrls;
    QCOMPARE(opened.size(), 1);
    // toEncoded compares bytes, so a change in case or percent-encoding fails the test.
    QCOMPARE(opened.front().toEncoded(), address);
    QVERIFY(windows.fake.shell.openedPaths.isEmpty());
    if (link == u"SText_Post"_s)
        QCOMPARE(QUrlQuery(opened.front()).queryItemValue(u"subject"_s, QUrl::FullyDecoded),
                 u"Tavrix  ver 2.0"_s);
    // Opening an address leaves the window as it was.
    QVERIFY(windows.form2->isVisible());
}

// An address opens only on a left press and release both inside the link.
void HelpTest::linkPressReleasedElsewhereOpensNothing()
{
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    StaticText *link = ui(windows.form2).SText_Site;
    QTest::mousePress(link, Qt::LeftButton);
    // The release is 20 pixels past the link's right edge, so it falls outside the widget.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, link->height() / 2));
    QVERIFY(windows.fake.shell.openedUrls.isEmpty());
    QTest::mouseClick(link, Qt::RightButton);
    QVERIFY(windows.fake.shell.openedUrls.isEmpty());
}

// The five ways the help window can be closed. All of them must leave it hidden but alive, and
// leave the main window and the program running.
void HelpTest::closePaths_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("help command") << u"command"_s;
    QTest::newRow("menu item") << u"menu"_s;
    QTest::newRow("Ctrl+H in the main window") << u"shortcut"_s;
    QTest::newRow("the window's own close") << u"close"_s;
    QTest::newRow("close request of the desktop") << u"window"_s;
}

// Closing must keep the window's object, its position, its scroll and its text. The next help
// command then brings it back unchanged.
void HelpTest::closePaths()
{
    QFETCH(QString, how);
    WindowsFixture windows;
    QVERIFY(windows.show());
    TForm2 *help = windows.form2.get();
    // QPointer becomes null if the window object is deleted. That would happen if closing
    // destroyed it rather than hiding it.
    QPointer<TForm2> alive(help);

    QVERIFY(openHelp(windows));
    {
        const Marks shown = marks(windows);
        QVERIFY(shown.helpShown);
        QCOMPARE(shown.helpPanel, BevelPanel::Bevel::Lowered);
        QVERIFY(shown.helpItem);
    }
    // The centring by the frame that follows a first showing is over before the user's move.
    QTRY_VERIFY_WITH_TIMEOUT(!Centring::isCentring(help), 15000);
    // The window is moved away from the centred place, so the later check shows that reopening
    // does not centre it again.
    help->move(help->pos() + QPoint(31, 17));
    const QPoint place = help->pos();
    QScrollBar *scroll = ui(help).Memo1->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    // The scroll is set halfway, so that a reset to the top on reopening would be seen.
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    const QString text = ui(help).Memo1->toPlainText();

    if (how == u"command"_s)
        ui(windows.form1).Pan1_HelpClick();
    else if (how == u"menu"_s)
        ui(windows.form1).N4_Help->trigger();
    else if (how == u"shortcut"_s)
        QTest::keyClick(ui(windows.form1).Edit3_Hour, Qt::Key_H, Qt::ControlModifier);
    else if (how == u"close"_s)
        QVERIFY(help->close());
    else
        help->windowHandle()->close();

    QVERIFY(alive);
    const Marks closed = marks(windows);
    QVERIFY(!closed.helpShown);
    QCOMPARE(closed.helpPanel, BevelPanel::Bevel::Raised);
    QVERIFY(!closed.helpItem);
    // The fixture counts requests to end the program; hiding help must make none.
    QCOMPARE(windows.programEnds, 0);
    QVERIFY(windows.form1->isVisible());

    // The next help command shows it where it was, scrolled as it was.
    QVERIFY(openHelp(windows));
    const Marks reopened = marks(windows);
    QVERIFY(reopened.helpShown);
    QCOMPARE(reopened.helpPanel, BevelPanel::Bevel::Lowered);
    QVERIFY(reopened.helpItem);
    QCOMPARE(help->pos(), place);
    QCOMPARE(scroll->value(), scrolled);
    QCOMPARE(ui(help).Memo1->toPlainText(), text);
}

// Only the first showing centres the window on the screen. After a later hide and show it keeps
// wherever it was put.
void HelpTest::centredOnFirstShowingOnly()
{
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    TForm2 *help = windows.form2.get();
    const QRect desktop = help->screen()->geometry();
    // Centred by the outer size, once the frame is known.
    auto offCentre = [&] { return (help->frameGeometry().center() - desktop.center()).manhattanLength(); };
    QTRY_VERIFY2(offCentre() <= 1, qPrintable(QString::number(offCentre())));
    // Let the centring by the frame settle; it gives up within about a second.
    QTRY_VERIFY_WITH_TIMEOUT(!Centring::isCentring(help), 15000);
    QVERIFY(offCentre() <= 1);
    help->move(10, 20);
    // Two help commands toggle the window: the first hides it and the second shows it again.
    ui(windows.form1).Pan1_HelpClick();
    QVERIFY(!help->isVisible());
    ui(windows.form1).Pan1_HelpClick();
    QVERIFY(help->isVisible());
    QCOMPARE(help->pos(), QPoint(10, 20));
}

// Here the test does not wait for the window to be exposed, so the centring is still watching when
// the frame is moved.
void HelpTest::userMoveEndsTheCentring()
{
    WindowsFixture windows;
    QVERIFY(windows.show());
    ui(windows.form1).Pan1_HelpClick();
    TForm2 *help = windows.form2.get();
    // Moved by the user while the centring after the first showing still watches it.
    QVERIFY(Centring::isCentring(help));
    // A move through the window handle stands for the user dragging the frame. The centring must
    // stop and leave the frame at 10, 20, not pull it back.
    help->windowHandle()->setFramePosition(QPoint(10, 20));
    QTRY_VERIFY_WITH_TIMEOUT(!Centring::isCentring(help), 15000);
    QCOMPARE(help->frameGeometry().topLeft(), QPoint(10, 20));
}

// Every way of moving the focus away from the help text leaves it on Memo1.
void HelpTest::focusStaysInHelpText()
{
    WindowsFixture windows;
    QVERIFY(openHelp(windows));
    TForm2 *help = windows.form2.get();
    QVERIFY(QTest::qWaitForWindowActive(help));
    QCOMPARE(QApplication::focusWidget(), ui(help).Memo1);

    // A click into the header text, where no static text lies over it.
    const QPoint spot = ui(help).Memo2->viewport()->mapFrom(help, QPoint(300, 92));
    QVERIFY(help->childAt(QPoint(300, 92)) == ui(help).Memo2->viewport());
    QTest::mouseClick(ui(help).Memo2->viewport(), Qt::LeftButton, {}, spot);
    QCOMPARE(QApplication::focusWidget(), ui(help).Memo1);

    // Even focus set from code on the header passes straight back to the help text.
    ui(help).Memo2->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), ui(help).Memo1);

    // Memo1 is the only widget that takes Tab focus, so both Tab and Backtab keep the focus there.
    QTest::keyClick(ui(help).Memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui(help).Memo1);
    QTest::keyClick(ui(help).Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), ui(help).Memo1);

    QTest::mouseClick(ui(help).SText1_PName, Qt::LeftButton);
    QTest::mouseClick(ui(help).StaticText5, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), ui(help).Memo1);
}

// Five keys, each sent once to the help text and once to the window itself: ten rows. These are
// the main window's Escape and command shortcuts.
void HelpTest::keysDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("onWindow");
    const std::tuple<const char *, int, Qt::KeyboardModifiers> keys[] = {
        {"Esc", Qt::Key_Escape, Qt::NoModifier},  {"Ctrl+T", Qt::Key_T, Qt::ControlModifier},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier}, {"Ctrl+O", Qt::Key_O, Qt::ControlModifier},
        {"Ctrl+H", Qt::Key_H, Qt::ControlModifier}};
    for (const auto &[name, key, modifiers] : keys) {
        QTest::addRow("%s in the help text", name) << key << modifiers << false;
        QTest::addRow("%s on the window", name) << key << modifiers << true;
    }
}

// Keys of the main window's commands must do nothing while the help window has the focus. Help
// stays shown, and the main window keeps its size, its menu checks and its running state.
void HelpTest::keysDoNothing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, onWindow);
    WindowsFixture windows;
    QVERIFY(windows.show());
    QVERIFY(openHelp(windows));
    TForm2 *help = windows.form2.get();
    QVERIFY(QTest::qWaitForWindowActive(help));
    TForm1 *main = windows.form1.get();
    const QSize mainSize = main->size();
    // The time item's starting check is read rather than assumed; only a change caused by the key
    // fails the test.
    const bool timeChecked = ui(main).N1_Time->isChecked();
    const QString text = ui(help).Memo1->toPlainText();

    QWidget *target = onWindow ? static_cast<QWidget *>(help) : ui(help).Memo1;
    QTest::keyClick(target, Qt::Key(key), modifiers);

    const Marks after = marks(windows);
    QVERIFY(after.helpShown);
    QCOMPARE(after.helpPanel, BevelPanel::Bevel::Lowered);
    QVERIFY(after.helpItem);
    QCOMPARE(windows.programEnds, 0);
    QVERIFY(main->isVisible());
    QCOMPARE(main->size(), mainSize);
    QCOMPARE(ui(main).N1_Time->isChecked(), timeChecked);
    QVERIFY(!ui(main).N2_Date->isChecked());
    QVERIFY(!ui(main).N3_Option->isChecked());
    QCOMPARE(ui(help).Memo1->toPlainText(), text);
}

// Both activation and deactivation of the help window must give the same result. Each is tried
// with the stay-on-top option on and off.
void HelpTest::activationPutsBothOnTop_data()
{
    QTest::addColumn<bool>("stayOnTop");
    QTest::addColumn<int>("eventType");
    QTest::newRow("option on, activation") << true << int(QEvent::WindowActivate);
    QTest::newRow("option on, deactivation") << true << int(QEvent::WindowDeactivate);
    QTest::newRow("option off, activation") << false << int(QEvent::WindowActivate);
    QTest::newRow("option off, deactivation") << false << int(QEvent::WindowDeactivate);
}

// Help always ends up top-most. The main window becomes top-most only when the option is on.
// Neither window may move or hide.
void HelpTest::activationPutsBothOnTop()
{
    QFETCH(bool, stayOnTop);
    QFETCH(int, eventType);
    WindowsFixture windows;
    QVERIFY(windows.show());
    QVERIFY(openHelp(windows));
    TForm1 *main = windows.form1.get();
    TForm2 *help = windows.form2.get();
    ui(main).CBox_Top->setChecked(stayOnTop);
    // Another program took them out of the top-most order, or, with the option off, an odd
    // mix that activation must leave alone.
    WindowOrder::setTopMost(help, !stayOnTop);
    WindowOrder::setTopMost(main, false);
    const QRect helpPlace = help->geometry();
    const QRect mainPlace = main->geometry();

    // A synthetic event, sent directly to help, so that the reaction is tested without the window
    // system's real activation.
    QEvent event(static_cast<QEvent::Type>(eventType));
    QCoreApplication::sendEvent(help, &event);

    QCOMPARE(WindowOrder::isTopMost(help), true);
    QCOMPARE(WindowOrder::isTopMost(main), stayOnTop);
    QCOMPARE(help->geometry(), helpPlace);
    QCOMPARE(main->geometry(), mainPlace);
    QVERIFY(help->isVisible());
    QVERIFY(main->isVisible());
}

// The same outcome through a real activation by the window system. It relies on the fixture
// starting with the stay-on-top option checked.
void HelpTest::realActivationPutsBothOnTop()
{
    WindowsFixture windows;
    QVERIFY(windows.show());
    TForm1 *main = windows.form1.get();
    TForm2 *help = windows.form2.get();
    QVERIFY(ui(main).CBox_Top->isChecked());
    WindowOrder::setTopMost(help, false);
    WindowOrder::setTopMost(main, false);
    QVERIFY(openHelp(windows));
    QVERIFY(QTest::qWaitForWindowActive(help));
    QVERIFY(WindowOrder::isTopMost(help));
    QVERIFY(WindowOrder::isTopMost(main));
    QCOMPARE(QApplication::activeWindow(), help);
}

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
