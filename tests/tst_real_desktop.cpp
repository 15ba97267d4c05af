// SPDX-License-Identifier: GPL-3.0-or-later
// The places where the program meets the desktop, each through the real component: real
// message boxes, the real opener found along PATH, Qt's real translations, the real sound
// library.
#include "app/form1.h"
#include "platform/base/font_spec.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/qt_translations.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "support/box_watch.h"
#include "support/windows_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <functional>
#include <sys/stat.h>

namespace {
QLabel *textLabel(QMessageBox *box)
{
    return box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
}

// Where the label's lines start, as offsets into its text.
QList<int> lineStarts(QLabel *label)
{
    QList<int> starts;
    const QTextDocument *document = label->findChild<QTextDocument *>();
    if (!document)
        return starts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (int i = 0; block.layout() && i < block.layout()->lineCount(); ++i)
            starts << block.position() + block.layout()->lineAt(i).textStart();
    return starts;
}

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// A stand-in for the desktop's opener, first in PATH: it writes its arguments, one a line,
// and ends with the given exit code. Held, it runs on until released, as xdg-open does while
// it waits for the viewer it started; slow, it ends a second after it was called, as an opener
// that takes its time to find no program for the file.
struct StandInOpener {
    QTemporaryDir folder;
    QByteArray previousPath = qgetenv("PATH");
    QString record = folder.filePath(QStringLiteral("opened"));
    QString releaseMark = folder.filePath(QStringLiteral("release"));
    QString endMark = folder.filePath(QStringLiteral("ended"));

    enum class Run { AtOnce, UntilReleased, ForASecond };

    explicit StandInOpener(int exitCode, Run run = Run::AtOnce)
    {
        QDir(folder.path()).mkdir(QStringLiteral("bin"));
        QFile script(folder.filePath(QStringLiteral("bin/xdg-open")));
        script.open(QIODevice::WriteOnly);
        QString hold;
        if (run == Run::UntilReleased)
            hold = QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done\ntouch '%2'\n").arg(releaseMark, endMark);
        else if (run == Run::ForASecond)
            hold = QStringLiteral("sleep 1\n");
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\n"
                                    "mv '%1.part' '%1'\n%3exit %2\n")
                         .arg(record)
                         .arg(exitCode)
                         .arg(hold)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", folder.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + previousPath);
    }
    ~StandInOpener() { qputenv("PATH", previousPath); }

    bool called() const { return QFileInfo::exists(record); }
    void release() const { QFile(releaseMark).open(QIODevice::WriteOnly); }
    bool ended() const { return QFileInfo::exists(endMark); }
    QStringList arguments() const
    {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Writes a small file into folder; its full path.
QString makeNote(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write("note\n");
    return QFileInfo(file).absoluteFilePath();
}

// Runs in a fresh folder and comes back.
struct FreshFolder {
    QTemporaryDir folder;
    InFolder here{folder.path()};
    QString make(const QString &name) const { return makeNote(folder.path(), name); }
};
} // namespace

class RealDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void boxesShowTextAsText_data();
    void boxesShowTextAsText();
    void longWordIsWrappedWithinTheScreen_data();
    void longWordIsWrappedWithinTheScreen();
    void copyGivesTheTextAsWritten_data();
    void copyGivesTheTextAsWritten();
    void boxOfAHiddenOwnerIsCentredOnTheScreen();
    void boxOfAShownOwnerStaysOnIt();
    void tallTextScrollsWithinTheScreen_data();
    void tallTextScrollsWithinTheScreen();
    void relativePathReachesTheOpenerWhole();
    void openerFailureIsReported();
    void slowOpenerFailureIsReported();
    void noOpenerIsReported();
    void programOrDocument_data();
    void programOrDocument();
    void dataFileWithTheExecutableBitIsOpened();
    void viewerEndingLaterIsNoFailure();
    void alarmOpensARelativePathAndReportsAFailure();
    void qtTextsFollowTheLocale();
    void noTranslationsKeepQtsOwnTexts();
    void bellAsksTheSoundSystemOnce_data();
    void bellAsksTheSoundSystemOnce();
    void aSoundLibraryWithoutItsFunctionsLeavesTheXBell();
};

