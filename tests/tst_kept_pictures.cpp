// SPDX-License-Identifier: GPL-3.0-or-later
// A repainted part that shows again what it showed before is copied from its finished picture:
// the window then holds, tick after tick, exactly what a fresh drawing of it shows, and a
// change of look never brings back a picture of the old look.
#include "platform/text/glyph_cache.h"
#include "platform/text/painted_items.h"
#include "support/window_pixels.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

namespace {
GlyphCache::CellPictures &pictures(TForm1 &form)
{
    return GlyphCache::SurfaceGlyphs::of(&form)->cells;
}
} // namespace

class KeptPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void everyTickShowsAFreshDrawing_data();
    void everyTickShowsAFreshDrawing();
    void aPictureShowsWhatAFreshDrawingShows();
    void theSameDigitsElsewhereShowOnePicture_data();
    void theSameDigitsElsewhereShowOnePicture();
    void aChangeOfLookDropsThePictures();
    void onlyTheWindowsOwnPaintUsesThem();
    void theLeastRecentlyUsedGoFirst();
    void aWholeTextMovedByAKernedPairIsServedTheNextMinute();
    void aNameAskedInBorrowedBytesIsNotKept();
    void aRepaintOfSeveralRectanglesShowsAFreshDrawing();
    void aStackCutByTheWindowsEdgeShowsAFreshDrawing();
    void aPartialGrabLeavesTheWindowAsDrawn();
    void theOptionsAndBackShowAFreshDrawing();
    void aHugeFontShowsAFreshDrawing();
    void theFramesFollowTheDesktopsPalette();
    void hoursOfTicksShowAFreshDrawing();
    void shadowsAndVolumeChangedWhileTickingShowAFreshDrawing();
};

namespace {
// Ticks through the given seconds of a minute; the first step at which the window holds
// other than a fresh drawing of it, or 0.
int firstStale(WindowsFixture &windows, QTime minute, int from, int to)
{
    TForm1 &form = *windows.form1;
    for (int s = from; s <= to; ++s) {
        windows.fake.clock.set(minute.addSecs(s).addMSecs(5));
        ui(form).Timer1Timer();
        paintPending();
        if (differingRows(held(form), fresh(form)) != 0)
            return s;
    }
    return 0;
}

QList<PaintedLabel *> timeStack(TForm1 &form)
{
    return {ui(form).Lab1_Time_Number, ui(form).Lab1_Time_Shade, ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3};
}
} // namespace

void KeptPicturesTest::everyTickShowsAFreshDrawing_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("seconds");
    QTest::newRow("as first started") << QByteArray() << 150;
    QTest::newRow("volume off") << QByteArray("[Option]\r\nCBox_V=1\r\n") << 75;
    QTest::newRow("shadow at 0") << QByteArray("[Option]\r\nLong=0\r\n") << 75;
    QTest::newRow("shadow at 6") << QByteArray("[Option]\r\nLong=6\r\n") << 75;
    QTest::newRow("shadow at 9") << QByteArray("[Option]\r\nLong=9\r\n") << 75;
    QTest::newRow("shadow up and left") << QByteArray("[Option]\r\nLong=-1\r\n") << 75;
    QTest::newRow("volume off, shadow at 0") << QByteArray("[Option]\r\nCBox_V=1\r\nLong=0\r\n") << 75;
}

namespace {
// What the window holds after each of a run of ticks and days, as digests, and how many of
// the repaints the pictures served.
struct Run {
    QList<QByteArray> held;
    quint64 reused = 0;
    qsizetype bytes = 0;
    qsizetype budget = 0;
};

Run tickThrough(const QByteArray &settings, int seconds, bool keeping)
{
    Run run;
    const QTime start(12, 59, 50);
    WindowsFixture windows(start, settings);
    TForm1 &form = *windows.form1;
    pictures(form).keeping = keeping;
    if (!windows.show())
        return run;
    ui(form).Pan1_DateClick();
    paintPending();
    const quint64 reusedBefore = pictures(form).reused();
    const auto keep = [&] {
        const QImage image = held(form);
        run.held.append(QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()),
                                                 QCryptographicHash::Sha1));
    };
    // Every second of a minute and more: the second minute shows again what the first showed.
    for (int i = 1; i <= seconds; ++i) {
        windows.fake.clock.set(start.addSecs(i).addMSecs(5));
        ui(form).Timer1Timer();
        paintPending();
        keep();
    }
    // The date stack: a run of days, then the same days again.
    const QDate day(2026, 2, 20);
    for (int i = 0; i < 24; ++i) {
        windows.fake.clock.current.setDate(day.addDays(i % 12));
        ui(form).Pan1_DateClick(); // in date mode already: the date read afresh
        paintPending();
        keep();
    }
    run.reused = pictures(form).reused() - reusedBefore;
    run.bytes = pictures(form).bytes();
    run.budget = pictures(form).budget();
    return run;
}
} // namespace

