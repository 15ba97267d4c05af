// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on the real window: the load at creation, the show-time read, the save at
// close and the reset, each against the bytes of the file.
#include "platform/ini/text_codec.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "platform/window/window_order.h"
#include "settings/setting_keys.h"
#include "support/settings_file.h"
#include "support/windows_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
using Keys = QList<std::pair<QString, QString>>;

// Appends end after every line, the last included. For example {"a","b"} gives "a\nb\n".
QByteArray lines(const QStringList &text, const char *end = "\n")
{
    QByteArray bytes;
    for (const QString &line : text)
        bytes += line.toUtf8() + end;
    return bytes;
}

// A UTF-8 settings file with the given keys in the section "Option".
QByteArray settingsFile(const Keys &keys)
{
    // The section header always comes first, then the keys in the order given. Duplicates and
    // empty values are written as they stand.
    QStringList text{QStringLiteral("[Option]")};
    for (const auto &[key, value] : keys)
        text << key + QLatin1Char('=') + value;
    return lines(text);
}

// What a save writes with every control at its design value (and "Сохранять при выходе" on).
const QStringList DefaultLines{
    QStringLiteral("[Option]"),
    QStringLiteral("Message=Время истекло !"),
    QStringLiteral("OpenFile=C:\\"),
    QStringLiteral("FontTime_name=Times New Roman"),
    QStringLiteral("FontTime_size=50"),
    QStringLiteral("FontTime_col=clRed"),
    QStringLiteral("FontTime_fsBold=1"),
    QStringLiteral("FontTime_fsItalic=0"),
    QStringLiteral("FontTime_fsUnderline=0"),
    QStringLiteral("FontTime_fsStrikeout=0"),
    QStringLiteral("col_VT=clMaroon"),
    QStringLiteral("FontDate_name=Times New Roman"),
    QStringLiteral("FontDate_size=50"),
    QStringLiteral("FontDate_col=clRed"),
    QStringLiteral("FontDate_fsBold=1"),
    QStringLiteral("FontDate_fsItalic=0"),
    QStringLiteral("FontDate_fsUnderline=0"),
    QStringLiteral("FontDate_fsStrikeout=0"),
    QStringLiteral("col_VD=clMaroon"),
    QStringLiteral("CBox_Font=1"),
    QStringLiteral("col_Shade=clGray"),
    QStringLiteral("col_Fon=clBtnFace"),
    QStringLiteral("col_Label=clNavy"),
    QStringLiteral("Long=6"),
    QStringLiteral("CBox_Fon=1"),
    QStringLiteral("CBox_V=0"),
    QStringLiteral("CBox_Top=1"),
    QStringLiteral("CBox_Save=1"),
};

// A file as the program's Windows ancestor left it: Windows-1251, CRLF, every key set.
const QStringList AncestorLines{
    QStringLiteral("[Option]"),
    QStringLiteral("Message=Пора на обед"),
    QStringLiteral("OpenFile=D:\\Музыка\\гимн.mp3"),
    QStringLiteral("FontTime_name=Arial"),
    QStringLiteral("FontTime_size=40"),
    QStringLiteral("FontTime_col=clBlue"),
    QStringLiteral("FontTime_fsBold=0"),
    QStringLiteral("FontTime_fsItalic=1"),
    QStringLiteral("FontTime_fsUnderline=1"),
    QStringLiteral("FontTime_fsStrikeout=1"),
    QStringLiteral("col_VT=clGreen"),
    QStringLiteral("FontDate_name=Courier New"),
    QStringLiteral("FontDate_size=30"),
    QStringLiteral("FontDate_col=clYellow"),
    QStringLiteral("FontDate_fsBold=1"),
    QStringLiteral("FontDate_fsItalic=0"),
    QStringLiteral("FontDate_fsUnderline=0"),
    QStringLiteral("FontDate_fsStrikeout=1"),
    QStringLiteral("col_VD=clPurple"),
    QStringLiteral("CBox_Font=1"),
    QStringLiteral("col_Shade=clTeal"),
    QStringLiteral("col_Fon=$00C08040"),
    QStringLiteral("col_Label=clGreen"),
    QStringLiteral("Long=4"),
    QStringLiteral("CBox_Fon=1"),
    QStringLiteral("CBox_V=1"),
    QStringLiteral("CBox_Top=0"),
    QStringLiteral("CBox_Save=1"),
};

