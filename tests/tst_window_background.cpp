// SPDX-License-Identifier: GPL-3.0-or-later
// The main window paints its own background: every pixel of every part it repaints is drawn
// anew, in every mode, after a change of colours or palette, whatever part is asked for, and
// nothing of an earlier mode or text stays behind.
#include "display/clock_face.h"
#include "platform/text/painted_items.h"
#include "support/window_pixels.h"
#include "support/windows_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QtMath>
#include <cstring>

namespace {
// A colour the window never shows: what the backing store holds before a repaint.
const QRgb Poison = qRgb(0xff, 0x00, 0xfe);

// Returns the bounding rectangle of every pixel that differs between the two images, or an empty
// rectangle when they match. Each scan line is first compared as raw bytes, and only lines that
// differ are walked pixel by pixel. Uniting one-pixel rectangles grows a bounding box, so
// differences at (2, 3) and (5, 1) give (2, 1, 4 x 3). Images of different sizes give a rectangle
// covering both sizes, after a warning.
QRect differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        qWarning() << "sizes" << a.size() << b.size();
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    QRect region;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    region |= QRect(x, y, 1, 1);
    return region;
}

// Formats a rectangle for failure messages; an empty QRect() reads "(0, 0, 0 x 0)".
QString describe(const QRect &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Fills the window's backing store with the poison, as if the window had shown garbage there.
void poison(QWidget &window)
{
    // The fill uses the Source composition mode so the poison replaces what the store holds,
    // including its alpha, instead of blending with it. The rectangle is the window's logical
    // size, and the painter maps it onto the store's device pixels.
    QPaintDevice *device = window.backingStore()->paintDevice();
    QPainter painter(device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), window.size()), QColor(Poison));
}

// The pixels of a region of the window still holding the poison.
QRect poisoned(QWidget &window, const QRegion &within)
{
    // Only device pixels lying wholly inside each logical rectangle are checked, because a pixel
    // the part only partly covers may rightly keep what was there. At ratio 1.5, the logical
    // rectangle (1, 1, 2 x 2) scales to 1.5 through 4.5, and only device columns and rows 2 and 3
    // are checked. Alpha is masked off, so the comparison is on colour alone.
    const QImage image = held(window);
    const qreal ratio = window.devicePixelRatioF();
    QRect found; // in device pixels
    // Iterating a QRegion yields the rectangles that make it up, so any holes cut from the region
    // are never checked.
    for (const QRect &logical : within) {
        // The device pixels wholly inside the logical part.
        const QRectF scaled(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio);
        const QRect r(QPoint(qCeil(scaled.left()), qCeil(scaled.top())), QPoint(qFloor(scaled.right()) - 1, qFloor(scaled.bottom()) - 1));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((image.pixel(x, y) & 0xffffff) == (Poison & 0xffffff))
                    found |= QRect(x, y, 1, 1);
    }
    return found;
}
} // namespace

// Each case builds its own WindowsFixture with the clock at 12:30:45, so no state carries from one
// case to the next.
class WindowBackgroundTest : public QObject {
    Q_OBJECT

private slots:
    void everyModeShowsAFreshDrawing();
    void aRepaintedPartHoldsNothingOfBefore();
    void arbitraryPartsAddUpToAFreshDrawing();
    void aPaletteChangeRepaintsEverything();
    void aSmallerFontLeavesNothingBehind();
    void aPartBesideAFrameShowsAFreshDrawing_data();
    void aPartBesideAFrameShowsAFreshDrawing();
};

void WindowBackgroundTest::everyModeShowsAFreshDrawing()
{
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    const QList<std::pair<const char *, std::function<void()>>> modes{
        {"options", [&] { ui(form).Pan1_OptionClick(); }}, {"time", [&] { ui(form).Pan1_TimeClick(); }},
        {"date", [&] { ui(form).Pan1_DateClick(); }},      {"options", [&] { ui(form).Pan1_OptionClick(); }},
        {"date", [&] { ui(form).Pan1_DateClick(); }},      {"time", [&] { ui(form).Pan1_TimeClick(); }},
        {"options", [&] { ui(form).Pan1_OptionClick(); }}, {"time", [&] { ui(form).Pan1_TimeClick(); }},
    };
    // The fixture starts at second 45, so the eight ticks show seconds 46 to 53. Each tick has a
    // new time to draw.
    int second = 46;
    for (const auto &[name, go] : modes) {
        go();
        // The mode change is painted before the tick, so the tick's repaint lands on an already
        // drawn mode, as it would on screen.
        paintPending();
        windows.fake.clock.set(QTime(12, 30, second++, 5));
        ui(form).Timer1Timer();
        paintPending();
        // The pixels the window holds are compared with a drawing made from scratch; any
        // difference is reported as its bounding box.
        const QRect wrong = differing(held(form), fresh(form));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 (%2 x %3): differs within %4")
                                                 .arg(QLatin1String(name)).arg(form.width()).arg(form.height())
                                                 .arg(describe(wrong))));
    }
}

