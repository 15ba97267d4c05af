// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer's rules: the integer rule, the error box text, the edit box's typing limit,
// the window kept on screen.
#include "platform/base/app_error.h"
#include "platform/base/integer_rule.h"
#include "platform/widgets/edit_box.h"
#include "platform/window/centring.h"
#include "platform/window/screen_keeper.h"
#include "platform/window/screen_placement.h"
#include "support/offscreen_screen_changes.h"

#include <QApplication>
#include <QDebug>
#include <QClipboard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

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
    void frameCaughtHalfMadeIsNoFrame_data();
    void frameCaughtHalfMadeIsNoFrame();
    void aGrowthAtAnyMomentOfTheCentringStaysOnScreen();
    void windowsFollowTheMonitors_data();
    void windowsFollowTheMonitors();
    void aMoveOfTheUsersDuringTheCentringStands_data();
    void aMoveOfTheUsersDuringTheCentringStands();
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

void PlatformTest::frameCaughtHalfMadeIsNoFrame_data()
{
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QRect>("outer");

    const QRect client(612, 473, 376, 95);
    QTest::newRow("no frame") << QMargins() << client;
    QTest::newRow("a caption bar") << QMargins(0, 41, 0, 0) << QRect(612, 432, 376, 136);
    QTest::newRow("borders all round") << QMargins(4, 19, 4, 4) << QRect(608, 454, 384, 118);
    // A 1 x 1 frame around the client's corner, as a window manager makes it before it sizes it.
    QTest::newRow("a 1 x 1 frame") << QMargins(0, 0, 1 - 376, 1 - 95) << client;
    QTest::newRow("a frame narrower than the client") << QMargins(0, 41, -10, 0) << client;
}

// A frame smaller than its client is one the window manager has not finished: taken for the
// frame, it would centre a 1 x 1 window and put the clock's corner in the middle of the screen.
void PlatformTest::frameCaughtHalfMadeIsNoFrame()
{
    QFETCH(QMargins, margins);
    QFETCH(QRect, outer);
    QCOMPARE(ScreenPlacement::framed(QRect(612, 473, 376, 95), margins), outer);
}

void PlatformTest::aGrowthAtAnyMomentOfTheCentringStaysOnScreen()
{
    // One window for every 10 ms of the centring after the first showing, each grown past the
    // right edge at its own moment: the growth's check must not fall between the centring's
    // last look at the window and its end.
    const QRect area = ScreenPlacement::primaryArea();
    QVERIFY(!area.isEmpty());
    const QSize small(area.width() / 3, 100);
    const QSize grown(area.width() * 2 / 3, 200);
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int moment = 0; moment <= 600; moment += 10) {
        auto window = std::make_unique<QWidget>();
        window->resize(small);
        window->show();
        Centring::centreOnDesktop(window.get());
        Centring::centreWhenFramed(window.get());
        ScreenKeeper::keepOnScreenWhenGrown(window.get());
        QWidget *shown = window.get();
        // Once centred, the left edge sits a third of the way in, so the grown window passes
        // the right edge unless it is moved.
        QTimer::singleShot(moment, shown, [shown, grown] { shown->resize(grown); });
        windows.push_back(std::move(window));
    }
    auto centringEnded = [&] {
        for (const auto &window : windows) {
            if (Centring::isCentring(window.get()) || window->size() != grown)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(centringEnded(), 15000);
    for (const auto &window : windows) {
        auto outer = [&] { return ScreenPlacement::outerGeometry(window.get()); };
        QTRY_VERIFY2(area.contains(outer()), qPrintable(QDebug::toString(outer())));
    }
}

namespace {
// The offscreen platform's own screen (its name is empty), and a second one to its right.
const QByteArray TwoMonitors = R"([{"name": "", "x": 0, "y": 0, "width": 800, "height": 800},
                                   {"name": "right", "x": 800, "y": 0, "width": 800, "height": 800}])";
const QByteArray LeftAlone = R"([{"name": "", "x": 0, "y": 0, "width": 800, "height": 800}])";
const QByteArray LeftSmaller = R"([{"name": "", "x": 0, "y": 0, "width": 640, "height": 480}])";
const QByteArray RightAlone = R"([{"name": "right", "x": 800, "y": 0, "width": 800, "height": 800}])";
} // namespace