QByteArray ancestorFile()
{
    // The lines are joined with CRLF, a CRLF is added after the last line, and the whole is
    // encoded to Windows-1251.
    return *TextCodec::toWindows1251(AncestorLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The lines of the settings file the fixture's window reads and writes.
QStringList fileLines(const WindowsFixture &w)
{
    // The UTF-8 read suits files written as UTF-8. A Windows-1251 file read here would come back
    // garbled.
    QString text = QString::fromUtf8(readAll(w.settingsPath()));
    // Drops the one final newline so the split gives no empty last entry. The file is taken to end
    // in a single LF. With CRLF lines, each entry would keep its '\r'.
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The first line that starts with key followed by '=' wins, and the match is case-sensitive.
QString fileValue(const WindowsFixture &w, const QString &key)
{
    for (const QString &line : fileLines(w))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    // This marker never equals a real value, so a missing key fails any comparison with an
    // expected value.
    return QStringLiteral("<missing>");
}

FontSpec panelFont(const BevelPanel *panel)
{
    // A panel that holds no font of its own reads as a default FontSpec.
    return panel->ownFont().value_or(FontSpec{});
}

QPoint at(const PaintedLabel *label)
{
    // The label's position as a point, for comparing shadow offsets.
    return QPoint(label->left(), label->top());
}
} // namespace

// Each slot builds a WindowsFixture over a temporary folder, optionally starting from given
// settings-file bytes. It then checks the controls, the painted labels and the bytes a save writes
// back.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartWithoutFile();
    void saveFromDefaultsWritesAllKeysInOrder();
    void uncheckedSaveLeavesFileAlone();
    void ancestorFileLoadsAndSavesUnchanged();
    void colourSpellings_data();
    void colourSpellings();
    void unnamedColour();
    void badColourKeepsItsDefault_data();
    void badColourKeepsItsDefault();
    void everyBadColourNamedInOneBox();
    void shadowDistance_data();
    void shadowDistance();
    void volumeSwitch_data();
    void volumeSwitch();
    void fontLimits();
    void systemBackground_data();
    void systemBackground();
    void dateLinkOff();
    void otherLetterCase();
    void longMessageIsCut();
    void outOfRangeFontSize_data();
    void outOfRangeFontSize();
    void longMessageIsNotCutWithinACharacter();
    void showTimeRead_data();
    void showTimeRead();
    void showTimeReadNeverChecks();
    void reset();
    void resetThatCannotDeleteSaysSo_data();
    void resetThatCannotDeleteSaysSo();
    void settingsValueFollowsEachControl();
    void readOnlyFileKeepsWindowOpen();
    void resetThroughLinkKeepsLink();
    void fifoAtPathNeverWaits();
};

void SettingsTest::firstStartWithoutFile()
{
    // No settings file, so every control must hold its design value and no error box may appear.
    WindowsFixture w;
    QVERIFY(w.fake.messages.shown.isEmpty());
    QCOMPARE(ui(w.form1).Edit3_Message->text(), DefaultMessage);
    // The only visible change from the design: the file path's default.
    QCOMPARE(ui(w.form1).Edit3_OpenFile->text(), QStringLiteral("C:\\"));
    QVERIFY(ui(w.form1).CBox_Message->isChecked());
    QVERIFY(!ui(w.form1).CBox_OpenFile->isChecked());
    QVERIFY(!ui(w.form1).CBox_Save->isChecked());
    QVERIFY(ui(w.form1).CBox_Top->isChecked());
    QCOMPARE(ui(w.form1).Edit2_Long->text(), QStringLiteral("6"));
    // The shadows' positions follow the shadow distance. Time is at 11 plus Long on both axes,
    // date at 13 plus Long and 107 plus Long. With the default Long of 6 that gives (17,17) and
    // (19,113).
    QCOMPARE(at(ui(w.form1).Lab1_Time_Shade), QPoint(17, 17));
    QCOMPARE(at(ui(w.form1).Lab1_Date_Shade), QPoint(19, 113));
    QCOMPARE(ui(w.form1).Lab1_Time_Shade->font().colour, Colours::clGray);
    QCOMPARE(ui(w.form1).Lab1_TV2->font().colour, Colours::clMaroon);
    QCOMPARE(w.form1->colour(), Colours::clBtnFace);
    QCOMPARE(w.form1->fontColour(), Colours::clNavy);
    // The time-mode command ran twice: time mode, and no mode item checked.
    QCOMPARE(w.form1->width(), 376);
    QVERIFY(!ui(w.form1).N1_Time->isChecked());

    QVERIFY(w.show());
    w.form1->close();
    QCOMPARE(w.programEnds, 1);
    // "Сохранять при выходе" is unchecked by default, so the close writes no file.
    QVERIFY(!QFileInfo::exists(w.settingsPath()));
}

void SettingsTest::saveFromDefaultsWritesAllKeysInOrder()
{
    WindowsFixture w;
    QVERIFY(w.show());
    ui(w.form1).CBox_Save->setChecked(true);
    w.form1->close();
    QCOMPARE(w.programEnds, 1);
    // The ancestor's keys, then a line for each newer key of the table.
    const QByteArray saved = readAll(w.settingsPath());
    // Only the leading bytes are compared with DefaultLines; further keys may follow.
    QCOMPARE(saved.left(lines(DefaultLines).size()), lines(DefaultLines));
    // One header line, then exactly one line per key of the settings table.
    QCOMPARE(fileLines(w).size(), 1 + qsizetype(settingKeys().size()));
    QVERIFY(w.fake.messages.shown.isEmpty());
}

void SettingsTest::uncheckedSaveLeavesFileAlone()
{
    const QByteArray file = settingsFile({{"Long", "3"}, {"CBox_Save", "1"}});
    WindowsFixture w(QTime(14, 0), file);
    // The stored CBox_Save=1 checked the box at load; unchecking it before the close must keep the
    // file byte for byte.
    QVERIFY(ui(w.form1).CBox_Save->isChecked());
    QVERIFY(w.show());
    ui(w.form1).Edit2_Long->setText(QStringLiteral("5"));
    ui(w.form1).CBox_Save->setChecked(false);
    w.form1->close();
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(readAll(w.settingsPath()), file);
}

void SettingsTest::ancestorFileLoadsAndSavesUnchanged()
{
    // The ancestor file is in Windows-1251 with CRLF line ends. Reading its Cyrillic values right
    // shows the encoding was detected.
    WindowsFixture w(QTime(14, 0), ancestorFile());
    TForm1 &f = *w.form1;
    QVERIFY(w.fake.messages.shown.isEmpty());
    QCOMPARE(ui(f).Edit3_Message->text(), QStringLiteral("Пора на обед"));
    QCOMPARE(ui(f).Edit3_OpenFile->text(), QStringLiteral("D:\\Музыка\\гимн.mp3"));

    // The panel holds name, colour and style at 8 points and shows the name.
    FontSpec time = panelFont(ui(f).Pan2_FT);
    QCOMPARE(ui(f).Pan2_FT->caption(), QStringLiteral("Arial"));
    QCOMPARE(time.name, QStringLiteral("Arial"));
    // The panel keeps the stored name, colour and style but shows them at 8 points, whatever size
    // was stored.
    QCOMPARE(time.size, 8);
    QCOMPARE(time.colour, Colours::clBlue);
    QVERIFY(!time.bold && time.italic && time.underline && time.strikeOut);
    // The stack takes the panel's font at the stored size; each layer keeps its colour role.
    time.size = 40;
    QCOMPARE(ui(f).Lab1_Time_Number->font(), time);
    // The three volume layers take col_VT as their colour, and the shade takes col_Shade, over the
    // same face and size.
    for (PaintedLabel *layer : {ui(f).Lab1_TV1, ui(f).Lab1_TV2, ui(f).Lab1_TV3}) {
        FontSpec volume = time;
        volume.colour = Colours::clGreen;
        QCOMPARE(layer->font(), volume);
    }
    FontSpec shade = time;
    shade.colour = Colours::clTeal;
    QCOMPARE(ui(f).Lab1_Time_Shade->font(), shade);
    QCOMPARE(ui(f).Pan2_col_VT->colour(), std::optional(Colours::clGreen));

    // The date link stays on without a change, so the date keeps its own stored look.
    FontSpec date = panelFont(ui(f).Pan2_FD);
    QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("Courier New"));
    QCOMPARE(date.name, QStringLiteral("Courier New"));
    QCOMPARE(date.colour, Colours::clYellow);
    QVERIFY(date.bold && !date.italic && !date.underline && date.strikeOut);
    QCOMPARE(ui(f).Lab1_Date_Number->font().size, 30);
    QCOMPARE(ui(f).Lab1_Date_Number->font().colour, Colours::clYellow);
    QCOMPARE(ui(f).Lab1_DV3->font().colour, Colours::clPurple);
    QCOMPARE(ui(f).Lab1_Date_Shade->font().colour, Colours::clTeal);
    QCOMPARE(ui(f).Lab1_Date_Shade->font().name, QStringLiteral("Courier New"));

    // col_Fon was stored as a $-hex value with no colour name, and it is applied as is.
    QCOMPARE(f.colour(), TColor(0x00C08040));
    QCOMPARE(f.fontColour(), Colours::clGreen);
    QVERIFY(ui(f).CBox_V->isChecked());
    // CBox_V=1 hides the volume layers.
    QVERIFY(!ui(f).Lab1_TV1->isVisible());
    // Volume off: the shadows stand on the number labels.
    QCOMPARE(at(ui(f).Lab1_Time_Shade), QPoint(12, 12));
    QCOMPARE(at(ui(f).Lab1_Date_Shade), QPoint(14, 108));
    QVERIFY(ui(f).CBox_Save->isChecked());
    // The load does not read CBox_Top, so the box still holds its design value here.
    QVERIFY(ui(f).CBox_Top->isChecked());

    // The show-time read takes the stored "stay on top" off, and the save writes it back:
    // every byte as it was, and a line for each newer key at the end of the section.
    QVERIFY(w.show());
    // The show-time read found CBox_Top=0 and unchecked the box.
    QVERIFY(!ui(f).CBox_Top->isChecked());
    f.close();
    QCOMPARE(w.programEnds, 1);
    const QByteArray saved = readAll(w.settingsPath());
    // The saved file starts with every ancestor byte, encoding and CRLFs included.
    QCOMPARE(saved.left(ancestorFile().size()), ancestorFile());
    // The tail holds only newer keys, one per CRLF line. The trailing CRLF leaves an empty last
    // entry, which takeLast checks and removes.
    QStringList added = QString::fromUtf8(saved.mid(ancestorFile().size())).split(QStringLiteral("\r\n"));
    QCOMPARE(added.takeLast(), QString());
    // Every table key not among ProgramKeys got exactly one appended line.
    QCOMPARE(qsizetype(settingKeys().size()), ProgramKeys.size() + added.size());
    for (qsizetype i = 0; i < added.size(); ++i)
        QVERIFY(added[i].startsWith(settingKeys()[ProgramKeys.size() + i].name + QLatin1Char('=')));
}