void RealDesktopTest::boxesShowTextAsText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    const QString bold = QStringLiteral("<b>Обед</b>");
    const QString paragraphs = QStringLiteral("<p>a</p><p>b</p>");
    for (const char *kind : {"plain", "information", "question", "error"}) {
        QTest::addRow("%s bold", kind) << QString::fromLatin1(kind) << bold;
        QTest::addRow("%s paragraphs", kind) << QString::fromLatin1(kind) << paragraphs;
    }
    QTest::newRow("stored value quoted") << "error"
                                         << "'<i>x</i>' is not a valid integer value.";
}

void RealDesktopTest::boxesShowTextAsText()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QWidget owner;
    owner.show();
    QtMessageBoxes messages(App::Title);
    Qt::TextFormat boxFormat = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString shown;
    whenBoxOpens([&](QMessageBox *box) {
        boxFormat = box->textFormat();
        if (QLabel *label = textLabel(box)) {
            labelFormat = label->textFormat();
            shown = label->text();
        }
    });
    if (kind == QLatin1String("plain"))
        messages.plain(&owner, text);
    else if (kind == QLatin1String("information"))
        messages.information(&owner, QStringLiteral("Alarm"), text);
    else if (kind == QLatin1String("question"))
        messages.askYesNo(&owner, QStringLiteral("Tavrix"), text);
    else
        messages.error(&owner, text);
    QCOMPARE(boxFormat, Qt::PlainText);
    QCOMPARE(labelFormat, Qt::PlainText);
    QCOMPARE(shown, text);
}

void RealDesktopTest::longWordIsWrappedWithinTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    // 128 characters without a blank, as a web address or a file path is; the letters-only
    // one gives the line breaker no place at all.
    QString address = QStringLiteral("https://example.org/download?file=");
    while (address.size() < 128)
        address += QLatin1Char('0' + address.size() % 10);
    QString letters;
    while (letters.size() < 128)
        letters += QLatin1Char('a' + letters.size() % 26);
    QString path = QStringLiteral("C:\\");
    while (path.size() < 128)
        path += QStringLiteral("Documents_and_Settings\\").left(128 - path.size());
    QTest::newRow("address") << address << address;
    QTest::newRow("letters") << letters << letters;
    QTest::newRow("path") << path << path;
    QTest::newRow("in a sentence") << QStringLiteral("Открой %1 потом").arg(letters) << letters;
    // Emoji sequences joined by zero width joiners, and flags: each is one character on
    // screen, and a line may end only between them. A colour emoji font draws each as one
    // narrow picture: the run grows until it is wider than the screen, so that it is too
    // long for a line whatever fonts draw it.
    const QFontMetrics boxText(QApplication::font("QMessageBoxLabel"));
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    const auto tooLongForALine = [&](const QString &unit) {
        QString run;
        while (run.size() < 128 || boxText.horizontalAdvance(run) <= screenWidth)
            run += unit;
        return run;
    };
    const QString families = tooLongForALine(QStringLiteral("👩\u200D👩\u200D👧"));
    const QString flags = tooLongForALine(QStringLiteral("🇷🇺"));
    QTest::newRow("emoji sequences") << families << families;
    QTest::newRow("flags") << QStringLiteral("Флаги %1 и всё").arg(flags) << flags;
    // Letters with combining accents: a letter and its accent stay on one line.
    QString accents;
    while (accents.size() < 128)
        accents += QStringLiteral("e\u0301");
    QTest::newRow("accents") << accents << accents;
}

