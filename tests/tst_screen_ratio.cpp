// SPDX-License-Identifier: GPL-3.0-or-later
// The main window moved between screens of different pixel ratios and resolutions while the
// pictures of its parts are kept: after the move, every tick shows what a fresh drawing shows.
#include "platform/text/glyph_cache.h"
#include "platform/text/painted_items.h"
#include "support/offscreen_screens.h"
#include "support/window_pixels.h"
#include "support/windows_fixture.h"

#include <QScreen>
#include <QTest>

// Each slot builds its own WindowsFixture, so no window or clock state carries from one test
// function to the next; all of them rely on the three offscreen screens that main sets up.
class ScreenRatioTest : public QObject {
    Q_OBJECT

private slots:
    void theScreensAreThere();
    void everyTickAfterAMoveShowsAFreshDrawing_data();
    void everyTickAfterAMoveShowsAFreshDrawing();
    void theSecondMinuteIsServedAtTwiceTheRatio();
};

void ScreenRatioTest::theScreensAreThere()
{
    // The screen layout in main gives exactly three screens. The tests below look them up by name,
    // so this slot fails first if that layout did not take.
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QCOMPARE(screenNamed(QStringLiteral("plain"))->devicePixelRatio(), 1.0);
    QCOMPARE(screenNamed(QStringLiteral("double"))->devicePixelRatio(), 2.0);
    // The fine screen keeps plain's pixel ratio of 1 and differs only in logical DPI. A move there
    // changes the resolution alone, not the ratio.
    QVERIFY(screenNamed(QStringLiteral("fine"))->logicalDotsPerInchY() != screenNamed(QStringLiteral("plain"))->logicalDotsPerInchY());
}

void ScreenRatioTest::everyTickAfterAMoveShowsAFreshDrawing_data()
{
    QTest::addColumn<QString>("other");
    // One row per kind of move away from plain: a new pixel ratio, or a new DPI at the same ratio.
    QTest::newRow("twice the ratio") << QStringLiteral("double");
    QTest::newRow("another resolution") << QStringLiteral("fine");
}

void ScreenRatioTest::everyTickAfterAMoveShowsAFreshDrawing()
{
    QFETCH(QString, other);
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QScreen *plain = screenNamed(QStringLiteral("plain"));
    QScreen *away = screenNamed(other);
    QVERIFY(plain && away);
    // The 20-pixel offset puts the window's corner inside the target screen's geometry. That way
    // the move lands the window on that screen and not on a neighbour.
    form.move(plain->geometry().topLeft() + QPoint(20, 20));
    QVERIFY(windows.show());
    paintPending();
    // Fires the one-second timer for seconds 1 to 9 of the given minute, each 5 ms past the
    // second. After each tick it compares the kept pictures with a fresh drawing. It returns an
    // empty string when every tick matched. Otherwise it describes the first mismatch, so QCOMPARE
    // prints where it failed and at what ratio and DPI.
    const auto ticks = [&](int minute) {
        for (int s = 1; s <= 9; ++s) {
            windows.fake.clock.set(QTime(9, minute, s, 5));
            ui(form).Timer1Timer();
            paintPending();
            const int rows = differingRows(held(form), fresh(form));
            if (rows != 0)
                return QStringLiteral("minute %1, second %2: %3 rows, ratio %4, %5 dpi")
                    .arg(minute).arg(s).arg(rows).arg(form.devicePixelRatioF()).arg(form.logicalDpiY());
        }
        return QString();
    };
    // Minute 1 repeats minute 0's seconds, so its ticks can be served from pictures kept during
    // minute 0; the check below needs at least one such reuse.
    QCOMPARE(ticks(0), QString());
    QCOMPARE(ticks(1), QString());
    QVERIFY(GlyphCache::SurfaceGlyphs::of(&form)->cells.reused() > 0);
    // Taken after both minutes on plain, so the final check counts only reuse that happens after
    // the moves.
    const quint64 reusedBefore = GlyphCache::SurfaceGlyphs::of(&form)->cells.reused();
    for (int round = 0; round < 2; ++round) {
        form.move(away->geometry().topLeft() + QPoint(20, 20));
        // The screen change arrives asynchronously after the move, so this polls until the window
        // reports the new screen.
        QTRY_COMPARE(form.screen(), away);
        paintPending();
        QCOMPARE(form.devicePixelRatioF(), away->devicePixelRatio());
        QCOMPARE(form.logicalDpiY(), qRound(away->logicalDotsPerInchY()));
        // Checked before any tick: the first paint on the new screen must not show pictures kept
        // at the old ratio or DPI.
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
        QCOMPARE(ticks(0), QString());
        QCOMPARE(ticks(1), QString());
        form.move(plain->geometry().topLeft() + QPoint(20, 20));
        QTRY_COMPARE(form.screen(), plain);
        paintPending();
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
        QCOMPARE(ticks(0), QString());
        // Minute 2 has not been seen on any screen yet, so its ticks are drawn new rather than
        // reused.
        QCOMPARE(ticks(2), QString());
    }
    // Reuse kept growing across the moves, so the kept pictures were not all thrown away when the
    // ratio or DPI changed.
    QVERIFY(GlyphCache::SurfaceGlyphs::of(&form)->cells.reused() > reusedBefore);
}