void SettingsTest::colourSpellings_data()
{
    QTest::addColumn<QString>("text");
    // Names in any letter case, decimal, $-hex, 0x-hex and a leading space must all read as the
    // same colour.
    for (const char *text : {"clred", "CLRED", "255", "$000000FF", "0xFF", " 255"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void SettingsTest::colourSpellings()
{
    QFETCH(QString, text);
    WindowsFixture w(QTime(14, 0), settingsFile({{"col_Shade", text}, {"CBox_Save", "1"}}));
    QVERIFY(w.fake.messages.shown.isEmpty());
    QCOMPARE(ui(w.form1).Pan2_col_Shade->colour(), std::optional(Colours::clRed));
    QCOMPARE(ui(w.form1).Lab1_Time_Shade->font().colour, Colours::clRed);
    QCOMPARE(ui(w.form1).Lab1_Date_Shade->font().colour, Colours::clRed);
    w.form1->saveSettings();
    // A save always writes the colour's name, whatever spelling was read.
    QCOMPARE(fileValue(w, QStringLiteral("col_Shade")), QStringLiteral("clRed"));
}

void SettingsTest::unnamedColour()
{
    // 12648576 decimal is C10080 hex. Neither stored value matches a named colour, so both are
    // saved as $-hex with eight upper-case digits.
    WindowsFixture w(QTime(14, 0), settingsFile({{"col_Fon", "$00c08040"}, {"col_Label", "12648576"}}));
    // "Windows" stays checked, yet the window takes the stored background.
    QVERIFY(ui(w.form1).CBox_Fon->isChecked());
    QCOMPARE(w.form1->colour(), TColor(0x00C08040));
    QCOMPARE(w.form1->fontColour(), TColor(0x00C10080));
    w.form1->saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("col_Fon")), QStringLiteral("$00C08040"));
    QCOMPARE(fileValue(w, QStringLiteral("col_Label")), QStringLiteral("$00C10080"));
}

void SettingsTest::badColourKeepsItsDefault_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // The error text quotes the key and the raw value, the empty one included.
    QTest::newRow("word") << "bogus" << "FontTime_col: 'bogus' is not a valid integer value.";
    QTest::newRow("empty") << "" << "FontTime_col: '' is not a valid integer value.";
}