void RealDesktopTest::longWordIsWrappedWithinTheScreen()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QVERIFY(word.size() >= 128);
    QWidget owner;
    owner.show();
    QtMessageBoxes messages(App::Title);
    QRect boxFrame, screenArea, labelArea;
    QString shown;
    int needed = 0, lineSpacing = 0;
    bool wraps = false;
    QList<int> starts;
    whenBoxOpens([&](QMessageBox *box) {
        QLabel *label = textLabel(box);
        if (!label)
            return;
        boxFrame = box->frameGeometry();
        screenArea = box->screen()->availableGeometry();
        labelArea = label->geometry();
        needed = label->fontMetrics().horizontalAdvance(word);
        lineSpacing = label->fontMetrics().lineSpacing();
        wraps = label->wordWrap();
        shown = label->text();
        // The lines as drawn: the label gives its text its own width when it paints.
        label->grab();
        starts = lineStarts(label);
    });
    messages.information(&owner, QStringLiteral("Alarm"), text);
    QVERIFY(lineSpacing > 0);
    // Nothing added to the text to make it wrap.
    QCOMPARE(shown, text);
    QVERIFY(wraps);
    QVERIFY2(screenArea.contains(boxFrame), qPrintable(QStringLiteral("box %1 wide, screen %2")
                                                           .arg(boxFrame.width()).arg(screenArea.width())));
    QVERIFY(labelArea.right() < boxFrame.width());
    // Whole: too wide for one line, so on as many lines as it needs, all of them shown.
    QVERIFY(needed > labelArea.width());
    const int rows = (needed + labelArea.width() - 1) / labelArea.width();
    QVERIFY2(labelArea.height() >= rows * lineSpacing,
             qPrintable(QStringLiteral("%1 px of text in a label of %2 x %3")
                            .arg(needed).arg(labelArea.width()).arg(labelArea.height())));
    // Lines start between whole characters as the user sees them, and inside a word only in
    // the long one.
    QVERIFY2(starts.size() >= rows, qPrintable(QStringLiteral("%1 lines").arg(starts.size())));
    const qsizetype wordStart = text.indexOf(word);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    for (int start : starts) {
        graphemes.setPosition(start);
        QVERIFY2(graphemes.isAtBoundary(), qPrintable(QStringLiteral("a line starts inside a character at %1").arg(start)));
        words.setPosition(start);
        QVERIFY2(words.isAtBoundary() || (start > wordStart && start < wordStart + word.size()),
                 qPrintable(QStringLiteral("a line starts inside a short word at %1").arg(start)));
    }
}

void RealDesktopTest::copyGivesTheTextAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QString run;
    while (run.size() < 200)
        run += QStringLiteral("0123456789abcdefghij");
    QTest::newRow("long run") << QStringLiteral("Файл /tmp/%1 не найден").arg(run);
    QTest::newRow("emoji sequence") << QStringLiteral("Пора 👩\u200D👩\u200D👧 обедать %1").arg(run);
    QTest::newRow("flag") << QStringLiteral("🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺🇷🇺 флаг");
    // A zero width space the user wrote stays where it was written.
    QTest::newRow("written break chance") << QStringLiteral("a\u200Bb %1").arg(run);
    QTest::newRow("short") << QStringLiteral("Обед");
}

// The user selects the text with the mouse and presses Ctrl+C: the clipboard holds the text
// as written, and a screen reader reads the same.
void RealDesktopTest::copyGivesTheTextAsWritten()
{
    QFETCH(QString, text);
    QWidget owner;
    owner.show();
    QtMessageBoxes messages(App::Title);
    QString copied, boxText, spoken;
    bool selectable = false;
    whenBoxOpens([&](QMessageBox *box) {
        QLabel *label = textLabel(box);
        if (!label)
            return;
        boxText = box->text();
        selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label))
            spoken = iface->text(QAccessible::Name);
        // A real drag over the whole text, from its first character past its end.
        const QRect area = label->contentsRect();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mousePress(label, Qt::LeftButton, {}, area.topLeft() + QPoint(1, 2));
        QMouseEvent drag(QEvent::MouseMove, QPointF(area.bottomRight()), label->mapToGlobal(QPointF(area.bottomRight())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &drag);
        QTest::mouseRelease(label, Qt::LeftButton, {}, area.bottomRight());
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
    });
    messages.information(&owner, QStringLiteral("Alarm"), text);
    QVERIFY(selectable);
    QCOMPARE(boxText, text);
    QCOMPARE(spoken, text);
    QCOMPARE(copied, text);
}