void KeptPicturesTest::everyTickShowsAFreshDrawing()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, seconds);
    // A first, uncounted run: the toolkit's font engines, shared by every window of the
    // process, keep what the first window's glyphs loaded, and a glyph of a font made smaller
    // for a text wider than its box (a 12-hour date) can come out a shade different in the
    // first window than in later ones. Both runs compared come after it.
    tickThrough(settings, seconds, false);
    // The reference: the same ticks, each part drawn item by item.
    const Run drawn = tickThrough(settings, seconds, false);
    QCOMPARE(drawn.held.size(), seconds + 24);
    QCOMPARE(drawn.reused, quint64(0));
    const Run copied = tickThrough(settings, seconds, true);
    QCOMPARE(copied.held.size(), drawn.held.size());
    for (qsizetype i = 0; i < drawn.held.size(); ++i)
        QVERIFY2(copied.held[i] == drawn.held[i], qPrintable(QStringLiteral("step %1 differs").arg(i + 1)));
    // The pictures served: most ticks of the second minute, and the days shown again.
    QVERIFY2(copied.reused >= quint64(seconds - 60) / 2 + 6, qPrintable(QString::number(copied.reused)));
    QVERIFY(copied.bytes > 0 && copied.bytes <= copied.budget);
}

void KeptPicturesTest::aPictureShowsWhatAFreshDrawingShows()
{
    // Where the window shows what a fresh drawing of it shows, so does the picture served.
    WindowsFixture windows(QTime(10, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    for (int round = 0; round < 2; ++round)
        for (int s = 1; s <= 9; ++s) {
            windows.fake.clock.set(QTime(10, round, s, 5));
            ui(form).Timer1Timer();
            paintPending();
            QCOMPARE(differingRows(held(form), fresh(form)), 0);
        }
    QVERIFY(pictures(form).reused() >= 8);
}

void KeptPicturesTest::theSameDigitsElsewhereShowOnePicture_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QPoint>("by");
    QTest::newRow("as first started, right and down") << QByteArray() << QPoint(3, 2);
    QTest::newRow("as first started, left") << QByteArray() << QPoint(-5, 0);
    QTest::newRow("volume off, shadow at 0, up") << QByteArray("[Option]\r\nCBox_V=1\r\nLong=0\r\n") << QPoint(0, -1);
}

namespace {
struct Shown {
    QList<QByteArray> held;
    quint64 reusedAfterMove = 0;
};

// Ten seconds, then the time stack moved by whole pixels, then the same ten seconds again.
Shown showMoved(const QByteArray &settings, QPoint by, bool keeping)
{
    Shown shown;
    const QTime start(10, 20, 30);
    WindowsFixture windows(start, settings);
    TForm1 &form = *windows.form1;
    pictures(form).keeping = keeping;
    if (!windows.show())
        return shown;
    paintPending();
    const auto tickThroughTen = [&] {
        for (int s = 1; s <= 10; ++s) {
            windows.fake.clock.set(start.addSecs(s).addMSecs(5));
            ui(form).Timer1Timer();
            paintPending();
            const QImage image = held(form);
            shown.held.append(QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()),
                                                       QCryptographicHash::Sha1));
        }
    };
    tickThroughTen();
    windows.fake.clock.set(start.addMSecs(5));
    ui(form).Timer1Timer();
    for (PaintedLabel *label : {ui(form).Lab1_Time_Number, ui(form).Lab1_Time_Shade, ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3})
        label->move(label->left() + by.x(), label->top() + by.y());
    paintPending();
    const quint64 reused = pictures(form).reused();
    tickThroughTen();
    shown.reusedAfterMove = pictures(form).reused() - reused;
    return shown;
}
} // namespace