void SettingsTest::badColourKeepsItsDefault()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    // The bad key sits among valid ones before and after it, to show the load neither stops at it
    // nor skips what comes after.
    WindowsFixture w(QTime(14, 0), settingsFile({{"Message", "Early"},
                                                 {"FontTime_name", "Arial"},
                                                 {"FontTime_col", text},
                                                 {"FontTime_size", "30"},
                                                 {"col_Shade", "clBlue"},
                                                 {"Long", "3"},
                                                 {"CBox_V", "1"},
                                                 {"CBox_Save", "1"}}));
    TForm1 &f = *w.form1;
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")), QStringList{error});
    // The box is owned by the form, so it appears over the main window.
    QCOMPARE(w.fake.messages.shown.first().owner, w.form1.get());
    QCOMPARE(ui(f).Edit3_Message->text(), QStringLiteral("Early"));
    QCOMPARE(ui(f).Pan2_FT->caption(), QStringLiteral("Arial"));
    // The bad key has its default; every later key is read.
    QCOMPARE(panelFont(ui(f).Pan2_FT).colour, Colours::clRed);
    QCOMPARE(ui(f).Lab1_Time_Number->font().colour, Colours::clRed);
    QCOMPARE(ui(f).Lab1_Time_Number->font().name, QStringLiteral("Arial"));
    QCOMPARE(ui(f).Lab1_Time_Number->font().size, 30);
    QCOMPARE(ui(f).Pan2_col_Shade->colour(), std::optional(Colours::clBlue));
    QCOMPARE(ui(f).Edit2_Long->text(), QStringLiteral("3"));
    QVERIFY(ui(f).CBox_V->isChecked());
    QVERIFY(ui(f).CBox_Save->isChecked());
    // The load ran to its end, the closing time-mode command included.
    QVERIFY(!ui(f).N1_Time->isChecked());
    QVERIFY(w.show());
    QVERIFY(f.isVisible());

    // A save keeps what the user stored and repairs the bad key.
    f.saveSettings();
    // The save writes the default clRed over the bad text. The other stored values are written
    // back unchanged.
    QCOMPARE(fileValue(w, QStringLiteral("FontTime_col")), QStringLiteral("clRed"));
    QCOMPARE(fileValue(w, QStringLiteral("col_Shade")), QStringLiteral("clBlue"));
    QCOMPARE(fileValue(w, QStringLiteral("Long")), QStringLiteral("3"));
    QCOMPARE(fileValue(w, QStringLiteral("CBox_Save")), QStringLiteral("1"));
}

void SettingsTest::everyBadColourNamedInOneBox()
{
    WindowsFixture w(QTime(14, 0), settingsFile({{"col_VT", "nope"},
                                                 {"col_Fon", "zz"},
                                                 {"col_Label", "clLime"}}));
    TForm1 &f = *w.form1;
    // Both bad keys are reported in a single box, in file order and joined by a newline.
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("col_VT: 'nope' is not a valid integer value.\n"
                                        "col_Fon: 'zz' is not a valid integer value.")});
    QCOMPARE(ui(f).Pan2_col_VT->colour(), std::optional(Colours::clMaroon));
    QCOMPARE(ui(f).Pan2_col_Fon->colour(), std::optional(Colours::clBtnFace));
    // A valid colour in the same file is still applied.
    QCOMPARE(ui(f).Pan2_col_Label->colour(), std::optional(Colours::clLime));
}

void SettingsTest::shadowDistance_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QPoint>("timeShade");
    QTest::addColumn<QPoint>("dateShade");
    // Long is capped at 9: both 10 and 15 read as 9. Values below 0 are kept, a non-number reads
    // as the default 6, and $-hex is accepted. The save writes the value shown in the box, not the
    // one stored.
    QTest::newRow("15 becomes 9") << "15" << "9" << QPoint(20, 20) << QPoint(22, 116);
    QTest::newRow("9 stays") << "9" << "9" << QPoint(20, 20) << QPoint(22, 116);
    QTest::newRow("10 becomes 9") << "10" << "9" << QPoint(20, 20) << QPoint(22, 116);
    QTest::newRow("-1 stays") << "-1" << "-1" << QPoint(10, 10) << QPoint(12, 106);
    QTest::newRow("-3 stays") << "-3" << "-3" << QPoint(8, 8) << QPoint(10, 104);
    QTest::newRow("word gives 6") << "far" << "6" << QPoint(17, 17) << QPoint(19, 113);
    QTest::newRow("hex") << "$2" << "2" << QPoint(13, 13) << QPoint(15, 109);
    QTest::newRow("0") << "0" << "0" << QPoint(11, 11) << QPoint(13, 107);
}

void SettingsTest::shadowDistance()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QPoint, timeShade);
    QFETCH(QPoint, dateShade);
    WindowsFixture w(QTime(14, 0), settingsFile({{"Long", stored}}));
    QCOMPARE(ui(w.form1).Edit2_Long->text(), shown);
    QCOMPARE(at(ui(w.form1).Lab1_Time_Shade), timeShade);
    QCOMPARE(at(ui(w.form1).Lab1_Date_Shade), dateShade);
    w.form1->saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("Long")), shown);
}

void SettingsTest::volumeSwitch_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("volumeOff");
    // Any nonzero integer checks the box, 0x-hex included. Zero and non-numbers leave it
    // unchecked.
    QTest::newRow("2") << "2" << true;
    QTest::newRow("0x1") << "0x1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("word") << "yes" << false;
}

void SettingsTest::volumeSwitch()
{
    QFETCH(QString, stored);
    QFETCH(bool, volumeOff);
    WindowsFixture w(QTime(14, 0), settingsFile({{"CBox_V", stored}}));
    TForm1 &f = *w.form1;
    QCOMPARE(ui(f).CBox_V->isChecked(), volumeOff);
    for (PaintedLabel *layer : {ui(f).Lab1_TV1, ui(f).Lab1_TV2, ui(f).Lab1_TV3, ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3})
        QCOMPARE(layer->isVisible(), !volumeOff);
    QCOMPARE(at(ui(f).Lab1_Time_Shade), volumeOff ? QPoint(14, 14) : QPoint(17, 17));
    QCOMPARE(at(ui(f).Lab1_Date_Shade), volumeOff ? QPoint(16, 110) : QPoint(19, 113));
    f.saveSettings();
    // The save normalises the stored value to 1 or 0.
    QCOMPARE(fileValue(w, QStringLiteral("CBox_V")), volumeOff ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsTest::fontLimits()
{
    const QString longName = QStringLiteral("A Very Long Font Family Name That Goes On");
    // The name is 41 characters long. It is cut to its first 31.
    QCOMPARE(longName.size(), 41);
    WindowsFixture w(QTime(14, 0), settingsFile({{"FontTime_name", longName},
                                                 {"FontTime_size", "200"},
                                                 {"FontDate_name", ""},
                                                 {"FontDate_size", "-5"}}));
    TForm1 &f = *w.form1;
    const QString cut = longName.left(31);
    QCOMPARE(ui(f).Pan2_FT->caption(), cut);
    QCOMPARE(panelFont(ui(f).Pan2_FT).name, cut);
    // The panel stays at 8 points while the labels take the stored 200.
    QCOMPARE(panelFont(ui(f).Pan2_FT).size, 8);
    for (PaintedLabel *label : {ui(f).Lab1_Time_Number, ui(f).Lab1_TV1, ui(f).Lab1_TV2, ui(f).Lab1_TV3, ui(f).Lab1_Time_Shade}) {
        QCOMPARE(label->font().name, cut);
        QCOMPARE(label->font().size, 200);
    }
    // An empty name keeps the name the font had; a size no font is drawn in keeps the default.
    QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("Times New Roman"));
    QCOMPARE(ui(f).Lab1_Date_Number->font().size, 50);
    // Only the out-of-range size raises a box. The empty name is passed over silently.
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("FontDate_size: -5 is not a font size from 1 to 512 points.")});

    f.saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("FontTime_name")), cut);
    QCOMPARE(fileValue(w, QStringLiteral("FontTime_size")), QStringLiteral("200"));
    QCOMPARE(fileValue(w, QStringLiteral("FontDate_name")), QStringLiteral("Times New Roman"));
    // The save writes the kept defaults for the two date keys, not the rejected stored values.
    QCOMPARE(fileValue(w, QStringLiteral("FontDate_size")), QStringLiteral("50"));
}