void RealDesktopTest::boxOfAHiddenOwnerIsCentredOnTheScreen()
{
    // The main window while the settings load at start-up: created, not yet shown.
    QWidget owner;
    owner.resize(580, 193);
    QtMessageBoxes messages(App::Title);
    QPoint centre, screenCentre;
    whenBoxOpens([&](QMessageBox *box) {
        centre = box->frameGeometry().center();
        screenCentre = box->screen()->availableGeometry().center();
    });
    messages.error(&owner, QStringLiteral("'zz' is not a valid integer value."));
    QVERIFY2((centre - screenCentre).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box centre %1,%2, screen centre %3,%4")
                            .arg(centre.x()).arg(centre.y()).arg(screenCentre.x()).arg(screenCentre.y())));
}

void RealDesktopTest::boxOfAShownOwnerStaysOnIt()
{
    QWidget owner;
    owner.setGeometry(20, 30, 580, 193);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtMessageBoxes messages(App::Title);
    QPoint centre;
    whenBoxOpens([&](QMessageBox *box) { centre = box->geometry().center(); });
    messages.plain(&owner, QStringLiteral("Выбери действие по истечении времени."));
    QVERIFY2((centre - owner.geometry().center()).manhattanLength() <= 40,
             qPrintable(QStringLiteral("box centre %1,%2").arg(centre.x()).arg(centre.y())));
}

void RealDesktopTest::tallTextScrollsWithinTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("ownerAt");
    // The longest message the alarm shows, in words; and an error of many lines (the load's
    // problems, one to a line).
    QString message;
    while (message.size() < 2047)
        message += QStringLiteral("Время истекло, пора на обед ! ");
    message.truncate(2047);
    QStringList problems;
    for (int i = 1; i <= 120; ++i)
        problems << QStringLiteral("'zz%1' is not a valid integer value").arg(i);
    QTest::newRow("long message, owner at the top") << message << QPoint(0, 0);
    QTest::newRow("long message, owner at the bottom") << message << QPoint(200, 500);
    QTest::newRow("many lines") << problems.join(QLatin1Char('\n')) << QPoint(100, 300);
    QString word;
    while (word.size() < 2047)
        word += QLatin1Char('a' + word.size() % 26);
    QTest::newRow("one word of 2047 letters") << word << QPoint(0, 0);
    QTest::newRow("many lines, hidden owner") << problems.join(QLatin1Char('\n')) << QPoint(-1, -1);
}