void KeptPicturesTest::theSameDigitsElsewhereShowOnePicture()
{
    QFETCH(QByteArray, settings);
    QFETCH(QPoint, by);
    const Shown drawn = showMoved(settings, by, false);
    QCOMPARE(drawn.held.size(), 20);
    QCOMPARE(drawn.reusedAfterMove, quint64(0));
    const Shown copied = showMoved(settings, by, true);
    QCOMPARE(copied.held.size(), drawn.held.size());
    for (qsizetype i = 0; i < drawn.held.size(); ++i)
        QVERIFY2(copied.held[i] == drawn.held[i], qPrintable(QStringLiteral("step %1 differs").arg(i + 1)));
    // At its new place the stack showed the same seconds from the pictures made at the old.
    QVERIFY2(copied.reusedAfterMove >= 9, qPrintable(QString::number(copied.reusedAfterMove)));
}

void KeptPicturesTest::aChangeOfLookDropsThePictures()
{
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    const auto tick = [&](QTime time) {
        windows.fake.clock.set(time.addMSecs(5));
        ui(form).Timer1Timer();
        paintPending();
    };
    for (int s = 1; s <= 3; ++s)
        tick(QTime(9, 0, s));
    QVERIFY(pictures(form).count() > 0);
    // The same seconds in another colour: nothing of the first colour may come back.
    for (PaintedLabel *layer : {ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3})
        layer->setFontColour(0x0000ff);
    paintPending();
    const quint64 reused = pictures(form).reused();
    for (int s = 1; s <= 3; ++s) {
        tick(QTime(9, 1, s));
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
    }
    QCOMPARE(pictures(form).reused(), reused);
    // Shown again in the new colour, they serve.
    for (int s = 1; s <= 3; ++s) {
        tick(QTime(9, 2, s));
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
    }
    QVERIFY(pictures(form).reused() > reused);
    // A layer in a system colour, then the desktop's palette changes what that colour is.
    for (PaintedLabel *layer : {ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3})
        layer->setFontColour(Colours::clBtnShadow);
    paintPending();
    for (int s = 1; s <= 3; ++s)
        tick(QTime(9, 5, s));
    const QPalette desktop = QGuiApplication::palette();
    QPalette changed = desktop;
    changed.setColor(QPalette::Dark, QColor(0xc0, 0x40, 0x40));
    QGuiApplication::setPalette(changed);
    paintPending();
    const quint64 beforeDesktop = pictures(form).reused();
    for (int s = 1; s <= 3; ++s) {
        tick(QTime(9, 6, s));
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
    }
    QCOMPARE(pictures(form).reused(), beforeDesktop);
    QGuiApplication::setPalette(desktop);
    paintPending();
    // Another background likewise.
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x60, 0x20));
    form.setPalette(palette);
    paintPending();
    const quint64 beforeGreen = pictures(form).reused();
    for (int s = 1; s <= 3; ++s) {
        tick(QTime(9, 3, s));
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
    }
    QCOMPARE(pictures(form).reused(), beforeGreen);
}

void KeptPicturesTest::onlyTheWindowsOwnPaintUsesThem()
{
    // Drawn onto another image than the window, the items draw themselves: the toolkit filled
    // no background there.
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    const QColor green(0x20, 0x60, 0x20);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, green);
    form.setPalette(palette);
    QVERIFY(windows.show());
    paintPending();
    const qsizetype kept = pictures(form).count();
    const quint64 reused = pictures(form).reused();
    // The last digit's part of the time stack.
    const QRect box = ui(form).Lab1_Time_Number->geometry();
    const QRect part(box.right() - box.width() / 6, box.top(), box.width() / 6, box.height());
    QImage onWhite(form.size(), QImage::Format_RGB32);
    std::vector<PaintedItem *> order;
    for (PaintedLabel *label : {ui(form).Lab1_Time_Shade, ui(form).Lab1_TV3, ui(form).Lab1_TV2, ui(form).Lab1_TV1, ui(form).Lab1_Time_Number})
        order.push_back(label);
    for (int round = 0; round < 2; ++round) {
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        PaintedItem::paintAll(painter, order, part);
    }
    int white = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            QVERIFY(onWhite.pixel(x, y) != green.rgb());
            white += onWhite.pixel(x, y) == QColor(Qt::white).rgb();
        }
    QVERIFY(white > 0);
    QCOMPARE(pictures(form).count(), kept);
    QCOMPARE(pictures(form).reused(), reused);
}