void SettingsTest::systemBackground_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("systemBackground");
    QTest::newRow("Windows on") << "1" << true;
    QTest::newRow("Windows off") << "0" << false;
}

void SettingsTest::systemBackground()
{
    QFETCH(QString, stored);
    QFETCH(bool, systemBackground);
    WindowsFixture w(QTime(14, 0), settingsFile({{"col_Fon", "clYellow"}, {"CBox_Fon", stored}}));
    TForm1 &f = *w.form1;
    QVERIFY(w.fake.messages.shown.isEmpty());
    // CBox_Fon only decides whether the colour panel can be used. The stored colour is applied
    // either way.
    QCOMPARE(ui(f).CBox_Fon->isChecked(), systemBackground);
    // Either way the window shows the stored colour.
    QCOMPARE(f.colour(), Colours::clYellow);
    QCOMPARE(ui(f).Pan2_col_Fon->colour(), std::optional(Colours::clYellow));
    QCOMPARE(ui(f).Pan2_col_Fon->isEnabled(), !systemBackground);
    // A checked box disables the colour panel and marks it with "X"; an unchecked box leaves it
    // usable with no caption.
    QCOMPARE(ui(f).Pan2_col_Fon->caption(), systemBackground ? QStringLiteral("X") : QString());
    // Turning "Windows" off brings the page "Другие" to the front during the load.
    QCOMPARE(ui(f).PageControl1->currentWidget(), systemBackground ? ui(f).TSheet_Alarm : ui(f).TSheet_Other);
    // The page switch does not leave clock mode: the width stays 376.
    QCOMPARE(f.width(), 376);
    f.saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("col_Fon")), QStringLiteral("clYellow"));
    QCOMPARE(fileValue(w, QStringLiteral("CBox_Fon")), stored);
}

void SettingsTest::dateLinkOff()
{
    WindowsFixture w(QTime(14, 0), settingsFile({{"FontTime_name", "Arial"},
                                                 {"FontDate_name", "Courier New"},
                                                 {"FontDate_size", "30"},
                                                 {"col_VD", "clPurple"},
                                                 {"CBox_Font", "0"}}));
    TForm1 &f = *w.form1;
    QVERIFY(!ui(f).CBox_Font->isChecked());
    // The date's controls become usable, and the date keeps its own stored look.
    QVERIFY(ui(f).Pan2_FD->isEnabled());
    QVERIFY(ui(f).Pan2_col_VD->isEnabled());
    // With the link off the date's colour panel is usable and carries no "X" mark.
    QCOMPARE(ui(f).Pan2_col_VD->caption(), QString());
    QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("Courier New"));
    QCOMPARE(ui(f).Lab1_Date_Number->font().name, QStringLiteral("Courier New"));
    QCOMPARE(ui(f).Lab1_Date_Number->font().size, 30);
    QCOMPARE(ui(f).Lab1_DV1->font().colour, Colours::clPurple);
    // The time keeps its own font, separate from the date's.
    QCOMPARE(ui(f).Lab1_Time_Number->font().name, QStringLiteral("Arial"));
    f.saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("CBox_Font")), QStringLiteral("0"));
    QCOMPARE(fileValue(w, QStringLiteral("FontDate_name")), QStringLiteral("Courier New"));
}

void SettingsTest::otherLetterCase()
{
    // The section, keys and value are in other letter cases, and the value has spaces on both
    // sides.
    const QByteArray file = lines({QStringLiteral("[OPTION]"), QStringLiteral("long=3"),
                                   QStringLiteral("MESSAGE=  Подъём  "), QStringLiteral("cbox_save=1")});
    WindowsFixture w(QTime(14, 0), file);
    QCOMPARE(ui(w.form1).Edit2_Long->text(), QStringLiteral("3"));
    // Keys are matched without regard to case, and values are trimmed.
    QCOMPARE(ui(w.form1).Edit3_Message->text(), QStringLiteral("Подъём"));
    QVERIFY(ui(w.form1).CBox_Save->isChecked());

    w.form1->saveSettings();
    const QStringList saved = fileLines(w);
    // The keys are found and replaced where they stand; the rest join the same section.
    QCOMPARE(saved.mid(0, 4), (QStringList{QStringLiteral("[OPTION]"), QStringLiteral("long=3"),
                                           QStringLiteral("MESSAGE=Подъём"), QStringLiteral("cbox_save=1")}));
    // The missing keys were appended under the same [OPTION] header, so the count stays one header
    // plus one line per key.
    QCOMPARE(saved.size(), 1 + qsizetype(settingKeys().size()));
    // A second [Option] section was not added.
    QVERIFY(!saved.contains(QStringLiteral("[Option]")));
    QVERIFY(saved.contains(QStringLiteral("FontTime_name=Times New Roman")));
}

