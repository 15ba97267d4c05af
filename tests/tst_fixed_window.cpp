// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed windows: a size or a state the window manager forces on the main window or the
// help window is taken back, in every mode, and the window keeps what it had. A size the
// window manager holds it at (a tiling one) shows the mode's own parts alone, at the top left.
#include "support/windows_fixture.h"

#include "platform/widgets/bevel_panel.h"
#include "platform/window/centring.h"
#include "platform/window/fixed_window.h"

#include <QCheckBox>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

class FixedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void forcedChangeTakenBack_data();
    void forcedChangeTakenBack();
    void stretchFromTheCornerTakenBackToItsPlace_data();
    void stretchFromTheCornerTakenBackToItsPlace();
    void modeChangesAreNotUndone();
    void heldLargerShowsTheModeAlone_data();
    void heldLargerShowsTheModeAlone();
    void helpWindowKeepsItsSize();
    void aWindowThatMayGrowIsLeftAlone();
};

namespace {
// Records whether a window was ever seen at another size or in a stretched state.
class Stretches : public QObject {
public:
    Stretches(QWidget *window, QSize size) : m_size(size) { window->installEventFilter(this); }
    bool seen = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Resize && static_cast<QResizeEvent *>(event)->size() != m_size)
            seen = true;
        if (event->type() == QEvent::WindowStateChange
            && window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            seen = true;
        return false;
    }

private:
    QSize m_size;
};

// What the window manager does to a window behind the program's back.
void force(QWidget *window, const QString &how)
{
    if (how == QLatin1String("maximised"))
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
    else if (how == QLatin1String("full screen"))
        window->windowHandle()->setWindowStates(Qt::WindowFullScreen);
    else
        window->windowHandle()->resize(900, 700);
}
} // namespace

void FixedWindowTest::forcedChangeTakenBack_data()
{
    QTest::addColumn<QString>("mode"); // t, d, o
    QTest::addColumn<QString>("how");
    QTest::addColumn<QSize>("size");

    for (const char *how : {"maximised", "full screen", "resized"}) {
        QTest::addRow("time mode %s", how) << "t" << how << QSize(376, 95);
        QTest::addRow("date mode %s", how) << "d" << how << QSize(376, 193);
        QTest::addRow("options mode %s", how) << "o" << how << QSize(580, 193);
    }
}

void FixedWindowTest::forcedChangeTakenBack()
{
    QFETCH(QString, mode);
    QFETCH(QString, how);
    QFETCH(QSize, size);
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    if (mode == QLatin1String("d"))
        ui(form).Pan1_DateClick();
    else if (mode == QLatin1String("o"))
        ui(form).Pan1_OptionClick();
    QCOMPARE(form.size(), size);
    // The window system's answer to the mode's own resize comes first.
    QCoreApplication::processEvents();

    Stretches stretches(&form, size);
    force(&form, how);
    // The change reached the window before it was taken back.
    QTRY_VERIFY(stretches.seen);
    QTRY_COMPARE(form.size(), size);
    QTRY_COMPARE(form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), Qt::WindowStates());
    QCOMPARE(form.windowHandle()->size(), size);
    // Nothing else changed: the mode's panel and the stay-on-top choice.
    const BevelPanel *lowered = mode == QLatin1String("t") ? ui(form).Pan1_Time
                                : mode == QLatin1String("d") ? ui(form).Pan1_Date : ui(form).Pan1_Option;
    QCOMPARE(lowered->outerBevel(), BevelPanel::Bevel::Lowered);
    QVERIFY(ui(form).CBox_Top->isChecked());
}

void FixedWindowTest::stretchFromTheCornerTakenBackToItsPlace_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QSize>("size");
    QTest::newRow("time mode") << "t" << QSize(376, 95);
    QTest::newRow("options mode") << "o" << QSize(580, 193);
}

// A window manager that stretches the window over the whole screen puts it at the screen's
// corner, and may give it back there: the window goes back to its size and to its place.
void FixedWindowTest::stretchFromTheCornerTakenBackToItsPlace()
{
    QFETCH(QString, mode);
    QFETCH(QSize, size);
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    if (mode == QLatin1String("o"))
        ui(form).Pan1_OptionClick();
    // The user's place, once the centring is over, on screen in either mode.
    QTRY_VERIFY(!Centring::isCentring(&form));
    const QPoint place(40, 60);
    form.windowHandle()->setPosition(place);
    QTRY_COMPARE(form.geometry().topLeft(), place);
    QCOMPARE(form.size(), size);

    Stretches stretches(&form, size);
    form.windowHandle()->setGeometry(form.screen()->geometry());
    QTRY_VERIFY(stretches.seen);
    QTRY_COMPARE(form.size(), size);
    QTRY_COMPARE(form.geometry().topLeft(), place);
    QCOMPARE(form.windowHandle()->geometry(), QRect(place, size));
}

