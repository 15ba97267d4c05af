// SPDX-License-Identifier: GPL-3.0-or-later
// The colour text: the 42 names both ways, "$" and eight hex digits otherwise, and the reading
// of numbers and of texts that are neither.
#include "platform/base/app_error.h"
#include "platform/base/colour_text.h"

#include <QTest>

using namespace ColourText;

// Every slot is a data-driven case checking the two-way conversion between colour values and
// colour texts.
class ColourTextTest : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void unnamedColours_data();
    void unnamedColours();
    void readText_data();
    void readText();
    void notAColour_data();
    void notAColour();
};

void ColourTextTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("value");
    using namespace Colours;
    // 16 plain colours, 25 system colours from 0x80000000 to 0x80000018, and clNone at 0x1FFFFFFF.
    const std::pair<const char *, TColor> table[] = {
        {"clBlack", 0x00000000},
        {"clMaroon", 0x00000080},
        {"clGreen", 0x00008000},
        {"clOlive", 0x00008080},
        {"clNavy", 0x00800000},
        {"clPurple", 0x00800080},
        {"clTeal", 0x00808000},
        {"clGray", 0x00808080},
        {"clSilver", 0x00C0C0C0},
        {"clRed", 0x000000FF},
        {"clLime", 0x0000FF00},
        {"clYellow", 0x0000FFFF},
        {"clBlue", 0x00FF0000},
        {"clFuchsia", 0x00FF00FF},
        {"clAqua", 0x00FFFF00},
        {"clWhite", 0x00FFFFFF},
        {"clScrollBar", 0x80000000},
        {"clBackground", 0x80000001},
        {"clActiveCaption", 0x80000002},
        {"clInactiveCaption", 0x80000003},
        {"clMenu", 0x80000004},
        {"clWindow", 0x80000005},
        {"clWindowFrame", 0x80000006},
        {"clMenuText", 0x80000007},
        {"clWindowText", 0x80000008},
        {"clCaptionText", 0x80000009},
        {"clActiveBorder", 0x8000000A},
        {"clInactiveBorder", 0x8000000B},
        {"clAppWorkSpace", 0x8000000C},
        {"clHighlight", 0x8000000D},
        {"clHighlightText", 0x8000000E},
        {"clBtnFace", 0x8000000F},
        {"clBtnShadow", 0x80000010},
        {"clGrayText", 0x80000011},
        {"clBtnText", 0x80000012},
        {"clInactiveCaptionText", 0x80000013},
        {"clBtnHighlight", 0x80000014},
        {"cl3DDkShadow", 0x80000015},
        {"cl3DLight", 0x80000016},
        {"clInfoText", 0x80000017},
        {"clInfoBk", 0x80000018},
        {"clNone", 0x1FFFFFFF},
    };
    // Stops the build if an entry is added to the table or dropped from it.
    static_assert(std::size(table) == 42);
    for (const auto &[name, value] : table)
        QTest::newRow(name) << QString::fromLatin1(name) << quint32(value);
}

void ColourTextTest::names()
{
    QFETCH(QString, name);
    QFETCH(quint32, value);
    // Each value prints as its name, and the name reads back in its given case, in lower case and
    // in upper case.
    QCOMPARE(ColorToString(value), name);
    QCOMPARE(StringToColor(name), value);
    QCOMPARE(StringToColor(name.toLower()), value);
    QCOMPARE(StringToColor(name.toUpper()), value);
}

void ColourTextTest::unnamedColours_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");
    // A value without a name prints as "$" and eight upper-case hex digits, leading zeros
    // included, and the text reads back to the same value.
    QTest::newRow("red 40 green 80 blue C0") << quint32(0x00C08040) << "$00C08040";
    QTest::newRow("leading zeros") << quint32(0x00000001) << "$00000001";
    QTest::newRow("upper-case digits") << quint32(0x00ABCDEF) << "$00ABCDEF";
    // 0x80000019 is one past the last system colour in the table, so it has no name.
    QTest::newRow("system colour beyond the table") << quint32(0x80000019) << "$80000019";
    QTest::newRow("all bits") << quint32(0xFFFFFFFF) << "$FFFFFFFF";
    // One below clNone's 0x1FFFFFFF, so it prints as hex.
    QTest::newRow("next to no colour") << quint32(0x1FFFFFFE) << "$1FFFFFFE";
}

void ColourTextTest::unnamedColours()
{
    QFETCH(quint32, value);
    QFETCH(QString, text);
    QCOMPARE(ColorToString(value), text);
    QCOMPARE(StringToColor(text), value);
}

void ColourTextTest::readText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("clred") << "clred" << quint32(Colours::clRed);
    QTest::newRow("CLRED") << "CLRED" << quint32(Colours::clRed);
    QTest::newRow("cLbTnFaCe") << "cLbTnFaCe" << quint32(Colours::clBtnFace);
    // Decimal 255 reads as 0x000000FF, which is clRed. "$", "0x" and a bare "x" each mark hex, and
    // leading blanks are skipped.
    QTest::newRow("255") << "255" << quint32(Colours::clRed);
    QTest::newRow("$000000FF") << "$000000FF" << quint32(Colours::clRed);
    QTest::newRow("0xFF") << "0xFF" << quint32(Colours::clRed);
    QTest::newRow("xff") << "xff" << quint32(Colours::clRed);
    QTest::newRow("leading blanks") << "  255" << quint32(Colours::clRed);
    // -1 wraps to all 32 bits set.
    QTest::newRow("-1") << "-1" << quint32(0xFFFFFFFF);
    QTest::newRow("$80000005") << "$80000005" << quint32(Colours::clWindow);
    // 2^32 - 2147483633 = 2147483663 = 0x8000000F, which is clBtnFace.
    QTest::newRow("decimal of a system colour") << "-2147483633" << quint32(Colours::clBtnFace);
}

void ColourTextTest::readText()
{
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QCOMPARE(StringToColor(text), value);
}

void ColourTextTest::notAColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "red";
    // Trailing blanks, blanks inside a name, a look-alike letter or trailing characters after a
    // number make the whole text unreadable.
    QTest::newRow("name with a blank after") << "clRed ";
    QTest::newRow("name with a blank inside") << "cl Red";
    QTest::newRow("name with a Cyrillic letter") << QStringLiteral("clRеd");
    QTest::newRow("lone $") << "$";
    // Nine hex digits do not fit in 32 bits.
    QTest::newRow("hex beyond 32 bits") << "$100000000";
    QTest::newRow("number then letter") << "255x";
    QTest::newRow("signed hex") << "-$FF";
}

void ColourTextTest::notAColour()
{
    QFETCH(QString, text);
    try {
        // Passing means the call throws; if it returns, the test fails.
        StringToColor(text);
        QFAIL("read as a colour");
    } catch (const AppError &error) {
        // The message quotes the text exactly as it was given, blanks and all.
        QCOMPARE(error.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

QTEST_GUILESS_MAIN(ColourTextTest)
#include "tst_colour_text.moc"