void ScreenRatioTest::theSecondMinuteIsServedAtTwiceTheRatio()
{
    // At twice the ratio each picture holds four times the pixels. The seconds come round
    // every minute, oldest first: a minute's pictures that do not all fit must not be dropped
    // in the order the next minute asks for them.
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QScreen *twice = screenNamed(QStringLiteral("double"));
    QVERIFY(twice);
    form.move(twice->geometry().topLeft() + QPoint(20, 20));
    QVERIFY(windows.show());
    QTRY_COMPARE(form.screen(), twice);
    paintPending();
    // At ratio 2 each kept picture holds four times the pixels of one at ratio 1, which puts
    // pressure on what the cache can keep.
    QCOMPARE(form.devicePixelRatioF(), 2.0);
    // Held by reference, so the counters read below are always the live values.
    const GlyphCache::CellPictures &cells = GlyphCache::SurfaceGlyphs::of(&form)->cells;
    // Ticks every second from 1 to 59 of minute m, painting after each.
    const auto minute = [&](int m) {
        for (int s = 1; s <= 59; ++s) {
            windows.fake.clock.set(QTime(9, m, s, 5));
            ui(form).Timer1Timer();
            paintPending();
        }
    };
    minute(0);
    const quint64 before = cells.reused();
    minute(1);
    // At least 30 of minute 1's 59 seconds must be served from pictures kept in minute 0. The
    // message reports how many were served, and how many pictures and bytes the cache holds.
    QVERIFY2(cells.reused() - before >= 30, qPrintable(QStringLiteral("%1 of 59 served, %2 pictures kept in %3 bytes")
                                                            .arg(cells.reused() - before).arg(cells.count()).arg(cells.bytes())));
    QCOMPARE(differingRows(held(form), fresh(form)), 0);
}

// The x offsets 0, 1280 and 3840 place the three screens edge to edge without overlap, so a move
// by geometry picks exactly one of them.
int main(int argc, char *argv[])
{
    // Three offscreen screens side by side: one plain, one of twice the pixel ratio, one of a
    // finer resolution.
    return execOnScreens<ScreenRatioTest>(argc, argv, R"([
        {"name": "plain", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96},
        {"name": "double", "x": 1280, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96},
        {"name": "fine", "x": 3840, "y": 0, "width": 1280, "height": 800, "logicalDpi": 144, "logicalBaseDpi": 144}])", "plain=1;double=2;fine=1");
}

#include "tst_screen_ratio.moc"
