// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/form2.h"

#include "help/credits.h"
#include "help/static_text.h"
#include "platform/base/app_error.h"
#include "platform/base/font_spec.h"
#include "platform/desktop/reaction_guard.h"
#include "platform/widgets/accessible_widgets.h"
#include "platform/window/centring.h"
#include "platform/window/fixed_window.h"
#include "platform/window/screen_keeper.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

namespace {
// Fonts of the window, the memos' text, the title and the links; makeMemo and makeStaticText put
// each font's colour into the widget's palette.
const FontSpec WindowFont{QStringLiteral("MS Sans Serif"), 8, Colours::clWindowText};
const FontSpec MemoFont{QStringLiteral("MS Sans Serif"), 10, Colours::clYellow};
const FontSpec TitleFont{QStringLiteral("Times New Roman"), 18, Colours::clAqua, true};
const FontSpec LinkFont{QStringLiteral("MS Sans Serif"), 10, Colours::clLime, false, false, true};
// Both memos draw their lines 16 pixels apart, so the header's lines lie over the text's.
constexpr int LineHeight = 16;
// Document margin of both memos; layOutHeader adds it to Memo2's left edge to find where header
// text starts.
constexpr int TextMargin = 1;
// helpLines fills a list of this many entries, so its entry numbers run from 1 to 51 and entries
// it never writes stay blank lines.
constexpr int HelpLineCount = 51;

// Credits are stored as UTF-8 byte strings; every use goes through this to become a QString.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Only the letters A to Z are lowered: an address is otherwise kept as stored.
QString asciiLower(QString text)
{
    // Each capital moves by 'a' - 'A' to its small letter, so "Ab.Org" becomes "ab.org"; letters
    // outside A to Z are left as they are, which QString::toLower would not do.
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

QString siteHint(const char *site)
{
    // Only the host part of the site's address shows in the hint, without scheme or path.
    return QStringLiteral("Посетить сайт:  ") + QUrl(text(site)).host();
}

QTextEdit *makeMemo(QWidget *parent, QRect rect)
{
    // The memo is a child of parent and goes with it; it is read-only, plain text, wraps at its
    // width and never shows a horizontal scroll bar.
    auto *memo = new QTextEdit(parent);
    memo->setGeometry(rect);
    memo->setReadOnly(true);
    memo->setAcceptRichText(false);
    memo->setLineWrapMode(QTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFont(MemoFont.toQFont());
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, Colours::resolve(Colours::clTeal));
    palette.setColor(QPalette::Text, Colours::resolve(MemoFont.colour));
    memo->setPalette(palette);
    memo->document()->setDocumentMargin(TextMargin);
    return memo;
}

void setLines(QTextEdit *memo, const QStringList &lines)
{
    // Joining with newlines makes each entry its own text block, which the fixed line height below
    // then reaches.
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor cursor(memo->document());
    // Selecting the whole document makes the merge reach every block, not only the one at the
    // cursor.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(LineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    // The formatting cursor is separate from the memo's own, so the view is sent back to the top
    // here.
    memo->moveCursor(QTextCursor::Start);
}

StaticText *makeStaticText(QWidget *parent, QRect rect, const FontSpec &font, const QString &caption)
{
    auto *box = new StaticText(parent);
    box->setGeometry(rect);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(font.toQFont());
    // Auto-fill paints the teal background behind the caption, so the box hides any memo text
    // lying under it.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Colours::resolve(Colours::clTeal));
    palette.setColor(QPalette::WindowText, Colours::resolve(font.colour));
    box->setPalette(palette);
    box->setText(caption);
    return box;
}

StaticText *makeLink(QWidget *parent, QRect rect, const QString &caption)
{
    // A link is a static text in the link font with a pointing-hand cursor; its clicks are wired
    // in connectReactions.
    StaticText *link = makeStaticText(parent, rect, LinkFont, caption);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

// The help text, one entry a line.
QStringList helpLines()
{
    // The list starts as HelpLineCount empty strings; line() writes entry number at index number -
    // 1, so skipped numbers stay blank lines.
    QStringList lines(HelpLineCount);
    auto line = [&lines](int number, const QString &text) { lines[number - 1] = text; };
    line(1, QStringLiteral("\t\t\tTavrix ver 2.0"));
    line(3, QStringLiteral("      ") + text(Credits::Dedication) + QLatin1Char(' ') + text(Credits::Project)
                + QLatin1Char(' ') + text(Credits::Joint) + QLatin1Char(' ') + text(Credits::Person));
    line(4, QLatin1Char(' ') + text(Credits::Thanks));
    line(8, QStringLiteral("      Программа показывает текущее время, дату, содержит будильник."));
    line(9, QStringLiteral(" Будильник, по истечении времени, выдает ваше сообщение и / или"));
    line(10, QStringLiteral(" запускает выбранный файл. "));
    line(12, QStringLiteral("      Кнопка \"Время\" (Ctrl+T) - показывает текущее время и скрывает "));
    line(13, QStringLiteral(" области даты и настроек."));
    line(15, QStringLiteral("      Кнопка \"Дата\" (Ctrl+D) - показывает текущую дату и скрывает область "));
    line(16, QStringLiteral(" настроек."));
    line(18, QStringLiteral("      Кнопка \"Настройки\" (Ctrl+O) - показывает настройки."));
    line(20, QStringLiteral("      Кнопка \"Help\" (Ctrl+H) - показывает это окно. При нажатии на кнопку "));
    line(21, QStringLiteral(" еще раз или на клавишу \"Escape\" окно закрывается."));
    line(23, QStringLiteral("      Выход из программы - клавиша \"Escape\"."));
    line(25, QStringLiteral("      Вкладка \"Будильник\":"));
    line(26, QStringLiteral(" Введите нужное время и действия при его истечении."));
    line(27, QStringLiteral(" Для включения будильника нажмите кнопку \"Запуск\". При этом кнопка"));
    line(28, QStringLiteral(" меняет название на \"Остановить\" и появляется иконка в трее панели задач."));
    line(29, QStringLiteral(" Запущенный будильник можно отключить, нажав на кнопку \"Остановить\""));
    line(30, QStringLiteral(" или на иконку в трее."));
    line(32, QStringLiteral("      Вкладка \"Время Дата\":"));
    line(33, QStringLiteral(" Выберите нужный шрифт для Времени или Даты."));
    line(34, QStringLiteral(" Чтобы шрифт и цвет для Даты и Времени был одинаковым, установите флажок "));
    line(35, QStringLiteral(" \"Вид Даты = Виду Времени\"."));
    line(37, QStringLiteral("      Вкладка \"Другие\":"));
    line(38, QStringLiteral(" Расстояние от цифр до тени задается цифрой из интервала от 0 до 9."));
    line(39, QStringLiteral(" Для отключения объема цифр Времени и Даты установите флажок"));
    line(40, QStringLiteral(" \"Отключить объем цифр\"."));
    line(41, QStringLiteral(" Для расположения окна поверх других окон установите флажок"));
    line(42, QStringLiteral(" \"Поверх других окон\"."));
    line(43, QStringLiteral(" Для сохранения настроек установите флажок \"Сохранять при выходе\"."));
    line(44, QStringLiteral(" Кнопка \"Сброс настроек\" возвращает настройки по-умолчанию."));
    line(47, QStringLiteral("     - - - "));
    line(48, QStringLiteral("     Автор не несет ответственности за моральный и материальный ущерб, "));
    line(49, QStringLiteral(" связанный с использованием данной программы."));
    return lines;
}

QUrl siteAddress()
{
    // Only A to Z of the stored host are lowered, and the scheme is put in front to make the
    // page's address.
    return QUrl(QStringLiteral("http://") + asciiLower(text(Credits::HomeHost)));
}

QUrl projectAddress()
{
    return QUrl(text(Credits::ProjectSite));
}

QUrl personAddress()
{
    return QUrl(text(Credits::PersonSite));
}

// A header line built piece by piece, each piece brought to its place with blanks.
class HeaderLine {
public:
    // AtMost stops before passing x, AtLeast goes until x is reached or passed, Nearest stops at
    // the blank count whose end lies closest to x.
    enum class Reach { AtMost, AtLeast, Nearest };

    // The metrics are held by reference and must outlive the line; m_blank is one blank's width in
    // that font.
    explicit HeaderLine(const QFontMetricsF &metrics)
        : m_metrics(metrics), m_blank(metrics.horizontalAdvance(QLatin1Char(' ')))
    {
    }

    // Appends `least` blanks, then more until the line's end comes to x as `reach` says.
    void padTo(qreal x, int least, Reach reach)
    {
        // These blanks are added even when the line already reaches x, so two pieces never touch.
        m_text += QString(least, QLatin1Char(' '));
        if (m_blank <= 0)
            return; // a face without a blank's width would never get there
        auto notThereYet = [&] {
            switch (reach) {
            // With blanks 4 wide, width 90 and x 99: AtMost adds while the next blank still ends
            // by x, stopping at 98; AtLeast goes on to 102; Nearest adds while half a blank more
            // fits, so 98 + 2 > 99 stops it at 98, the closer end.
            case Reach::AtMost: return width() + m_blank <= x;
            case Reach::AtLeast: return width() < x;
            case Reach::Nearest: break;
            }
            return width() + m_blank / 2 <= x;
        };
        while (notThereYet())
            m_text += QLatin1Char(' ');
    }
    void append(const QString &piece) { m_text += piece; }
    qreal width() const { return m_metrics.horizontalAdvance(m_text); }
    qreal width(const QString &piece) const { return m_metrics.horizontalAdvance(piece); }
    QString text() const { return m_text; }

private:
    const QFontMetricsF &m_metrics;
    qreal m_blank;
    QString m_text;
};
} // namespace

// A parentless top-level window kept above others, with title, system menu, minimize and close
// buttons but no maximize button.
TForm2::TForm2(const Desktop &desktop, const QString &title, const QIcon &icon)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_desktop(desktop), m_title(title)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Помощь"));
    setWindowIcon(icon);
    setFont(WindowFont.toQFont());
    setFixedSize(547, 423);
    FixedWindow::keep(this);

    // The order is needed: layOutHeader measures the links and Memo2's font, so all controls must
    // exist first, and connectReactions needs every control too.
    createMemos();
    createStaticTexts();
    layOutHeader();
    connectReactions();
    Memo1->setFocus();

    // FormCreate runs under the same error guard as every reaction, so a failure there is reported
    // through the desktop's messages.
    react([this] { FormCreate(); });
}

void TForm2::createMemos()
{
    // Memo1 fills the whole window; the memo and static texts created after it are drawn above it,
    // and resizeEvent keeps it filling the window.
    Memo1 = makeMemo(this, rect());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    setLines(Memo1, helpLines());

    // Memo2 holds the header and lies over the top of Memo1, with a one-pixel plain frame and no
    // scroll bar.
    Memo2 = makeMemo(this, QRect(5, 1, 519, 104));
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Memo2->setLineWidth(1);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a tab stop; a click gives it the focus only to pass it on (Memo2Enter).
    Memo2->setFocusPolicy(Qt::ClickFocus);
    Memo2->viewport()->setCursor(Qt::ArrowCursor);
}

void TForm2::createStaticTexts()
{
    SText1_PName = makeStaticText(this, QRect(144, 5, 213, 30), TitleFont, m_title);
    SText_Post = makeLink(this, QRect(86, 35, 112, 22), text(Credits::Author));
    SText_Project = makeLink(this, QRect(208, 68, 79, 15), text(Credits::Project));
    SText_Project->setToolTip(siteHint(Credits::ProjectSite));
    SText_Person = makeLink(this, QRect(343, 68, 103, 15), text(Credits::Person));
    SText_Person->setToolTip(siteHint(Credits::PersonSite));
    // Empty teal strips over Memo2's left and right edges; layOutHeader centres the thanks line
    // between their inner edges.
    StaticText5 = makeStaticText(this, QRect(2, 2, 17, 102), MemoFont, QString());
    StaticText6 = makeStaticText(this, QRect(507, 2, 17, 102), MemoFont, QString());
    // The design caption is a stand-in: the creation sets the home page's host.
    SText_Site = makeLink(this, QRect(224, 35, 168, 22), QStringLiteral("SText_Site"));

    const std::pair<StaticText *, const char *> names[] = {
        {SText1_PName, "SText1_PName"}, {SText_Post, "SText_Post"}, {SText_Project, "SText_Project"},
        {SText_Person, "SText_Person"}, {StaticText5, "StaticText5"}, {StaticText6, "StaticText6"},
        {SText_Site, "SText_Site"}};
    for (const auto &[box, name] : names)
        box->setObjectName(QLatin1String(name));
}

// The header's names are placed under their links by the memo's own font, so the links cover
// them whatever face stands in for the design font.
void TForm2::layOutHeader()
{
    const QFontMetricsF metrics(Memo2->font());
    // origin is where Memo2's text starts in window coordinates: its x, its frame and the document
    // margin; left and right turn a widget's edges into x positions on a header line.
    const qreal origin = Memo2->x() + Memo2->frameWidth() + TextMargin;
    auto left = [origin](const QWidget *w) { return w->geometry().left() - origin; };
    auto right = [origin](const QWidget *w) { return w->geometry().left() + w->width() - origin; };

    const QString project = text(Credits::Project);
    const QString person = text(Credits::Person);
    const QString joint = text(Credits::Joint);
    const QString thanks = text(Credits::Thanks);

    // What stands before a link ends at its left edge, and the name under the link starts
    // just inside it, so no visible word is covered.
    using Reach = HeaderLine::Reach;
    HeaderLine dedication(metrics);
    const QString lead = text(Credits::Dedication);
    // The lead ends at the project link's left edge: blanks fill up to that edge minus the lead's
    // width, never past it.
    dedication.padTo(left(SText_Project) - dedication.width(lead), 0, Reach::AtMost);
    dedication.append(lead);
    // At least one blank, then as many as reach the link's left edge, so the project name starts
    // at or just after it.
    dedication.padTo(left(SText_Project), 1, Reach::AtLeast);
    dedication.append(project);
    // The joint is centred in the gap between the project and person links, at the blank count
    // nearest that centre.
    dedication.padTo((right(SText_Project) + left(SText_Person)) / 2 - dedication.width(joint) / 2, 1,
                     Reach::Nearest);
    dedication.append(joint);
    dedication.padTo(left(SText_Person), 1, Reach::AtLeast);
    dedication.append(person);

    HeaderLine thanksLine(metrics);
    // No blanks are forced: the thanks only start where their centre comes nearest the middle
    // between the two edge strips.
    thanksLine.padTo((right(StaticText5) + left(StaticText6)) / 2 - thanksLine.width(thanks) / 2, 0,
                     Reach::Nearest);
    thanksLine.append(thanks);

    // Six header lines: 33 blanks, an empty line, the author line, an empty line, the dedication
    // and the thanks; counting from 0, the author line is block 2, which the tab stops below use.
    const QStringList lines{
        QString(33, QLatin1Char(' ')),
        QString(),
        QString(8, QLatin1Char(' ')) + QStringLiteral("Автор  -  ") + text(Credits::Author)
            + QStringLiteral("\t\t\t\t  ") + text(Credits::Written),
        QString(),
        dedication.text(),
        thanksLine.text(),
    };
    setLines(Memo2, lines);

    // The four tabs after the author's name step over the site link, so the month and year
    // show right after it.
    QList<QTextOption::Tab> tabs;
    const qreal from = right(SText_Post);
    const qreal to = right(SText_Site);
    // Four stops evenly spaced from the author link's right edge to the site link's: with from 100
    // and to 300 they sit at 150, 200, 250 and 300, so the fourth ends at the site link's right
    // edge.
    for (int k = 1; k <= 4; ++k)
        tabs << QTextOption::Tab(from + (to - from) * k / 4, QTextOption::LeftTab);
    // Block number 2 is the author line; no other line gets these stops.
    QTextCursor cursor(Memo2->document()->findBlockByNumber(2));
    QTextBlockFormat format;
    format.setTabPositions(tabs);
    cursor.mergeBlockFormat(format);
}

void TForm2::connectReactions()
{
    // The filter lets eventFilter see Memo2's focus-in before Memo2 handles it.
    Memo2->installEventFilter(this);
    // Each click goes through react, so a failing shell call is reported instead of leaving the
    // slot.
    connect(SText_Site, &StaticText::clicked, this, [this] { react([this] { SText_SiteClick(); }); });
    connect(SText_Post, &StaticText::clicked, this, [this] { react([this] { SText_PostClick(); }); });
    connect(SText_Project, &StaticText::clicked, this,
            [this] { react([this] { SText_ProjectClick(); }); });
    connect(SText_Person, &StaticText::clicked, this,
            [this] { react([this] { SText_PersonClick(); }); });

    // Read out as links with the addresses they open; pressed, they click.
    const std::pair<StaticText *, std::function<QUrl()>> links[] = {
        {SText_Site, siteAddress}, {SText_Post, [this] { return mailAddress(); }},
        {SText_Project, projectAddress}, {SText_Person, personAddress}};
    // Each address is built when it is read out; pressing the exposed link emits the same clicked
    // signal as a mouse click.
    for (const auto &[link, address] : links)
        Accessibility::exposeLink(link, [address] { return address().toString(); },
                                  [link] { emit link->clicked(); });
}

void TForm2::react(const std::function<void()> &reaction)
{
    // Every reaction funnels through here, so its errors reach m_desktop.messages with this window
    // as owner.
    Errors::guard(m_desktop.messages, this, reaction);
}

QUrl TForm2::mailAddress() const
{
    // The title goes in as it is; QUrl percent-encodes its blanks as an address requires.
    return QUrl(QStringLiteral("mailto:") + asciiLower(text(Credits::Mail)) + QStringLiteral("?subject=")
                + m_title);
}

void TForm2::FormCreate()
{
    // The caption and hints show the host and mail as stored, capitals kept; only the addresses
    // opened on a click are lower-cased.
    const QString host = text(Credits::HomeHost);
    SText_Site->setText(host);
    SText_Site->setToolTip(QStringLiteral("Посетить сайт:  ") + host);
    SText_Post->setToolTip(QStringLiteral("Написать мне:  ") + text(Credits::Mail));
}

void TForm2::SText_SiteClick()
{
    // Opens the lower-cased home page through the desktop shell; the other three click handlers do
    // the same with their own addresses.
    m_desktop.shell.openUrl(siteAddress());
}

void TForm2::SText_PostClick()
{
    m_desktop.shell.openUrl(mailAddress());
}

void TForm2::SText_ProjectClick()
{
    m_desktop.shell.openUrl(projectAddress());
}

void TForm2::SText_PersonClick()
{
    m_desktop.shell.openUrl(personAddress());
}

void TForm2::showHelp()
{
    // m_shownBefore is set at once, so the centring and the screen keeping are set up on the first
    // showing only.
    const bool first = !m_shownBefore;
    if (first) {
        m_shownBefore = true;
        Centring::centreOnDesktop(this);
        // Later showings find it where it was left, unless that is no longer on screen.
        ScreenKeeper::keepOnScreenWhenGrown(this);
    }
    show();
    raise();
    activateWindow();
    if (first)
        Centring::centreWhenFramed(this);
}

void TForm2::closeEvent(QCloseEvent *event)
{
    react([this] { FormClose(); });
    event->accept(); // a top-level QWidget is only hidden by a close
}

void TForm2::FormClose()
{
    emit closed();
}

bool TForm2::event(QEvent *event)
{
    // The base class handles the event first; the activation change is signalled afterwards,
    // whatever the base class returned.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        react([this] { WMActivate(); });
    return handled;
}

void TForm2::WMActivate()
{
    emit activationChanged();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo2 && event->type() == QEvent::FocusIn) {
        react([this] { Memo2Enter(); });
        // When Memo2Enter has moved the focus away, the focus-in is swallowed so Memo2 never acts
        // as focused; otherwise it passes on.
        if (focusWidget() != Memo2)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::Memo2Enter()
{
    Memo1->setFocus();
}

void TForm2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Memo1 follows the window's new size, so it keeps filling the window.
    Memo1->setGeometry(rect());
}
