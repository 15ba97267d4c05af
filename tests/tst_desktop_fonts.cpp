// SPDX-License-Identifier: GPL-3.0-or-later
// The clock with whatever fonts the machine has, in the real ja_JP.UTF-8 locale: the Japanese
// time and date, a message with colour emoji and Japanese, and a stored font named by one of
// the desktop's aliases all show whole, inside their boxes and on screen. On a bare machine
// the Japanese and the emoji fall to fonts without them; with a desktop's fonts (colour emoji,
// CJK) they are drawn by those, in other widths and heights. test.sh runs this test again
// with a desktop's fonts installed.
#include "platform/base/locale_formats.h"
#include "platform/desktop/desktop_services.h"
#include "platform/text/painted_items.h"
#include "support/box_watch.h"
#include "support/windows_fixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <functional>

namespace {
// The rectangle of the pixels that differ from the background.
QRect inkOf(const QImage &image, QRgb background)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The stack labels painted alone, without frames or controls, on the window's background.
QImage paintLabels(TForm1 &form, const std::vector<PaintedLabel *> &labels)
{
    QImage image(form.size(), QImage::Format_RGB32);
    image.fill(form.palette().window().color().rgb());
    QPainter painter(&image);
    std::vector<PaintedItem *> order(labels.begin(), labels.end());
    PaintedItem::paintAll(painter, order, image.rect());
    return image;
}

// A stack's labels, shadow first and number last, as they are painted.
std::vector<PaintedLabel *> stackOf(const TForm1 &form, bool date)
{
    if (date)
        return {ui(form).Lab1_Date_Shade, ui(form).Lab1_DV3, ui(form).Lab1_DV2, ui(form).Lab1_DV1,
                ui(form).Lab1_Date_Number};
    return {ui(form).Lab1_Time_Shade, ui(form).Lab1_TV3, ui(form).Lab1_TV2, ui(form).Lab1_TV1,
            ui(form).Lab1_Time_Number};
}

// The whole stack is drawn inside the number's box, off its outer columns (where the frame's
// lines lie), and within the boxes of its labels from top to bottom; the window lies on the
// screen.
void verifyShownWhole(TForm1 &form, bool date)
{
    const std::vector<PaintedLabel *> labels = stackOf(form, date);
    const QRgb background = form.palette().window().color().rgb();
    const QRect ink = inkOf(paintLabels(form, labels), background);
    const QRect box = labels.back()->geometry();
    const QRect boxes = box.united(labels.front()->geometry());
    const QString where = QStringLiteral("'%1' drawn over (%2, %3)-(%4, %5), its box is (%6, %7)-(%8, %9)")
                              .arg(labels.back()->text())
                              .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())
                              .arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
    QVERIFY2(!ink.isEmpty(), "nothing drawn");
    QVERIFY2(ink.left() > box.left() && ink.right() < box.right(), qPrintable(where));
    QVERIFY2(ink.top() >= boxes.top() && ink.bottom() <= boxes.bottom(), qPrintable(where));
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY2(screen.contains(form.frameGeometry()), "the window reaches past the screen");
}

} // namespace

class DesktopFontsTest : public QObject {
    Q_OBJECT

private slots:
    void theJapaneseTimeAndDateShowWhole_data();
    void theJapaneseTimeAndDateShowWhole();
    void aMessageWithEmojiAndJapaneseShowsWhole_data();
    void aMessageWithEmojiAndJapaneseShowsWhole();
    void aStoredAliasShowsWhole_data();
    void aStoredAliasShowsWhole();
};

void DesktopFontsTest::theJapaneseTimeAndDateShowWhole_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<int>("size");
    for (int size : {30, 50, 70}) {
        QTest::addRow("time at %d pt", size) << false << size;
        QTest::addRow("date at %d pt", size) << true << size;
    }
}

void DesktopFontsTest::theJapaneseTimeAndDateShowWhole()
{
    QFETCH(bool, date);
    QFETCH(int, size);
    const QByteArray settings = "[Option]\r\nFontTime_size=" + QByteArray::number(size) + "\r\nFontDate_size="
        + QByteArray::number(size) + "\r\n";
    WindowsFixture windows(QTime(21, 36, 32), settings);
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    if (date)
        ui(form).Pan1_DateClick();
    const QString expected = date ? LocaleFormats::shortDate(windows.fake.clock.now().date())
                                  : LocaleFormats::longTime(QTime(21, 36, 32));
    // The locale's own formats, in Japanese.
    QVERIFY2(expected.contains(date ? QChar(u'年') : QChar(u'時')), qPrintable(expected));
    QCOMPARE(stackOf(form, date).back()->text(), expected);
    verifyShownWhole(form, date);
}