void FixedWindowTest::modeChangesAreNotUndone()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    ui(form).Pan1_TimeClick();
    ui(form).Pan1_DateClick();
    QTest::qWait(50);
    QCOMPARE(form.size(), QSize(376, 193));
    QCOMPARE(form.windowHandle()->size(), QSize(376, 193));
}

void FixedWindowTest::heldLargerShowsTheModeAlone_data()
{
    QTest::addColumn<QString>("mode"); // t, d, o
    QTest::addColumn<QSize>("size");
    QTest::newRow("time mode") << "t" << QSize(376, 95);
    QTest::newRow("date mode") << "d" << QSize(376, 193);
    QTest::newRow("options mode") << "o" << QSize(580, 193);
}

void FixedWindowTest::heldLargerShowsTheModeAlone()
{
    QFETCH(QString, mode);
    QFETCH(QSize, size);
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    QVERIFY(ui(form).PageControl1); // the options are made, beyond the clock's edge
    if (mode == QLatin1String("d"))
        ui(form).Pan1_DateClick();
    else if (mode == QLatin1String("o"))
        ui(form).Pan1_OptionClick();
    QCoreApplication::processEvents();
    QCOMPARE(form.size(), size);
    // A mode's own size needs no curtain.
    const auto curtain = [&form] { return form.findChild<QWidget *>(QStringLiteral("fixedWindowCurtain")); };
    QVERIFY(!curtain() || !curtain()->isVisible());
    const QImage normal = form.grab().toImage();

    // The size a tiling window manager gives the window, delivered at once: what shows before
    // the window asks for its size back is what such a window manager keeps on the screen.
    const QSize tile(1276, 778);
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        form.windowHandle(), QRect(form.windowHandle()->position(), tile));
    QCOMPARE(form.size(), tile);
    const QImage held = form.grab().toImage();
    QCOMPARE(held.size(), tile);
    // The mode's parts where they were, at the top left, and nothing else: beyond the mode's
    // size (the date panel, the options, their frames) only the window's background.
    const QRect own(QPoint(0, 0), size);
    QCOMPARE(held.copy(own), normal);
    const QRgb background = form.palette().color(QPalette::Window).rgb();
    int others = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (!own.contains(x, y) && held.pixel(x, y) != background)
                ++others;
    QCOMPARE(others, 0);
    // No click reaches a part beyond the mode's size: the options' tabs, the date panel.
    for (const QPoint at : {QPoint(400, 20), QPoint(100, 150), QPoint(600, 300)}) {
        if (own.contains(at))
            continue;
        const QWidget *hit = form.childAt(at);
        QVERIFY2(hit && hit == curtain(), qPrintable(QStringLiteral("%1,%2 reaches %3").arg(at.x()).arg(at.y())
                                                         .arg(hit ? hit->metaObject()->className() : "nothing")));
    }

    // Back at the mode's size, the window is as it was.
    QTRY_COMPARE(form.size(), size);
    QVERIFY(!curtain()->isVisible());
    QCOMPARE(form.grab().toImage(), normal);
}

void FixedWindowTest::helpWindowKeepsItsSize()
{
    WindowsFixture windows;
    QVERIFY(windows.show());
    ui(windows.form1).Pan1_HelpClick();
    TForm2 &help = *windows.form2;
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    const QSize size = help.size();
    for (const char *how : {"maximised", "full screen", "resized"}) {
        Stretches stretches(&help, size);
        force(&help, QString::fromLatin1(how));
        QTRY_VERIFY2(stretches.seen, how);
        QTRY_COMPARE(help.size(), size);
        QTRY_COMPARE(help.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), Qt::WindowStates());
    }
}

void FixedWindowTest::aWindowThatMayGrowIsLeftAlone()
{
    // Between its minimum and maximum the window takes whatever size it is given.
    QWidget window;
    window.setMinimumSize(100, 100);
    window.setMaximumSize(400, 400);
    window.resize(200, 200);
    FixedWindow::keep(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.windowHandle()->resize(300, 250);
    QTRY_COMPARE(window.size(), QSize(300, 250));
    QTest::qWait(50);
    QCOMPARE(window.size(), QSize(300, 250));
    window.windowHandle()->resize(900, 50);
    QTRY_COMPARE(window.size(), QSize(400, 100));
}

QTEST_MAIN(FixedWindowTest)
#include "tst_fixed_window.moc"