void PlatformTest::windowsFollowTheMonitors_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QRect>("outer"); // where the window's frame stands before
    QTest::addColumn<QRect>("area");  // where it must stand after, within
    QTest::addColumn<bool>("moved");

    QTest::newRow("right monitor unplugged, window on it")
        << TwoMonitors << LeftAlone << QRect(1000, 200, 392, 122) << QRect(0, 0, 800, 800) << true;
    QTest::newRow("left monitor unplugged, window on it")
        << TwoMonitors << RightAlone << QRect(100, 200, 392, 122) << QRect(800, 0, 800, 800) << true;
    QTest::newRow("window across both, right unplugged")
        << TwoMonitors << LeftAlone << QRect(600, 200, 392, 122) << QRect(0, 0, 800, 800) << true;
    QTest::newRow("screen made smaller under the window")
        << LeftAlone << LeftSmaller << QRect(400, 300, 392, 122) << QRect(0, 0, 640, 480) << true;
    QTest::newRow("right monitor unplugged, window on the left stays")
        << TwoMonitors << LeftAlone << QRect(100, 200, 392, 122) << QRect(100, 200, 392, 122) << false;
    QTest::newRow("partly off by the user's choice, nothing lost, stays")
        << LeftAlone << TwoMonitors << QRect(600, 200, 392, 122) << QRect(600, 200, 392, 122) << false;
}

// A monitor unplugged or the screen made smaller: a window kept on screen that lost part of
// what it showed goes onto the nearest monitor's usable part, at its size.
void PlatformTest::windowsFollowTheMonitors()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QRect, outer);
    QFETCH(QRect, area);
    QFETCH(bool, moved);
    struct Restore {
        ~Restore() { setOffscreenScreens(LeftAlone); }
    } restore;
    QVERIFY(setOffscreenScreens(before));
    QWidget window;
    window.resize(outer.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ScreenKeeper::keepOnScreenWhenGrown(&window);
    window.windowHandle()->setFramePosition(outer.topLeft());
    QTRY_COMPARE(ScreenPlacement::outerGeometry(&window).topLeft(), outer.topLeft());
    const QSize size = window.size();

    QVERIFY(setOffscreenScreens(after));
    auto frame = [&] { return ScreenPlacement::outerGeometry(&window); };
    if (moved) {
        QTRY_VERIFY2(area.contains(frame()), qPrintable(QDebug::toString(frame())));
    } else {
        // Several looks of the keeper, after the change.
        QTest::qWait(100);
        QCOMPARE(frame().topLeft(), area.topLeft());
    }
    QCOMPARE(window.size(), size);
}

void PlatformTest::aMoveOfTheUsersDuringTheCentringStands_data()
{
    QTest::addColumn<bool>("watchedBeforeShowing"); // as the help window is
    QTest::addColumn<bool>("grown");                 // Ctrl+O at once
    QTest::newRow("watched before its showing") << true << false;
    QTest::newRow("grown at once") << false << true;
    QTest::newRow("watched before its showing, grown at once") << true << true;
}

// The user drags the window partly past the right edge while the centring still watches it:
// the centring ends there, and the window stays where the user left it.
void PlatformTest::aMoveOfTheUsersDuringTheCentringStands()
{
    QFETCH(bool, watchedBeforeShowing);
    QFETCH(bool, grown);
    const QRect area = ScreenPlacement::primaryArea();
    QWidget window;
    window.resize(area.width() / 3, 100);
    if (watchedBeforeShowing)
        ScreenKeeper::keepOnScreenWhenGrown(&window);
    window.show();
    Centring::centreOnDesktop(&window);
    Centring::centreWhenFramed(&window);
    if (!watchedBeforeShowing)
        ScreenKeeper::keepOnScreenWhenGrown(&window);
    if (grown)
        window.resize(area.width() / 2, 200);
    // Once the centring has put the window, grown or not, in the middle.
    auto centred = [&] {
        const QRect outer = ScreenPlacement::outerGeometry(&window);
        return outer != window.geometry() && (outer.center() - area.center()).manhattanLength() <= 1;
    };
    QTRY_VERIFY(centred());
    QVERIFY(Centring::isCentring(&window));
    const QPoint dragged(area.right() - window.width() / 2, area.top() + 50);
    window.windowHandle()->setFramePosition(dragged);
    QTRY_VERIFY_WITH_TIMEOUT(!Centring::isCentring(&window), 15000);
    // Several of the keeper's looks, 50 ms apart, after the centring's end.
    QTest::qWait(200);
    QCOMPARE(ScreenPlacement::outerGeometry(&window).topLeft(), dragged);
}

#include "tst_platform.moc"