// The window starts in time mode, so only date and options need a click, and the modes are visited
// in that order.
void WindowBackgroundTest::aRepaintedPartHoldsNothingOfBefore()
{
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    for (const char *mode : {"time", "date", "options"}) {
        if (qstrcmp(mode, "date") == 0)
            ui(form).Pan1_DateClick();
        if (qstrcmp(mode, "options") == 0)
            ui(form).Pan1_OptionClick();
        paintPending();
        // Parts of every size and place: between the panels, across the page control's edge, the
        // last digit's cell, a row, a column, the whole window.
        const QRect parts[] = {QRect(0, 0, 1, 1), QRect(320, 0, 60, 95), QRect(326, 26, 45, 5),
                               QRect(370, 0, 12, form.height()), QRect(0, 90, form.width(), 5),
                               QRect(250, 10, 30, 40), QRect(575, 180, 5, 13), QRect(form.rect())};
        for (const QRect &part : parts) {
            // The whole store is poisoned again before each part, so pixels left over from an
            // earlier part's repaint cannot hide a pixel this repaint missed.
            poison(form);
            form.repaint(part);
            // A page of the page control fills itself; the toolkit leaves it out of the
            // window's repaint whatever the window does.
            QRegion mustBeDrawn = QRegion(part) & form.rect();
            if (ui(form).PageControl1->isVisible())
                mustBeDrawn -= QRect(ui(form).PageControl1->currentWidget()->mapTo(&form, QPoint(0, 0)),
                                     ui(form).PageControl1->currentWidget()->size());
            const QRect left = poisoned(form, mustBeDrawn);
            QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1, part %2: poison left within %3")
                                                    .arg(QLatin1String(mode)).arg(describe(part)).arg(describe(left))));
        }
        // The last part poisons the whole window, so the window is repainted in full before the
        // next mode is checked.
        form.update();
        paintPending();
    }
}

void WindowBackgroundTest::arbitraryPartsAddUpToAFreshDrawing()
{
    // Many partial repaints of every size, some repeating, some the kept pictures serve.
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    // A fixed seed gives the same sequence of parts on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int mode = 0; mode < 3; ++mode) {
        if (mode == 1)
            ui(form).Pan1_DateClick();
        if (mode == 2)
            ui(form).Pan1_OptionClick();
        paintPending();
        for (int i = 0; i < 200; ++i) {
            const int w = 1 + random.bounded(60), h = 1 + random.bounded(60);
            // Only the corner is bounded by the window, so a part may reach past its right or
            // bottom edge.
            const QRect part(random.bounded(form.width()), random.bounded(form.height()), w, h);
            if (i % 7 == 0) {
                // Every seventh step advances the clock by one second from the start. Step 0 sets
                // 12:30:45.005, the time already shown, and step 14 sets 12:30:47.005.
                windows.fake.clock.set(QTime(12, 30, 45).addSecs(i / 7).addMSecs(5));
                ui(form).Timer1Timer();
            }
            form.update(part);
            paintPending();
            // Checks run on steps 0, 20, …, 180 and on the last step, 199.
            if (i % 20 == 0 || i == 199) {
                const QRect wrong = differing(held(form), fresh(form));
                QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("mode %1, step %2, part %3: differs within %4")
                                                         .arg(mode).arg(i).arg(describe(part)).arg(describe(wrong))));
            }
        }
    }
}

