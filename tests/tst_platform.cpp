// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer's rules: the integer rule, the error box text, the edit box's typing limit.
#include "platform/app_error.h"
#include "platform/edit_box.h"
#include "platform/integer_rule.h"
#include "platform/screen_placement.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void integerRule_data();
    void integerRule();
    void toIntRaisesTheConversionError();
    void errorBoxText_data();
    void errorBoxText();
    void typingLimitBindsTheUserOnly();
    void windowKeptWithinArea_data();
    void windowKeptWithinArea();
};

void PlatformTest::integerRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("digits") << "42" << true << 42;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-3" << true << -3;
    QTest::newRow("leading blanks") << "   7" << true << 7;
    QTest::newRow("blank then minus") << " -7" << true << -7;
    QTest::newRow("dollar hex") << "$FF" << true << 255;
    QTest::newRow("x hex") << "xff" << true << 255;
    QTest::newRow("X hex") << "XfF" << true << 255;
    QTest::newRow("0x hex") << "0xFF" << true << 255;
    QTest::newRow("0X hex") << "0X1f" << true << 31;
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex top bit") << "$80000000" << true << int(0x80000000u);
    QTest::newRow("hex leading zeros beyond 8 digits") << "$000000001" << true << 1;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only blanks") << "   " << false << 0;
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("lone plus") << "+" << false << 0;
    QTest::newRow("lone dollar") << "$" << false << 0;
    QTest::newRow("lone 0x") << "0x" << false << 0;
    QTest::newRow("lone x") << "x" << false << 0;
    QTest::newRow("trailing blank") << "7 " << false << 0;
    QTest::newRow("letter after") << "7a" << false << 0;
    QTest::newRow("sign before hex") << "-$5" << false << 0;
    QTest::newRow("double sign") << "--5" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("tab before") << "\t7" << false << 0;
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("below min") << "-2147483649" << false << 0;
    QTest::newRow("eleven digits") << "12345678901" << false << 0;
    QTest::newRow("hex nine digits") << "0x123456789" << false << 0;
    QTest::newRow("bad hex digit") << "$FG" << false << 0;
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0663") << false << 0;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uFF17") << false << 0;
    QTest::newRow("word") << "six" << false << 0;
}

void PlatformTest::integerRule()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto read = IntegerRule::read(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
}

void PlatformTest::toIntRaisesTheConversionError()
{
    QCOMPARE(IntegerRule::toInt(QStringLiteral("$10")), 16);
    try {
        IntegerRule::toInt(QStringLiteral("abc"));
        QFAIL("no error raised");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

void PlatformTest::errorBoxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a stop") << "Unable to write" << "Unable to write.";
    QTest::newRow("quote gets a stop") << "'x' is not a valid integer value" << "'x' is not a valid integer value.";
    QTest::newRow("stop stays single") << "Done." << "Done.";
    QTest::newRow("exclamation kept") << "Careful!" << "Careful!";
    QTest::newRow("quote sorts below the stop") << "'abc'" << "'abc'";
    QTest::newRow("empty stays empty") << "" << "";
}

void PlatformTest::errorBoxText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(Errors::boxText(text), shown);
}

void PlatformTest::typingLimitBindsTheUserOnly()
{
    EditBox box;
    box.setTypingLimit(2);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QTest::keyClicks(&box, "12345");
    QCOMPARE(box.text(), QStringLiteral("12"));

    // A paste is cut at the limit like typing.
    box.clear();
    QApplication::clipboard()->setText(QStringLiteral("9876"));
    box.paste();
    QCOMPARE(box.text(), QStringLiteral("98"));

    // Text written by the program stays whole; the user can shorten it but never lengthen it.
    box.setText(QStringLiteral("C:/a/long/path"));
    QCOMPARE(box.text(), QStringLiteral("C:/a/long/path"));
    box.end(false);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("C:/a/long/pat"));
    QTest::keyClicks(&box, "xy");
    QCOMPARE(box.text(), QStringLiteral("C:/a/long/pat"));
}

QTEST_MAIN(PlatformTest)
void PlatformTest::windowKeptWithinArea_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("kept");

    const QRect right(1280, 24, 1280, 776); // the right monitor less a panel at the top
    QTest::newRow("inside stays") << QRect(1400, 100, 392, 122) << right << QPoint(1400, 100);
    QTest::newRow("touching the edges stays") << QRect(1280, 24, 1280, 776) << right << QPoint(1280, 24);
    QTest::newRow("past the right edge") << QRect(2300, 100, 596, 220) << right << QPoint(1964, 100);
    QTest::newRow("one pixel past the right edge") << QRect(1965, 100, 596, 220) << right << QPoint(1964, 100);
    QTest::newRow("past the bottom") << QRect(1400, 700, 392, 122) << right << QPoint(1400, 678);
    QTest::newRow("under the panel") << QRect(1400, 10, 392, 122) << right << QPoint(1400, 24);
    QTest::newRow("on the left monitor") << QRect(900, 100, 392, 122) << right << QPoint(1280, 100);
    QTest::newRow("wider: left edge in") << QRect(1500, 100, 1400, 122) << right << QPoint(1280, 100);
    QTest::newRow("taller: caption bar in") << QRect(1400, -14, 555, 870) << right << QPoint(1400, 24);
    QTest::newRow("twice the scale, options mode")
        << QRect(124, 100, 588, 214) << QRect(0, 0, 640, 400) << QPoint(52, 100);
}

void PlatformTest::windowKeptWithinArea()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, area);
    QFETCH(QPoint, kept);
    QCOMPARE(ScreenPlacement::keptWithin(outer, area), kept);
}

#include "tst_platform.moc"