void SettingsTest::longMessageIsCut()
{
    const QString message = QString(3001, QChar(u'ж'));
    WindowsFixture w(QTime(14, 0), settingsFile({{"Message", message}, {"CBox_Save", "1"}}));
    // The box holds 2047 of the 3001 characters.
    QCOMPARE(ui(w.form1).Edit3_Message->text(), message.left(2047));

    // The close saves, and the message nobody changed stays whole in the file.
    QVERIFY(w.show());
    ui(w.form1).Edit2_Long->setText(QStringLiteral("4"));
    w.form1->close();
    QCOMPARE(w.programEnds, 1);
    // The message was not changed, so the save writes back the full stored 3001 characters rather
    // than the cut box text.
    QCOMPARE(fileValue(w, QStringLiteral("Message")), message);
    QCOMPARE(fileValue(w, QStringLiteral("Long")), QStringLiteral("4"));
    // Changed, it is written as it now is.
    ui(w.form1).Edit3_Message->setText(message.left(2046));
    w.form1->saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("Message")), message.left(2046));
}

void SettingsTest::outOfRangeFontSize_data()
{
    QTest::addColumn<QString>("stored");
    // The row's size is the expected result, with 0 meaning "default plus an error box naming the
    // value".
    QTest::addColumn<int>("size"); // 0: the default, and the box names the value
    // Zero, negative values and anything above 512 are rejected, including the extremes of a
    // 32-bit integer. The limits 1 and 512 themselves are accepted.
    for (const char *bad : {"0", "-50", "513", "65535", "2147483647", "-2147483648"})
        QTest::newRow(bad) << QString::fromLatin1(bad) << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("512") << "512" << 512;
    // Not a number at all: the default, silently.
    QTest::newRow("word") << "big" << 50;
}

void SettingsTest::outOfRangeFontSize()
{
    QFETCH(QString, stored);
    QFETCH(int, size);
    WindowsFixture w(QTime(14, 0), settingsFile({{"FontTime_name", "Arial"},
                                                 {"FontTime_size", stored},
                                                 {"FontTime_col", "clBlue"},
                                                 {"FontDate_size", "30"},
                                                 {"Long", "3"},
                                                 {"CBox_Save", "1"}}));
    TForm1 &f = *w.form1;
    // The rejected rows expect the default of 50.
    const int shown = size ? size : 50;
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             size ? QStringList{}
                  : QStringList{QStringLiteral("FontTime_size: %1 is not a font size from 1 to 512 points.")
                                    .arg(stored)});
    for (PaintedLabel *label : {ui(f).Lab1_Time_Number, ui(f).Lab1_TV1, ui(f).Lab1_Time_Shade})
        QCOMPARE(label->font().size, shown);
    // The other keys are read as stored.
    QCOMPARE(ui(f).Lab1_Time_Number->font().name, QStringLiteral("Arial"));
    QCOMPARE(ui(f).Lab1_Time_Number->font().colour, Colours::clBlue);
    QCOMPARE(ui(f).Lab1_Date_Number->font().size, 30);
    QCOMPARE(ui(f).Edit2_Long->text(), QStringLiteral("3"));
    QVERIFY(ui(f).CBox_Save->isChecked());
    f.saveSettings();
    // The save writes the size in use, not the rejected stored text.
    QCOMPARE(fileValue(w, QStringLiteral("FontTime_size")), QString::number(shown));
}

void SettingsTest::longMessageIsNotCutWithinACharacter()
{
    // The limit falls between the two UTF-16 units of the emoji: the box leaves it out whole,
    // and a save with nothing changed keeps the stored value as it was.
    const QString message = QString(2046, QLatin1Char('a')) + QStringLiteral("\U0001F600");
    WindowsFixture w(QTime(14, 0), settingsFile({{"Message", message}}));
    // The limit would cut between the emoji's two units, so the box stops before it at 2046.
    QCOMPARE(ui(w.form1).Edit3_Message->text(), message.left(2046));
    w.form1->saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("Message")), message);
    // The file must not contain a UTF-8 replacement character, which would show a half-character
    // was encoded.
    QVERIFY(!readAll(w.settingsPath()).contains("\xEF\xBF\xBD"));
}

void SettingsTest::showTimeRead_data()
{
    QTest::addColumn<QString>("stored"); // null: no key
    QTest::addColumn<bool>("onTop");
    // A null stored value means no CBox_Top key is written at all.
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    // Only a value that reads as zero unchecks the box. A missing key and a non-number leave it
    // checked.
    QTest::newRow("word") << "off" << true;
}

void SettingsTest::showTimeRead()
{
    QFETCH(QString, stored);
    QFETCH(bool, onTop);
    WindowsFixture w(QTime(14, 0), settingsFile(stored.isNull() ? Keys{} : Keys{{"CBox_Top", stored}}));
    // The load leaves the box alone; the showing reads it.
    QVERIFY(ui(w.form1).CBox_Top->isChecked());
    QVERIFY(w.show());
    QCOMPARE(ui(w.form1).CBox_Top->isChecked(), onTop);
    QCOMPARE(WindowOrder::isTopMost(w.form1.get()), onTop);
}

void SettingsTest::showTimeReadNeverChecks()
{
    // The file says 1, but the box was unchecked by hand before the show.
    WindowsFixture w(QTime(14, 0), settingsFile({{"CBox_Top", "1"}}));
    ui(w.form1).CBox_Top->setChecked(false);
    QVERIFY(w.show());
    // The show-time read can only uncheck the box; it never checks it.
    QVERIFY(!ui(w.form1).CBox_Top->isChecked());
}