void WindowBackgroundTest::aPaletteChangeRepaintsEverything()
{
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    paintPending();
    const QPalette before = QApplication::palette();
    // Runs three ticks at 12:31:00 to 12:31:02 before comparing. It returns an empty string on
    // success, so the code below keeps only the first failing step.
    const auto check = [&](const char *step) {
        paintPending();
        for (int s = 0; s < 3; ++s) {
            windows.fake.clock.set(QTime(12, 31, s, 5));
            ui(form).Timer1Timer();
            paintPending();
        }
        const QRect wrong = differing(held(form), fresh(form));
        return wrong.isEmpty() ? QString() : QStringLiteral("%1: differs within %2").arg(QLatin1String(step), describe(wrong));
    };
    QString failure;
    // The desktop's palette changes while the window shows the system's colour.
    ui(form).CBox_Fon->setChecked(true);
    // A failure skips the remaining checks but not the steps themselves, so the application
    // palette is still restored at the end.
    if (failure.isEmpty())
        failure = check("Windows checked");
    QPalette dark = before;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Dark, QPalette::Light, QPalette::Mid,
                                     QPalette::Shadow, QPalette::Midlight})
        dark.setColor(role, QColor(0x30, 0x30, 0x38).lighter(100 + int(role) * 10));
    QApplication::setPalette(dark);
    if (failure.isEmpty())
        failure = check("dark desktop palette");
    ui(form).CBox_Fon->setChecked(false);
    if (failure.isEmpty())
        failure = check("Windows unchecked");
    QApplication::setPalette(before);
    if (failure.isEmpty())
        failure = check("palette back");
    ui(form).Pan1_TimeClick();
    if (failure.isEmpty())
        failure = check("time mode");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void WindowBackgroundTest::aSmallerFontLeavesNothingBehind()
{
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    paintPending();
    ui(form).Pan1_OptionClick();
    // The size grows to 70 and then drops to 9, so the smaller text has the largest area of the
    // larger text's pixels to leave behind.
    for (int size : {20, 70, 9, 40}) {
        FontSpec font = form.clockFace().font(ClockFace::Time);
        font.size = size;
        // The font is queued before the click, so the click has a font to take.
        windows.fake.dialogs.fonts.push_back(font);
        ui(form).Pan2_FTClick();
        paintPending();
        const QRect wrong = differing(held(form), fresh(form));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("size %1: %2").arg(size).arg(describe(wrong))));
    }
}

void WindowBackgroundTest::aPartBesideAFrameShowsAFreshDrawing_data()
{
    // A part that ends next to a frame's edge, or a control above the face that repaints
    // itself (a tab under the pointer): at twice the scale and more, a frame's one-pixel line
    // covers device pixels of the row or column beside it too.
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("side");
    // Four sides for each of the two frames make eight rows. A ninth row, in options mode with an
    // empty side, leaves the part null.
    for (const char *frame : {"time", "date"})
        for (const char *side : {"above the lower edge", "left of the right edge", "below the upper edge",
                                 "right of the left edge"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(frame), QLatin1String(side))))
                << QString::fromLatin1(frame) << QString::fromLatin1(side);
    QTest::newRow("the page control repaints itself") << QStringLiteral("options") << QString();
}

void WindowBackgroundTest::aPartBesideAFrameShowsAFreshDrawing()
{
    QFETCH(QString, frame);
    QFETCH(QString, side);
    WindowsFixture windows(QTime(12, 30, 45));
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    paintPending();
    const QRect box = (frame == QLatin1String("time") ? ui(form).Bevel_Time : ui(form).Bevel_Date)->geometry();
    QRect part;
    // Each part lies inside the frame and touches one of its edges. For a box whose bottom() is
    // 129, "above the lower edge" covers rows 119 to 128. "below the upper edge" starts one row
    // inside, at top() + 1.
    if (side == QLatin1String("above the lower edge"))
        part = QRect(box.left() + 20, box.bottom() - 10, 20, 10);
    else if (side == QLatin1String("left of the right edge"))
        part = QRect(box.right() - 10, box.top() + 20, 10, 20);
    else if (side == QLatin1String("below the upper edge"))
        part = QRect(box.left() + 20, box.top() + 1, 20, 10);
    else if (side == QLatin1String("right of the left edge"))
        part = QRect(box.left() + 1, box.top() + 20, 10, 20);
    // For the page-control row no side matches, and a default QRect is null, so the page control
    // repaints itself instead of a part of the window.
    if (part.isNull())
        ui(form).PageControl1->update();
    else
        form.update(part);
    paintPending();
    const QRect wrong = differing(held(form), fresh(form));
    // The ratio is printed because the overlap this case targets only appears at a ratio of two
    // and above.
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("at %1 x: frame %2, part %3: differs within %4 (device pixels)")
                                             .arg(form.devicePixelRatioF()).arg(describe(box), describe(part), describe(wrong))));
}

QTEST_MAIN(WindowBackgroundTest)
#include "tst_window_background.moc"
