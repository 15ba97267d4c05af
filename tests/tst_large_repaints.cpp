// SPDX-License-Identifier: GPL-3.0-or-later
// Parts too large to keep whole are kept as columns of a grid fixed on the window. On screens
// of one, two and three device pixels per pixel, with fonts and arrangements that put glyphs across
// the columns' edges, and with repaints the toolkit hands over as several rectangles, the
// window holds after every paint exactly what a fresh drawing of it shows.
#include "platform/text/glyph_cache.h"
#include "platform/text/painted_items.h"
#include "support/offscreen_screens.h"
#include "support/window_pixels.h"
#include "support/windows_fixture.h"

#include <QScreen>
#include <QTest>

namespace {
GlyphCache::CellPictures &pictures(TForm1 &form)
{
    return GlyphCache::SurfaceGlyphs::of(&form)->cells;
}

QList<PaintedLabel *> timeStack(TForm1 &form)
{
    return {ui(form).Lab1_Time_Number, ui(form).Lab1_Time_Shade, ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3};
}

// Where the window holds other than a fresh drawing: the bounding box of the differing
// device pixels, or an empty text.
QString difference(TForm1 &form)
{
    const QImage a = held(form);
    const QImage b = fresh(form);
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                where |= QRect(x, y, 1, 1);
    if (where.isEmpty())
        return {};
    return QStringLiteral("differs within (%1, %2, %3 x %4), ratio %5")
        .arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height()).arg(form.devicePixelRatioF());
}

// The window on the named screen, shown.
bool showOn(WindowsFixture &windows, const QString &screenName)
{
    TForm1 &form = *windows.form1;
    QScreen *screen = screenNamed(screenName);
    if (!screen)
        return false;
    // The start centres the window on the desktop: moved once shown.
    if (!windows.show())
        return false;
    form.move(screen->geometry().topLeft() + QPoint(20, 20));
    if (!QTest::qWaitFor([&] { return form.screen() == screen; })) {
        qWarning() << "on" << form.screen()->name() << form.geometry();
        return false;
    }
    paintPending();
    if (form.devicePixelRatioF() != screen->devicePixelRatio())
        qWarning() << "ratio" << form.devicePixelRatioF();
    return form.devicePixelRatioF() == screen->devicePixelRatio();
}

// The ticks that move the whole text (a kerned "11" comes and goes) and the turn of a minute,
// three times over; the first step whose paint leaves the window other than a fresh drawing.
QString tickThroughMinutes(WindowsFixture &windows, int hour)
{
    TForm1 &form = *windows.form1;
    for (int minute = 0; minute < 3; ++minute)
        for (int second : {9, 10, 11, 12, 13, 58, 59}) {
            windows.fake.clock.set(QTime(hour, minute, second, 5));
            ui(form).Timer1Timer();
            paintPending();
            if (const QString wrong = difference(form); !wrong.isEmpty())
                return QStringLiteral("%1:%2:%3 %4").arg(hour).arg(minute).arg(second).arg(wrong);
        }
    // The whole window repainted at once, all of it from columns.
    form.update();
    paintPending();
    if (const QString wrong = difference(form); !wrong.isEmpty())
        return QStringLiteral("whole window: ") + wrong;
    return {};
}
} // namespace

class LargeRepaintsTest : public QObject {
    Q_OBJECT

private slots:
    void theScreensAreThere();
    void everyPaintShowsAFreshDrawing_data();
    void everyPaintShowsAFreshDrawing();
    void theGridFallsElsewhere_data();
    void theGridFallsElsewhere();
    void aLargeRepaintOfSeveralRectangles_data();
    void aLargeRepaintOfSeveralRectangles();
    void aLongRunStaysInTheBudget();
};

void LargeRepaintsTest::theScreensAreThere()
{
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QCOMPARE(screenNamed(QStringLiteral("plain"))->devicePixelRatio(), 1.0);
    QCOMPARE(screenNamed(QStringLiteral("double"))->devicePixelRatio(), 2.0);
    QCOMPARE(screenNamed(QStringLiteral("triple"))->devicePixelRatio(), 3.0);
}

namespace {
void screensAndLooks()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QByteArray>("settings");
    const QList<std::pair<const char *, QByteArray>> looks = {
        {"as first started", QByteArray()},
        {"volume off, shadow up and left", "[Option]\r\nCBox_V=1\r\nLong=-1\r\n"},
        {"shadow at 9", "[Option]\r\nLong=9\r\n"},
        {"italic serif 72", "[Option]\r\nFontTime_name=DejaVu Serif\r\nFontTime_size=72\r\nFontTime_fsItalic=1\r\n"},
        {"italic sans 200", "[Option]\r\nFontTime_name=DejaVu Sans\r\nFontTime_size=200\r\nFontTime_fsItalic=1\r\n"},
        {"italic mono 40", "[Option]\r\nFontTime_name=DejaVu Sans Mono\r\nFontTime_size=40\r\nFontTime_fsItalic=1\r\n"},
        {"oblique made up, 90", "[Option]\r\nFontTime_name=Standard Symbols PS\r\nFontTime_size=90\r\nFontTime_fsItalic=1\r\n"},
        {"tiny", "[Option]\r\nFontTime_size=3\r\n"},
        {"underlined", "[Option]\r\nFontTime_fsUnderline=1\r\n"},
    };
    for (const char *screen : {"plain", "double", "triple"})
        for (const auto &[name, settings] : looks)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(screen), QLatin1String(name))))
                << QString::fromLatin1(screen) << settings;
}
} // namespace