void SettingsTest::reset()
{
    WindowsFixture w(QTime(14, 0), settingsFile({{"Message", "Hi"},
                                                 {"OpenFile", "/tmp"},
                                                 {"col_Shade", "clBlue"},
                                                 {"col_Label", "clGreen"},
                                                 {"Long", "3"},
                                                 {"CBox_V", "1"},
                                                 {"CBox_Top", "0"},
                                                 {"CBox_Save", "1"}}));
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    QVERIFY(!ui(f).CBox_Top->isChecked());
    ui(f).CBox_OpenFile->setChecked(true);
    ui(f).CBox_Message->setChecked(false);
    // An armed alarm, as the alarm page leaves it.
    ui(f).Pan3_Alarm->setCaption(QStringLiteral("Отключить"));
    ui(f).Timer2->start();
    ui(f).Timer3->start();

    // Enter options mode and bring the "Другие" page to the front, so the reset button is shown.
    ui(f).Pan1_OptionClick();
    ui(f).PageControl1->setCurrentWidget(ui(f).TSheet_Other);
    // The click is sent only once the window is exposed, so the button can receive it.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(ui(f).Pan2_Reset, Qt::LeftButton);

    QVERIFY(w.fake.messages.shown.isEmpty());
    // The reset deleted the settings file and did not write a new one.
    QVERIFY(!QFileInfo::exists(w.settingsPath()));
    QCOMPARE(ui(f).Edit3_Message->text(), DefaultMessage);
    QCOMPARE(ui(f).Edit3_OpenFile->text(), QStringLiteral("C:\\"));
    QVERIFY(ui(f).CBox_Message->isChecked());
    QVERIFY(!ui(f).CBox_OpenFile->isChecked());
    QCOMPARE(ui(f).Pan2_col_Shade->colour(), std::optional(Colours::clGray));
    QCOMPARE(ui(f).Lab1_Time_Shade->font().colour, Colours::clGray);
    QCOMPARE(f.fontColour(), Colours::clNavy);
    QCOMPARE(ui(f).Edit2_Long->text(), QStringLiteral("6"));
    QVERIFY(!ui(f).CBox_V->isChecked());
    QVERIFY(ui(f).Lab1_TV1->isVisible());
    QCOMPARE(at(ui(f).Lab1_Time_Shade), QPoint(17, 17));
    QVERIFY(!ui(f).CBox_Save->isChecked());
    // Stay on top and the alarm are not the reset's.
    QVERIFY(!ui(f).CBox_Top->isChecked());
    QCOMPARE(ui(f).Pan3_Alarm->caption(), QStringLiteral("Отключить"));
    QVERIFY(ui(f).Timer2->isActive());
    QVERIFY(ui(f).Timer3->isActive());
    // Options mode, with the page "Другие" in front.
    QCOMPARE(f.width(), 580);
    QCOMPARE(f.height(), 193);
    QCOMPARE(ui(f).PageControl1->currentWidget(), ui(f).TSheet_Other);
    // The armed state is undone by hand so the close below takes the unarmed path.
    ui(f).Timer2->stop();
    ui(f).Timer3->stop();
    ui(f).Pan3_Alarm->setCaption(QStringLiteral("Запуск"));

    // The reset writes nothing; closing with the box unchecked leaves no file.
    f.close();
    QVERIFY(!QFileInfo::exists(w.settingsPath()));
}

void SettingsTest::resetThatCannotDeleteSaysSo_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
}

// The file stays: the error box says so, and the reset goes on, its load reading the file.
void SettingsTest::resetThatCannotDeleteSaysSo()
{
    QFETCH(bool, readOnlyFolder);
    const QByteArray file = settingsFile({{"Long", "3"}, {"CBox_V", "1"}, {"CBox_Save", "1"}});
    WindowsFixture w(QTime(14, 0), file);
    TForm1 &f = *w.form1;
    const QByteArray path = QFile::encodeName(readOnlyFolder ? w.folder.path() : w.settingsPath());
    // Either the file alone (0444) or its whole folder (0555) is made read-only. The scope guard
    // restores the write bit whatever way the test leaves.
    QCOMPARE(::chmod(path.constData(), readOnlyFolder ? 0555 : 0444), 0);
    auto writable = qScopeGuard([&] { ::chmod(path.constData(), readOnlyFolder ? 0755 : 0644); });
    // A process that can still write to the read-only folder could delete the file, so that row
    // cannot be tested.
    if (readOnlyFolder && ::access(path.constData(), W_OK) == 0)
        QSKIP("This user writes into read-only folders (root)");
    QVERIFY(w.show());
    // This edit is not saved. The reset's load replaces it with the file's Long=3.
    ui(f).Edit2_Long->setText(QStringLiteral("5"));
    ui(f).Pan1_OptionClick();
    ui(f).PageControl1->setCurrentWidget(ui(f).TSheet_Other);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(ui(f).Pan2_Reset, Qt::LeftButton);

    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to delete .\\Tavrix2_0.ini.")});
    QCOMPARE(readAll(w.settingsPath()), file);
    QCOMPARE(ui(f).Edit2_Long->text(), QStringLiteral("3"));
    QVERIFY(ui(f).CBox_V->isChecked());
    QVERIFY(ui(f).CBox_Save->isChecked());
    // The failed delete still leaves the window in options mode, with "Другие" in front.
    QCOMPARE(f.width(), 580);
    QCOMPARE(ui(f).PageControl1->currentWidget(), ui(f).TSheet_Other);
}

// The settings value follows each control as it changes, the look chosen in a dialog
// included, without a save reading the controls.
void SettingsTest::settingsValueFollowsEachControl()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    // A const reference, so each check below sees the live value as the controls change.
    const ClockSettings &value = f.settingsValue();
    QCOMPARE(value, ClockSettings{});

    ui(f).Pan1_OptionClick();
    ui(f).Edit3_Message->setFocus();
    ui(f).Edit3_Message->selectAll();
    // Typing with everything selected replaces the message.
    QTest::keyClicks(ui(f).Edit3_Message, QStringLiteral("Wake up"));
    QCOMPARE(value.message, QStringLiteral("Wake up"));
    QTest::mouseClick(ui(f).settingControl<QCheckBox>(QStringLiteral("CBox_Save")), Qt::LeftButton);
    QVERIFY(value.saveOnExit);
    ui(f).Edit2_Long->setText(QStringLiteral("2"));
    QCOMPARE(value.shadowDistance, 2);

    // Bring the options page to the front so the font panel can be clicked.
    ui(f).PageControl1->setCurrentWidget(ui(f).TSheet_Option);
    const FontSpec chosen{QStringLiteral("DejaVu Sans"), 44, Colours::clGreen, false, true};
    // The fake font dialog returns queued choices, so the choice is queued before the click that
    // opens the dialog.
    w.fake.dialogs.fonts.push_back(chosen);
    QTest::mouseClick(ui(f).Pan2_FT, Qt::LeftButton);
    QCOMPARE(value.time.font(), chosen);
    // The linked date took the time's look.
    QCOMPARE(value.date.font(), chosen);
    ui(f).PageControl1->setCurrentWidget(ui(f).TSheet_Other);
    w.fake.dialogs.colours.push_back(Colours::clTeal);
    QTest::mouseClick(ui(f).Pan2_col_Label, Qt::LeftButton);
    QCOMPARE(value.captionColour, Colours::clTeal);

    // Every key of the table is the control's: what a save would read from the controls now.
    f.saveSettings();
    QCOMPARE(fileValue(w, QStringLiteral("Message")), QStringLiteral("Wake up"));
    QCOMPARE(fileValue(w, QStringLiteral("FontTime_size")), QStringLiteral("44"));
    QCOMPARE(fileValue(w, QStringLiteral("col_Label")), QStringLiteral("clTeal"));
    // The save still writes one line per key, with no key dropped or doubled.
    QCOMPARE(fileLines(w).size(), 1 + qsizetype(settingKeys().size()));
}