// The box stays within the screen's available area, buttons and all; its text, too tall for
// it, scrolls, and the whole of it can be scrolled to. A short text keeps the usual box.
void RealDesktopTest::tallTextScrollsWithinTheScreen()
{
    QFETCH(QString, text);
    QFETCH(QPoint, ownerAt);
    // The desktop's font as a user with poor sight sets it: text of 20 pixels.
    const QFont usual = QApplication::font();
    QFont large = usual;
    large.setPixelSize(20);
    QApplication::setFont(large);
    auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
    QWidget owner;
    owner.setGeometry(QRect(ownerAt, QSize(580, 193)));
    if (ownerAt.x() >= 0) {
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }
    QtMessageBoxes messages(App::Title);
    QRect boxFrame, screenArea;
    QList<QRect> buttons;
    QString shown;
    int fullHeight = 0, range = 0, shownAtEnd = -1, viewHeight = 0, labelWidth = 0, viewWidth = -1;
    QWidget *scroll = nullptr;
    whenBoxOpens([&](QMessageBox *box) {
        QLabel *label = textLabel(box);
        if (!label)
            return;
        boxFrame = box->frameGeometry();
        screenArea = box->screen()->availableGeometry();
        for (QPushButton *button : box->findChildren<QPushButton *>())
            if (button->isVisible())
                buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        shown = label->text();
        fullHeight = label->heightForWidth(label->width());
        auto *area = qobject_cast<QScrollArea *>(label->parentWidget() ? label->parentWidget()->parentWidget() : nullptr);
        scroll = area;
        if (!area)
            return;
        viewHeight = area->viewport()->height();
        labelWidth = label->width();
        viewWidth = area->viewport()->width();
        range = area->verticalScrollBar()->maximum();
        area->verticalScrollBar()->setValue(range);
        // Scrolled to its end, the last line of the text is in view.
        shownAtEnd = label->mapTo(area->viewport(), QPoint(0, label->height())).y();
    });
    messages.information(ownerAt.x() >= 0 ? &owner : nullptr, QStringLiteral("Alarm"), text);
    QCOMPARE(shown, text);
    // The premise: the text needs more height than the screen has.
    QVERIFY2(fullHeight > screenArea.height(),
             qPrintable(QStringLiteral("%1 px of text, a screen of %2, a box of %3 x %4").arg(fullHeight)
                            .arg(screenArea.height()).arg(boxFrame.width()).arg(boxFrame.height())));
    QVERIFY2(screenArea.contains(boxFrame), qPrintable(QStringLiteral("box %1,%2 %3 x %4 on a screen of %5 x %6")
                                                           .arg(boxFrame.x()).arg(boxFrame.y()).arg(boxFrame.width())
                                                           .arg(boxFrame.height()).arg(screenArea.width())
                                                           .arg(screenArea.height())));
    QCOMPARE(buttons.size(), 1);
    for (const QRect &button : buttons)
        QVERIFY(screenArea.contains(button));
    QVERIFY2(scroll, "the text scrolls");
    QVERIFY(viewHeight > 0);
    // As wide as its view: no line runs past the box's edge.
    QCOMPARE(labelWidth, viewWidth);
    QCOMPARE(range, fullHeight - viewHeight);
    QCOMPARE(shownAtEnd, viewHeight);

    // A short text: the usual box, its text straight in it.
    bool plain = false;
    whenBoxOpens([&](QMessageBox *box) {
        QLabel *label = textLabel(box);
        plain = label && label->parentWidget() == box && !box->findChild<QScrollArea *>();
    });
    messages.information(ownerAt.x() >= 0 ? &owner : nullptr, QStringLiteral("Alarm"), QStringLiteral("Время истекло !"));
    QVERIFY(plain);
}

void RealDesktopTest::relativePathReachesTheOpenerWhole()
{
    FreshFolder here;
    const QString full = here.make(QStringLiteral("notes.txt"));
    StandInOpener opener(0);
    DesktopShell shell;
    QStringList failures;
    shell.openPath(QStringLiteral("notes.txt"), [&](const QString &path) { failures << path; });
    QTRY_VERIFY_WITH_TIMEOUT(opener.called(), 10000);
    const QStringList arguments = opener.arguments();
    QCOMPARE(arguments, QStringList{QString::fromLatin1(QUrl::fromLocalFile(full).toEncoded())});
    QVERIFY(arguments.first().startsWith(QLatin1String("file:///")));

    // A later opening that fails is reported, and only that one: the first opener's end,
    // heard before it, was no failure.
    const QString other = here.make(QStringLiteral("other.txt"));
    StandInOpener failing(3);
    shell.openPath(QStringLiteral("other.txt"), [&](const QString &path) { failures << path; });
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
    QCOMPARE(failures, QStringList{other});
}

