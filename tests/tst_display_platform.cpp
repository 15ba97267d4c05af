// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of windowing platform at start-up: X11 through XWayland in a Wayland session,
// unless the user named a platform.
#include "platform/window/display_platform.h"

#include <QTest>

// Each row gives an environment as NAME=value strings and the platform DisplayPlatform::choose
// must return for it; an empty QByteArray means it names none and leaves the choice to Qt.
class DisplayPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void DisplayPlatformTest::choice_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<QByteArray>("platform");

    // A semicolon list makes Qt try xcb first and fall back to wayland if X11 cannot be reached.
    const QByteArray xwayland("xcb;wayland");
    QTest::newRow("X11 session") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << QByteArray();
    QTest::newRow("no session type, no Wayland") << QStringList{"DISPLAY=:0"} << QByteArray();
    QTest::newRow("Wayland session") << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << xwayland;
    QTest::newRow("Wayland display alone") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << xwayland;
    QTest::newRow("session type alone") << QStringList{"XDG_SESSION_TYPE=wayland"} << xwayland;
    // A platform the user set wins over the session, so nothing is chosen for them.
    QTest::newRow("the user chose Wayland") << QStringList{"XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=wayland"} << QByteArray();
    QTest::newRow("the user chose X11 in an X11 session") << QStringList{"XDG_SESSION_TYPE=x11", "QT_QPA_PLATFORM=xcb"} << QByteArray();
    QTest::newRow("an empty choice is none") << QStringList{"XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM="} << xwayland;
    // A session type other than wayland, with no WAYLAND_DISPLAY, leaves the platform alone.
    QTest::newRow("text console") << QStringList{"XDG_SESSION_TYPE=tty"} << QByteArray();
}

void DisplayPlatformTest::choice()
{
    QFETCH(QStringList, variables);
    QFETCH(QByteArray, platform);
    // Built empty rather than from the process's own variables, so the machine running the test
    // cannot change the outcome.
    QProcessEnvironment environment;
    for (const QString &variable : variables) {
        // Only the first '=' splits the name from the value, so "QT_QPA_PLATFORM=" inserts the
        // variable with an empty value.
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QCOMPARE(DisplayPlatform::choose(environment), platform);
}

QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "tst_display_platform.moc"