void LargeRepaintsTest::everyPaintShowsAFreshDrawing_data()
{
    screensAndLooks();
}

void LargeRepaintsTest::everyPaintShowsAFreshDrawing()
{
    QFETCH(QString, screen);
    QFETCH(QByteArray, settings);
    WindowsFixture windows(QTime(11, 0, 8), settings);
    TForm1 &form = *windows.form1;
    QVERIFY(showOn(windows, screen));
    QCOMPARE(difference(form), QString());
    QCOMPARE(tickThroughMinutes(windows, 11), QString());
    // The date, the options and back: each a large repaint.
    for (int mode = 0; mode < 3; ++mode) {
        if (mode == 0)
            ui(form).Pan1_DateClick();
        else if (mode == 1)
            ui(form).Pan1_OptionClick();
        else
            ui(form).Pan1_TimeClick();
        paintPending();
        QCOMPARE(difference(form), QString());
    }
    QCOMPARE(tickThroughMinutes(windows, 11), QString());
    QVERIFY(pictures(form).bytes() <= pictures(form).budget());
}

void LargeRepaintsTest::theGridFallsElsewhere_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("by");
    for (const char *screen : {"plain", "double", "triple"})
        for (int by : {1, 7, 16, 31, -13, -60, -100, -160, 60, 100})
            QTest::newRow(qPrintable(QStringLiteral("%1, by %2").arg(QLatin1String(screen)).arg(by)))
                << QString::fromLatin1(screen) << by;
}

void LargeRepaintsTest::theGridFallsElsewhere()
{
    // The time stack moved sideways by a part of a column, then back: the columns' pictures
    // made at one place never serve another content.
    QFETCH(QString, screen);
    QFETCH(int, by);
    WindowsFixture windows(QTime(11, 0, 8));
    TForm1 &form = *windows.form1;
    QVERIFY(showOn(windows, screen));
    QCOMPARE(tickThroughMinutes(windows, 11), QString());
    for (int sign : {1, -1}) {
        for (PaintedLabel *label : timeStack(form))
            label->move(label->left() + sign * by, label->top());
        paintPending();
        QCOMPARE(difference(form), QString());
        QCOMPARE(tickThroughMinutes(windows, 11), QString());
    }
}

void LargeRepaintsTest::aLargeRepaintOfSeveralRectangles_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *screen : {"plain", "double", "triple"})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

void LargeRepaintsTest::aLargeRepaintOfSeveralRectangles()
{
    // A tick's part together with small rectangles at the window's far corners: one region of
    // several rectangles whose bounding box is most of the window.
    QFETCH(QString, screen);
    WindowsFixture windows(QTime(11, 0, 8));
    TForm1 &form = *windows.form1;
    QVERIFY(showOn(windows, screen));
    QCOMPARE(tickThroughMinutes(windows, 11), QString());
    const QRect box = ui(form).Lab1_Time_Number->geometry();
    for (int minute = 3; minute < 6; ++minute)
        for (int second : {9, 10, 11, 12, 13}) {
            windows.fake.clock.set(QTime(11, minute, second, 5));
            ui(form).Timer1Timer();
            form.update(QRect(0, 0, 3, 3));
            form.update(QRect(form.width() - 5, form.height() - 4, 5, 4));
            form.update(QRect(box.center().x() - 40, box.top() + 5, 80, 3));
            paintPending();
            QVERIFY2(difference(form).isEmpty(), qPrintable(QStringLiteral("%1:%2 %3").arg(minute).arg(second).arg(difference(form))));
        }
}

void LargeRepaintsTest::aLongRunStaysInTheBudget()
{
    // Ticks over midnight and jumps of the clock back and forth, each jump a large repaint kept
    // as columns: what is kept never passes the budget, and the window stays as drawn.
    WindowsFixture windows(QTime(23, 59, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(showOn(windows, QStringLiteral("plain")));
    const QDateTime start = windows.fake.clock.current;
    for (int i = 1; i <= 4000; ++i) {
        // Every 500th step the clock jumps an hour back or ahead.
        const int jump = i % 1000 == 500 ? -3600 : i % 1000 == 0 ? 7200 : 0;
        windows.fake.clock.current = start.addSecs(i + jump).addMSecs(5);
        ui(form).Timer1Timer();
        paintPending();
        QVERIFY2(pictures(form).bytes() <= pictures(form).budget(), qPrintable(QString::number(i)));
        if (i % 250 == 0 || jump != 0)
            QVERIFY2(difference(form).isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(i).arg(difference(form))));
    }
    QVERIFY(pictures(form).reused() > 0);
}

int main(int argc, char *argv[])
{
    // Three offscreen screens side by side, of one, two and three device pixels per pixel.
    return execOnScreens<LargeRepaintsTest>(argc, argv, R"([
        {"name": "plain", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96},
        {"name": "double", "x": 1280, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96},
        {"name": "triple", "x": 3840, "y": 0, "width": 3840, "height": 2400, "logicalDpi": 96}])", "plain=1;double=2;triple=3");
}

#include "tst_large_repaints.moc"