void RealDesktopTest::openerFailureIsReported()
{
    FreshFolder here;
    const QString full = here.make(QStringLiteral("report.odt"));
    StandInOpener opener(4);
    DesktopShell shell;
    QStringList failures;
    shell.openPath(QStringLiteral("report.odt"), [&](const QString &path) { failures << path; });
    QTRY_COMPARE_WITH_TIMEOUT(failures, QStringList{full}, 10000);
    QVERIFY(opener.called());
}

void RealDesktopTest::slowOpenerFailureIsReported()
{
    // A failure told a second after the start is within the opener's grace.
    FreshFolder here;
    const QString full = here.make(QStringLiteral("report.odt"));
    StandInOpener opener(4, StandInOpener::Run::ForASecond);
    DesktopShell shell;
    QStringList failures;
    shell.openPath(QStringLiteral("report.odt"), [&](const QString &path) { failures << path; });
    QCOMPARE(shell.openingsAwaited(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(shell.openingsAwaited(), 0, 10000);
    QCOMPARE(failures, QStringList{full});
}

void RealDesktopTest::noOpenerIsReported()
{
    // Neither the desktop's opener nor any browser Qt would fall back on can be found.
    FreshFolder here;
    const QString full = here.make(QStringLiteral("notes.txt"));
    const QByteArray previousPath = qgetenv("PATH");
    const QByteArray previousBrowser = qgetenv("BROWSER");
    qputenv("PATH", here.folder.path().toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    DesktopShell shell;
    QStringList failures;
    shell.openPath(QStringLiteral("notes.txt"), [&](const QString &path) { failures << path; });
    qputenv("PATH", previousPath);
    if (!previousBrowser.isNull())
        qputenv("BROWSER", previousBrowser);
    QCOMPARE(failures, QStringList{full});
}

void RealDesktopTest::programOrDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("program");

    QTest::newRow("text with the executable bit") << "text" << true << false;
    QTest::newRow("ELF binary") << "elf" << true << true;
    QTest::newRow("ELF binary without the bit") << "elf" << false << false;
    QTest::newRow("script with #!") << "script" << true << true;
    QTest::newRow("script with #! without the bit") << "script" << false << false;
    QTest::newRow("Windows program") << "mz" << true << false;
    QTest::newRow("lone #") << "hash" << true << false;
    QTest::newRow("empty file with the bit") << "empty" << true << false;
    QTest::newRow("folder") << "folder" << true << false;
    QTest::newRow("FIFO with the bit") << "fifo" << true << false;
    QTest::newRow("link to an ELF binary") << "link" << true << true;
    QTest::newRow("missing") << "missing" << true << false;
}

void RealDesktopTest::programOrDocument()
{
    QFETCH(QString, kind);
    QFETCH(bool, executable);
    QFETCH(bool, program);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("the file"));
    const auto write = [&](const QByteArray &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    if (kind == u"text")
        write("#include notes\n");
    else if (kind == u"elf")
        QVERIFY(QFile::copy(QStringLiteral("/bin/true"), path));
    else if (kind == u"script")
        write("#!/bin/sh\nexit 0\n");
    else if (kind == u"mz")
        write(QByteArray("MZ\x90\x00\x03\x00", 6));
    else if (kind == u"hash")
        write("#");
    else if (kind == u"empty")
        write("");
    else if (kind == u"folder")
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("the file")));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == u"link") {
        const QString target = folder.filePath(QStringLiteral("target"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/true"), target));
        QVERIFY(QFile::link(target, path));
    }
    if (kind != u"missing") {
        const QString real = QFileInfo(path).canonicalFilePath();
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(real, executable ? owner | QFileDevice::ExeOwner : owner));
    }
    QCOMPARE(DesktopShell::isProgram(path), program);
}