// At a large scale a minute's pictures alone fill the budget: the least recently used go, the
// ones the next ticks ask for stay.
void KeptPicturesTest::theLeastRecentlyUsedGoFirst()
{
    GlyphCache::CellPictures cells;
    cells.useLook("look", {});
    // Each the largest picture kept: sixteen fill the budget.
    QImage picture(128, int(GlyphCache::CellPictures::LargestPicture / (128 * 4)), QImage::Format_RGB32);
    QCOMPARE(picture.sizeInBytes(), GlyphCache::CellPictures::LargestPicture);
    const auto key = [](int n) { return QByteArray::number(n); };
    for (int n = 0; n <= 10; ++n)
        cells.keep(key(n), picture);
    QVERIFY(cells.find(key(5)));
    for (int n = 11; n <= 23; ++n)
        cells.keep(key(n), picture);
    QCOMPARE(cells.count(), 16);
    QCOMPARE(cells.bytes(), GlyphCache::CellPictures::Budget);
    for (int n : {23, 11, 10, 9, 5})
        QVERIFY2(cells.find(key(n)), qPrintable(key(n)));
    for (int n : {8, 6, 4, 0})
        QVERIFY2(!cells.find(key(n)), qPrintable(key(n)));
    // A picture kept again under its name replaces the old one.
    cells.keep(key(23), picture);
    QCOMPARE(cells.count(), 16);
    QCOMPARE(cells.bytes(), GlyphCache::CellPictures::Budget);
}

// A kerned "11" moves every glyph of the text by a fraction of a pixel, and the turn of the
// minute repaints most of it: too large to keep whole, such a part is kept as columns, and the
// next minute shows the hour and minute from them.
void KeptPicturesTest::aWholeTextMovedByAKernedPairIsServedTheNextMinute()
{
    WindowsFixture windows(QTime(9, 0, 8));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    if (form.devicePixelRatioF() != 1)
        QSKIP("columns are kept at one device pixel per pixel");
    paintPending();
    int served = 0; // by the third minute's ticks that move the whole text
    for (int minute = 0; minute < 3; ++minute)
        for (int second = 9; second <= 13; ++second) {
            const quint64 before = pictures(form).reused();
            windows.fake.clock.set(QTime(9, minute, second, 5));
            ui(form).Timer1Timer();
            paintPending();
            QVERIFY2(differingRows(held(form), fresh(form)) == 0, qPrintable(QStringLiteral("%1:%2").arg(minute).arg(second)));
            if (minute == 2 && (second == 11 || second == 12))
                served += int(pictures(form).reused() - before);
        }
    // Each of the two ticks is served by more than the one picture of a changed digit.
    QVERIFY2(served >= 6, qPrintable(QString::number(served)));
}

// A paint names its part in bytes it reuses for the next part: a picture found by such a name
// is still found, and still given up, by its own name once the bytes have changed.
void KeptPicturesTest::aNameAskedInBorrowedBytesIsNotKept()
{
    GlyphCache::CellPictures cells;
    cells.useLook("look", {});
    QImage picture(128, int(GlyphCache::CellPictures::LargestPicture / (128 * 4)), QImage::Format_RGB32);
    cells.keep("a", picture);
    cells.keep("b", picture);
    char name[] = "a";
    QVERIFY(cells.find(QByteArray::fromRawData(name, 1)));
    name[0] = 'b';
    for (int n = 0; n < 16; ++n)
        cells.keep(QByteArray::number(n), picture);
    QCOMPARE(cells.count(), 16);
    QVERIFY(!cells.find("a"));
    QVERIFY(!cells.find("b"));
    QVERIFY(cells.find("0"));
}