void DesktopFontsTest::aMessageWithEmojiAndJapaneseShowsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QStringLiteral("起きて！会議の時間です 👩\u200D👩\u200D👧 ⏰ 🇯🇵");
    // Japanese has no blanks: lines end between its characters.
    QString long_;
    while (long_.size() < 300)
        long_ += QStringLiteral("会議の時間です。資料を持って👩\u200D💻三階へ🏃‍♀️");
    QTest::newRow("long, no blanks") << long_;
}

void DesktopFontsTest::aMessageWithEmojiAndJapaneseShowsWhole()
{
    QFETCH(QString, text);
    QWidget owner;
    owner.show();
    QtMessageBoxes messages(App::Title);
    QRect boxFrame, screenArea, labelArea;
    int neededHeight = 0, widestLine = 0;
    QString shown;
    whenBoxOpens([&](QMessageBox *box) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            return;
        boxFrame = box->frameGeometry();
        screenArea = box->screen()->availableGeometry();
        labelArea = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
        shown = label->text();
        neededHeight = label->heightForWidth(label->width());
        // The lines as drawn: the label gives its text its own width when it paints.
        label->grab();
        if (const QTextDocument *document = label->findChild<QTextDocument *>())
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                for (int i = 0; block.layout() && i < block.layout()->lineCount(); ++i)
                    widestLine = qMax(widestLine, qCeil(block.layout()->lineAt(i).naturalTextWidth()));
    });
    messages.information(&owner, QStringLiteral("Alarm"), text);
    QCOMPARE(shown, text);
    QVERIFY2(screenArea.contains(boxFrame), qPrintable(QStringLiteral("box %1 x %2, screen %3 x %4")
                                                           .arg(boxFrame.width()).arg(boxFrame.height())
                                                           .arg(screenArea.width()).arg(screenArea.height())));
    QVERIFY(labelArea.right() < boxFrame.width());
    QVERIFY(widestLine > 0);
    QVERIFY2(widestLine <= labelArea.width(),
             qPrintable(QStringLiteral("a line of %1 px in a label %2 px wide").arg(widestLine).arg(labelArea.width())));
    QVERIFY2(neededHeight <= labelArea.height(),
             qPrintable(QStringLiteral("%1 px of text in a label %2 px high").arg(neededHeight).arg(labelArea.height())));
}

void DesktopFontsTest::aStoredAliasShowsWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const char *alias : {"Sans", "Serif", "Mono", "Monospace", "Sans Serif", "monospace"})
        for (int size : {30, 70})
            QTest::addRow("%s, %d pt", alias, size) << QString::fromLatin1(alias) << size;
}

// A font name the desktop resolves to one of its families is kept as written, and the time
// and the date are drawn in the family it stands for.
void DesktopFontsTest::aStoredAliasShowsWhole()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QByteArray settings = "[Option]\r\n";
    for (const char *stack : {"FontTime", "FontDate"})
        settings += stack + ("_name=" + name.toUtf8()) + "\r\n" + stack + "_size=" + QByteArray::number(size)
            + "\r\n" + stack + "_fsItalic=1\r\n";
    WindowsFixture windows(QTime(21, 36, 32), settings);
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QCOMPARE(ui(form).Pan2_FT->caption(), name);
    const FontSpec stored = ui(form).Lab1_Time_Number->font();
    QCOMPARE(stored.name, name);
    QVERIFY(stored.italic);
    const QString drawn = QFontInfo(stored.toDrawnFont()).family();
    QVERIFY2(QFontDatabase::families().contains(drawn), qPrintable(drawn));
    verifyShownWhole(form, false);
    ui(form).Pan1_DateClick();
    QCOMPARE(ui(form).Lab1_Date_Number->font().name, name);
    verifyShownWhole(form, true);
}

int main(int argc, char *argv[])
{
    // The program reads its formats from the locale of its environment.
    qputenv("LC_ALL", "ja_JP.UTF-8");
    if (!std::setlocale(LC_ALL, "ja_JP.UTF-8")) {
        std::fprintf(stderr, "the ja_JP.UTF-8 locale is missing: run scripts/ensure-locale.sh ja_JP.UTF-8\n");
        return 1;
    }
    QApplication application(argc, argv);
    DesktopFontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_fonts.moc"