void RealDesktopTest::dataFileWithTheExecutableBitIsOpened()
{
    // As every file on a FAT or NTFS stick.
    FreshFolder here;
    const QString full = here.make(QStringLiteral("notes.txt"));
    QVERIFY(QFile::setPermissions(full, QFile::permissions(full) | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    StandInOpener opener(0);
    DesktopShell shell;
    QStringList failures;
    shell.openPath(QStringLiteral("notes.txt"), [&](const QString &path) { failures << path; });
    QTRY_VERIFY_WITH_TIMEOUT(opener.called(), 10000);
    QCOMPARE(opener.arguments(), QStringList{QString::fromLatin1(QUrl::fromLocalFile(full).toEncoded())});
    QTRY_COMPARE_WITH_TIMEOUT(shell.openingsAwaited(), 0, 10000);
    QVERIFY(failures.isEmpty());
}

void RealDesktopTest::viewerEndingLaterIsNoFailure()
{
    FreshFolder here;
    here.make(QStringLiteral("notes.txt"));
    const QString other = here.make(QStringLiteral("other.txt"));
    DesktopShell shell(std::chrono::milliseconds(200));
    QStringList failures;
    {
        // The opener runs the viewer and waits for it; the viewer fails long after opening.
        StandInOpener opener(4, StandInOpener::Run::UntilReleased);
        shell.openPath(QStringLiteral("notes.txt"), [&](const QString &path) { failures << path; });
        QTRY_VERIFY_WITH_TIMEOUT(opener.called(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shell.openingsAwaited(), 0, 10000);
        opener.release();
        QTRY_VERIFY_WITH_TIMEOUT(opener.ended(), 10000);
    }
    // An opening that fails at once, after it, is reported, and only that one.
    StandInOpener failing(2);
    shell.openPath(QStringLiteral("other.txt"), [&](const QString &path) { failures << path; });
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
    QCOMPARE(failures, QStringList{other});
    QCOMPARE(shell.openingsAwaited(), 0);
}

void RealDesktopTest::alarmOpensARelativePathAndReportsAFailure()
{
    DesktopShell shell;
    WindowsFixture w({.time = QTime(9, 0, 0), .shell = &shell});
    const QString full = makeNote(w.workFolder, QStringLiteral("notes.txt"));
    TForm1 &form = *w.form1;
    QVERIFY(w.show());
    ui(form).Pan1_OptionClick();
    ui(form).CBox_Message->setChecked(false);
    ui(form).CBox_OpenFile->setChecked(true);
    ui(form).Edit3_OpenFile->setText(QStringLiteral("notes.txt"));
    ui(form).Edit3_Hour->setText(QStringLiteral("09"));
    ui(form).Edit3_Minut->setText(QStringLiteral("01"));
    ui(form).Pan3_AlarmClick();
    QVERIFY(form.alarmArmed());

    StandInOpener opener(2);
    w.fake.clock.set(QTime(9, 1, 0));
    ui(form).Timer3Timer();
    QVERIFY(!form.alarmArmed());
    QTRY_VERIFY_WITH_TIMEOUT(opener.called(), 10000);
    QCOMPARE(opener.arguments(), QStringList{QString::fromLatin1(QUrl::fromLocalFile(full).toEncoded())});
    QTRY_COMPARE_WITH_TIMEOUT(w.fake.messages.texts(QStringLiteral("error")),
                              QStringList{QStringLiteral("Unable to open %1.").arg(full)}, 10000);
    QCOMPARE(w.fake.messages.shown.last().owner, &form);
}

void RealDesktopTest::qtTextsFollowTheLocale()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const bool installed = QtTranslations::install(*qApp);
    QLocale::setDefault(previous);
    QVERIFY2(installed, qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));

    QWidget owner;
    owner.show();
    QtMessageBoxes messages(App::Title);
    QStringList buttons;
    QString text;
    whenBoxOpens([&](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            buttons << withoutMnemonic(button->text());
        text = box->text();
    });
    const QString question = QStringLiteral("Будильник включен. Остановить?");
    messages.askYesNo(&owner, QStringLiteral("Tavrix"), question);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    // The program's own texts are as they were.
    QCOMPARE(text, question);

    QDialogButtonBox okCancel(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(withoutMnemonic(okCancel.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Отмена"));

    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator);
}

void RealDesktopTest::noTranslationsKeepQtsOwnTexts()
{
    // A language Qt has no texts for (Esperanto): nothing is installed, the English stays.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Esperanto));
    const bool installed = QtTranslations::install(*qApp);
    QLocale::setDefault(previous);
    QVERIFY(!installed);
    QDialogButtonBox yesNo(QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(withoutMnemonic(yesNo.button(QDialogButtonBox::Yes)->text()), QStringLiteral("Yes"));
}

void RealDesktopTest::bellAsksTheSoundSystemOnce_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<QByteArray>("device");
    QTest::newRow("no such sound driver") << QByteArray("none-such") << QByteArray();
    QTest::newRow("no such sound card") << QByteArray("alsa") << QByteArray("hw:97,0");
}

void RealDesktopTest::bellAsksTheSoundSystemOnce()
{
#ifndef TAVRIX_HAVE_CANBERRA
    QSKIP("built without the desktop's sound library");
#endif
    QFETCH(QByteArray, driver);
    QFETCH(QByteArray, device);
    qputenv("CANBERRA_DRIVER", driver);
    if (device.isEmpty())
        qunsetenv("CANBERRA_DEVICE");
    else
        qputenv("CANBERRA_DEVICE", device);
    {
        DesktopBeeper beeper(App::BeepSoundName);
        for (int i = 0; i < 5; ++i)
            beeper.beep();
        // Every beep sounds, each as the X bell, and the sound system was asked only once,
        // through the library loaded with the first bell.
        QTRY_COMPARE_WITH_TIMEOUT(beeper.xBells(), 5, 10000);
        QCOMPARE(beeper.soundSystemRequests(), 1);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(maps.readAll().contains("/libcanberra.so"));
        beeper.beep();
        QTRY_COMPARE_WITH_TIMEOUT(beeper.xBells(), 6, 10000);
        QCOMPARE(beeper.soundSystemRequests(), 1);
    }
    qunsetenv("CANBERRA_DRIVER");
    qunsetenv("CANBERRA_DEVICE");
}

// A file of the sound library's name that lacks its functions, found first on the library
// path: the bells ring as X bells and nothing is asked of it. Run in a program of its own (this
// one again), since a process loads the library once.
void RealDesktopTest::aSoundLibraryWithoutItsFunctionsLeavesTheXBell()
{
#ifndef TAVRIX_HAVE_CANBERRA
    QSKIP("built without the desktop's sound library");
#endif
    if (qEnvironmentVariableIsSet("TAVRIX_SOUND_STAND_IN")) {
        DesktopBeeper beeper(App::BeepSoundName);
        for (int i = 0; i < 3; ++i)
            beeper.beep();
        QTRY_COMPARE_WITH_TIMEOUT(beeper.xBells(), 3, 10000);
        QCOMPARE(beeper.soundSystemRequests(), 0);
        return;
    }
    // Any plain shared library this program has mapped stands in.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QString standIn;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/libz.so"))
            standIn = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    QVERIFY(!standIn.isEmpty());
    QTemporaryDir folder;
    QVERIFY(QFile::copy(standIn, folder.filePath(QStringLiteral("libcanberra.so.0"))));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
    environment.insert(QStringLiteral("TAVRIX_SOUND_STAND_IN"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aSoundLibraryWithoutItsFunctionsLeavesTheXBell")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("Totals: 3 passed, 0 failed"), output.constData());
}

QTEST_MAIN(RealDesktopTest)
#include "tst_real_desktop.moc"