void KeptPicturesTest::aRepaintOfSeveralRectanglesShowsAFreshDrawing()
{
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    const quint64 reused = pictures(form).reused();
    // The same seconds again, each tick's part repainted together with rectangles beside and
    // across it: the toolkit hands over one region of several rectangles.
    const QRect box = ui(form).Lab1_Time_Number->geometry();
    for (int s = 1; s <= 9; ++s) {
        windows.fake.clock.set(QTime(9, 1, s, 5));
        ui(form).Timer1Timer();
        form.update(QRect(box.right() - 3, box.top() - 2, 6, 5));
        form.update(QRect(box.center().x(), box.bottom() - 4, 3, 3));
        paintPending();
        QVERIFY2(differingRows(held(form), fresh(form)) == 0, qPrintable(QString::number(s)));
    }
    // A kept part repainted alone, then with a rectangle inside it.
    for (int s = 1; s <= 9; ++s) {
        windows.fake.clock.set(QTime(9, 2, s, 5));
        ui(form).Timer1Timer();
        paintPending();
        form.update(QRect(box.right() - box.width() / 6, box.top(), box.width() / 6, box.height()));
        form.update(QRect(box.left(), box.top(), 2, 2));
        paintPending();
        QVERIFY2(differingRows(held(form), fresh(form)) == 0, qPrintable(QString::number(s)));
    }
    QVERIFY(pictures(form).reused() > reused);
}

void KeptPicturesTest::aStackCutByTheWindowsEdgeShowsAFreshDrawing()
{
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    // The stack moved until its last digits stand past the window's right edge, then its
    // lower edge.
    const QRect box = ui(form).Lab1_Time_Number->geometry();
    for (const QPoint by : {QPoint(form.width() - box.right() + box.width() / 8, 0),
                            QPoint(0, form.height() - box.bottom() + box.height() / 3)}) {
        for (PaintedLabel *label : timeStack(form))
            label->move(label->left() + by.x(), label->top() + by.y());
        paintPending();
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
        QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
        QCOMPARE(firstStale(windows, QTime(9, 1, 0), 1, 9), 0);
        for (PaintedLabel *label : timeStack(form))
            label->move(label->left() - by.x(), label->top() - by.y());
        paintPending();
    }
}

void KeptPicturesTest::aPartialGrabLeavesTheWindowAsDrawn()
{
    // A drawing of the window's corner onto another image goes through the window's own
    // paint: it neither disturbs what the window holds nor serves it a wrong picture.
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    const QRect box = ui(form).Lab1_Time_Number->geometry();
    const QRect corner(0, 0, box.right() + 1, box.bottom() + 1);
    for (int s = 1; s <= 9; ++s) {
        windows.fake.clock.set(QTime(9, 1, s, 5));
        ui(form).Timer1Timer();
        paintPending();
        const QImage part = form.grab(corner).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = fresh(form);
        QVERIFY2(part == whole.copy(QRect(corner.topLeft() * whole.devicePixelRatio(), part.size())),
                 qPrintable(QString::number(s)));
        QVERIFY2(differingRows(held(form), whole) == 0, qPrintable(QString::number(s)));
    }
    QCOMPARE(firstStale(windows, QTime(9, 2, 0), 1, 9), 0);
}

void KeptPicturesTest::theOptionsAndBackShowAFreshDrawing()
{
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    ui(form).Pan1_OptionClick();
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    ui(form).Pan1_TimeClick();
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    ui(form).Pan1_DateClick();
    paintPending();
    QCOMPARE(differingRows(held(form), fresh(form)), 0);
    ui(form).Pan1_TimeClick();
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 1, 0), 1, 9), 0);
}

void KeptPicturesTest::aHugeFontShowsAFreshDrawing()
{
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    for (int points : {200, 3, 48}) {
        for (PaintedLabel *label : timeStack(form))
            label->setFontSize(points);
        paintPending();
        QVERIFY2(differingRows(held(form), fresh(form)) == 0, qPrintable(QString::number(points)));
        QVERIFY2(firstStale(windows, QTime(9, 0, 0), 1, 12) == 0, qPrintable(QString::number(points)));
        QVERIFY2(firstStale(windows, QTime(9, 1, 0), 1, 12) == 0, qPrintable(QString::number(points)));
    }
}

