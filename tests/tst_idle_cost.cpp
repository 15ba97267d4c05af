// SPDX-License-Identifier: GPL-3.0-or-later
// What the clock leaves undone while nobody can see it: the folded-away controls neither blink
// nor repaint, glyphs are drawn without waking other threads, and a huge stored font size
// costs no more than the box can show.
#include "app/program.h"
#include "platform/desktop/desktop_services.h"
#include "platform/text/glyph_cache.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/edit_box.h"
#include "platform/window/window_order.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleHints>
#include <QTabWidget>
#include <QTest>

class IdleCostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::styleHints()->setCursorFlashTime(1000); }
    // First: a window shown before may have left pooled threads behind.
    void newGlyphsStartNoThreads();
    void foldedControlsDoNotBlink();
    void theDesktopBeeperStartsNoThreadBeforeItRings();
    void aHugeStoredSizeIsDrawnAsTheBoxAllows();
    void theHelpWindowIsMadeWhenFirstOpened();
    void noGlyphIsDrawnBeforeTheWindowShows();
};

namespace {
// Counts the timer events the text cursor's blinking sends to an edit box's inner control.
class TimerCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Timer;
        return false;
    }
};

int threadsOfThisProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
} // namespace

void IdleCostTest::foldedControlsDoNotBlink()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Right after the start the focus is in the hour box, out of sight in time mode.
    QCOMPARE(QApplication::focusWidget(), ui(form).Edit3_Hour);
    TimerCount ticks;
    for (QObject *inner : ui(form).Edit3_Hour->children())
        inner->installEventFilter(&ticks);

    for (auto mode : {&Form1Probe::Pan1_TimeClick, &Form1Probe::Pan1_DateClick}) {
        (ui(form).*mode)();
        ticks.count = 0;
        QTest::qWait(1200);
        QCOMPARE(ticks.count, 0);
        QVERIFY(!ui(form).PageControl1->updatesEnabled());
        QCOMPARE(QApplication::focusWidget(), ui(form).Edit3_Hour);
    }

    // Unfolded, the box blinks at the desktop's pace again.
    ui(form).Pan1_OptionClick();
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 1000);
    QVERIFY(ui(form).PageControl1->updatesEnabled());
    ui(form).Edit3_Hour->setFocus();
    ticks.count = 0;
    QTRY_VERIFY(ticks.count >= 2);
}

void IdleCostTest::newGlyphsStartNoThreads()
{
    Fonts::installSubstitutes();
    const int before = threadsOfThisProcess();
    QImage image(340, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Sizes not drawn before in this process: every glyph is drawn from its outline.
    for (int size : {47, 53, 58}) {
        PaintedLabel label(nullptr, QRect(8, 8, 310, 76), QStringLiteral("12:34:56"),
                           FontSpec{QStringLiteral("Times New Roman"), size, Colours::clRed, true});
        QPainter painter(&image);
        label.paint(painter, image.rect());
    }
    QCOMPARE(threadsOfThisProcess(), before);
}

void IdleCostTest::theDesktopBeeperStartsNoThreadBeforeItRings()
{
    const int before = threadsOfThisProcess();
    DesktopServices services(App::Title, App::BeepSoundName);
    QCOMPARE(threadsOfThisProcess(), before);
    // Nor loads the sound library.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains("/libcanberra.so"));
}

void IdleCostTest::aHugeStoredSizeIsDrawnAsTheBoxAllows()
{
    WindowsFixture windows(QTime(12, 30, 45), "[Option]\r\nFontTime_size=512\r\n");
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QCOMPARE(ui(form).Lab1_Time_Number->font().size, 512);
    // Drawn at the size that fills the box's width, a few dozen points.
    QVERIFY(ui(form).Lab1_Time_Number->drawnSize() < 100);
    // Every second still shows: the next tick writes the next text.
    windows.fake.clock.set(QTime(12, 30, 46, 5));
    ui(form).Timer1Timer();
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("12:30:46"));
    const QImage shown = form.grab().toImage();
    int ink = 0;
    for (int y = 9; y < 84; ++y)
        for (int x = 9; x < 318; ++x)
            ink += qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 60;
    QVERIFY2(ink > 1000, "the time is drawn in red");
}

void IdleCostTest::theHelpWindowIsMadeWhenFirstOpened()
{
    const auto helpWindows = [] {
        int count = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            count += qobject_cast<TForm2 *>(window) != nullptr;
        return count;
    };
    WindowsFixture w({.helpWindow = false});
    TForm1 &form1 = *w.form1;
    int made = 0;
    form1.attachHelpWindowMaker([&] {
        ++made;
        w.form2 = std::make_unique<TForm2>(w.desktop, App::Title, form1.windowIcon());
        return w.form2.get();
    });
    const std::unique_ptr<TForm2> &form2 = w.form2;
    QVERIFY(w.show());
    QCOMPARE(helpWindows(), 0);
    // Taken out of the top-most order before it exists, it is made outside it.
    ui(form1).CBox_Top->setChecked(false);
    QCOMPARE(helpWindows(), 0);

    ui(form1).Pan1_HelpClick();
    QCOMPARE(made, 1);
    QVERIFY(form2 && form2->isVisible());
    QCOMPARE(helpWindows(), 1);
    QVERIFY(!WindowOrder::isTopMost(form2.get()));
    // Closed and opened again, it is the same window.
    ui(form1).Pan1_HelpClick();
    QVERIFY(!form2->isVisible());
    ui(form1).Pan1_HelpClick();
    QCOMPARE(made, 1);
    QVERIFY(form2->isVisible());
}

QTEST_MAIN(IdleCostTest)
#include "tst_idle_cost.moc"

void IdleCostTest::noGlyphIsDrawnBeforeTheWindowShows()
{
    // The start writes the time (a new text for the stacks) before the window shows; the
    // glyphs' images wait for the first paint, after the window is mapped.
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    const std::shared_ptr<GlyphCache::FontGlyphs> glyphs = GlyphCache::SurfaceGlyphs::of(&form)->glyphsFor(
        ui(form).Lab1_Time_Number->font().toDrawnFont(), &form);
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("12:30:45"));
    QCOMPARE(glyphs->coverageCount(), 0);
    QVERIFY(windows.show());
    QTRY_VERIFY(glyphs->coverageCount() > 0);
}