void SettingsTest::readOnlyFileKeepsWindowOpen()
{
    const QByteArray file = settingsFile({{"Long", "3"}, {"CBox_Save", "1"}});
    WindowsFixture w(QTime(14, 0), file);
    const QByteArray name = QFile::encodeName(w.settingsPath());
    QCOMPARE(::chmod(name.constData(), 0444), 0);
    QVERIFY(w.show());
    ui(w.form1).Edit2_Long->setText(QStringLiteral("5"));

    // The save cannot write the read-only file. An error box appears and the window stays open,
    // and the program does not end.
    w.form1->close();
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to write to .\\Tavrix2_0.ini.")});
    QVERIFY(w.form1->isVisible());
    QCOMPARE(w.programEnds, 0);
    QCOMPARE(readAll(w.settingsPath()), file);

    // Every close fails alike until the box is unchecked.
    w.form1->close();
    // Each close tries to save again and shows a second box.
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")).size(), 2);
    ui(w.form1).CBox_Save->setChecked(false);
    w.form1->close();
    // With saving turned off, the close ends the program and leaves the file as it was.
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(readAll(w.settingsPath()), file);
    ::chmod(name.constData(), 0644);
}

// A dotfile manager keeps the settings file as a link into its own folder: the reset removes
// the file there, and the next save writes through the link again.
void SettingsTest::resetThroughLinkKeepsLink()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(QDir(w.folder.path()).mkdir(QStringLiteral("dotfiles")));
    const QString target = w.folder.filePath(QStringLiteral("dotfiles/Tavrix2_0.ini"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settingsFile({{"Long", "3"}, {"CBox_Save", "1"}}));
    }
    // The link's relative target is resolved from the link's own folder, so it reaches the
    // dotfiles copy.
    QCOMPARE(::symlink("dotfiles/Tavrix2_0.ini", QFile::encodeName(w.settingsPath()).constData()), 0);
    QVERIFY(w.show());
    // Activating the window runs the read that takes Long=3 from the linked file.
    ui(f).FormActivate();
    QCOMPARE(ui(f).Edit2_Long->text(), QStringLiteral("3"));

    ui(f).Pan2_ResetClick();
    // The reset deleted the target file and kept the link itself.
    QVERIFY(QFileInfo(w.settingsPath()).isSymLink());
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(ui(f).Edit2_Long->text(), QStringLiteral("6"));
    QVERIFY(!ui(f).CBox_Save->isChecked());

    ui(f).CBox_Save->setChecked(true);
    ui(f).Edit2_Long->setText(QStringLiteral("4"));
    f.close();
    QCOMPARE(w.programEnds, 1);
    QVERIFY(QFileInfo(w.settingsPath()).isSymLink());
    // The save wrote through the link to the recreated target rather than replacing the link with
    // a regular file.
    QCOMPARE(QFileInfo(w.settingsPath()).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(fileValue(w, QStringLiteral("Long")), QStringLiteral("4"));
    QCOMPARE(fileValue(w, QStringLiteral("CBox_Save")), QStringLiteral("1"));
    // The folder holds only the dotfiles folder and the link, with no temporary or backup file
    // left beside them.
    QCOMPARE(QDir(w.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("dotfiles"), QStringLiteral("Tavrix2_0.ini")}));
}

// A FIFO at the settings path: the load, the show-time read and the reset take the defaults
// at once, and a save fails as for any path it cannot write. Should an open wait all the
// same, a writer that opens the FIFO after a while lets it go, and the test fails.
void SettingsTest::fifoAtPathNeverWaits()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    const QByteArray fifo = QFile::encodeName(w.settingsPath());
    // The FIFO is created at the settings path before the window loads.
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    std::atomic<bool> done{false}, released{false};
    // The thread waits up to 300 times 50 ms, about 15 seconds, for the test to finish. After that
    // it keeps trying a non-blocking open of the FIFO for writing. Such an open succeeds only
    // while a reader has the FIFO open, so success means the program was stuck opening it. Closing
    // the write end at once then lets that reader go.
    std::thread guard([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // Stops and joins the thread however the test leaves, so a failing check never leaves it
    // running.
    auto stop = qScopeGuard([&] {
        done = true;
        guard.join();
    });

    QVERIFY(w.show());
    ui(f).Edit2_Long->setText(QStringLiteral("4"));
    // The reset takes the defaults at once rather than waiting on the FIFO, and shows no error.
    ui(f).Pan2_ResetClick();
    QCOMPARE(ui(f).Edit2_Long->text(), QStringLiteral("6"));
    QVERIFY(w.fake.messages.texts(QStringLiteral("error")).isEmpty());
    ui(f).CBox_Save->setChecked(true);
    f.close();
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to write to .\\Tavrix2_0.ini.")});
    QVERIFY(f.isVisible());
    QCOMPARE(w.programEnds, 0);
    // The thread never had to release a blocked reader.
    QVERIFY(!released);
    struct stat info {};
    QCOMPARE(::lstat(fifo.constData(), &info), 0);
    // The path is still the FIFO; the failed save did not replace it with a regular file.
    QVERIFY(S_ISFIFO(info.st_mode));
    ui(f).CBox_Save->setChecked(false);
    f.close();
    QCOMPARE(w.programEnds, 1);
}

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