void KeptPicturesTest::theFramesFollowTheDesktopsPalette()
{
    // The frames' edges are the desktop's; so are the layers' system colours. A palette that
    // changes them, then the one before again: every tick shows what a fresh drawing shows.
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    for (PaintedLabel *layer : {ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3})
        layer->setFontColour(Colours::clBtnHighlight);
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    const QPalette desktop = QGuiApplication::palette();
    QPalette changed = desktop;
    // Not the window's background: only the desktop's palette tells the old look from the new.
    for (QPalette::ColorRole role : {QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Midlight, QPalette::Shadow})
        changed.setColor(role, QColor(0x30, 0x90, 0xd0));
    for (int round = 0; round < 2; ++round) {
        QGuiApplication::setPalette(changed);
        paintPending();
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
        QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
        QGuiApplication::setPalette(desktop);
        paintPending();
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
        QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    }
    // A system colour, then a plain one, then the system colour again.
    for (TColor colour : {TColor(0x00ff00), TColor(Colours::clBtnHighlight)}) {
        for (PaintedLabel *layer : {ui(form).Lab1_TV1, ui(form).Lab1_TV2, ui(form).Lab1_TV3})
            layer->setFontColour(colour);
        paintPending();
        QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    }
    // The window's background in the desktop's face colour, which the palette then changes.
    ui(form).Pan1_OptionClick();
    if (!ui(form).CBox_Fon->isChecked())
        ui(form).CBox_Fon->click();
    QVERIFY(ui(form).CBox_Fon->isChecked());
    ui(form).Pan1_TimeClick();
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    changed.setColor(QPalette::Button, QColor(0x70, 0x20, 0x70));
    for (int round = 0; round < 2; ++round) {
        QGuiApplication::setPalette(changed);
        paintPending();
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0x70, 0x20, 0x70));
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
        QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
        QGuiApplication::setPalette(desktop);
        paintPending();
        QCOMPARE(differingRows(held(form), fresh(form)), 0);
        QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 9), 0);
    }
}

void KeptPicturesTest::hoursOfTicksShowAFreshDrawing()
{
    WindowsFixture windows(QTime(22, 59, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    const QDateTime start = windows.fake.clock.current;
    for (int i = 1; i <= 3 * 3600; ++i) {
        windows.fake.clock.current = start.addSecs(i).addMSecs(5);
        ui(form).Timer1Timer();
        paintPending();
        if (i % 97 == 0 || i % 3600 < 3)
            QVERIFY2(differingRows(held(form), fresh(form)) == 0, qPrintable(QString::number(i)));
    }
    // Three hours on, over midnight.
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("01:59:00"));
    QVERIFY(pictures(form).bytes() <= pictures(form).budget());
}

void KeptPicturesTest::shadowsAndVolumeChangedWhileTickingShowAFreshDrawing()
{
    WindowsFixture windows(QTime(9, 0, 0));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    QCOMPARE(firstStale(windows, QTime(9, 0, 0), 1, 5), 0);
    // Every distance, each with the volume on and off, and the same seconds each time: the
    // pictures of one arrangement never serve another.
    for (int round = 0; round < 2; ++round)
        for (int distance = -1; distance <= 9; ++distance)
            for (int volume = 0; volume < 2; ++volume) {
                ui(form).Edit2_Long->setText(QString::number(distance));
                ui(form).CBox_V->click();
                paintPending();
                const QString step = QStringLiteral("distance %1, round %2, volume %3").arg(distance).arg(round).arg(volume);
                const PaintedLabel *base = ui(form).CBox_V->isChecked() ? ui(form).Lab1_Time_Number : ui(form).Lab1_TV3;
                QCOMPARE(ui(form).Lab1_Time_Shade->left() - base->left(), distance);
                QVERIFY2(differingRows(held(form), fresh(form)) == 0, qPrintable(step));
                QVERIFY2(firstStale(windows, QTime(9, 0, 0), 1, 5) == 0, qPrintable(step));
            }
}

QTEST_MAIN(KeptPicturesTest)
#include "tst_kept_pictures.moc"
