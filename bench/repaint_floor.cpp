// SPDX-License-Identifier: GPL-3.0-or-later
// What any Qt widget pays to show a change once a second, drawing nothing of its own: a window
// of the clock's size that asks every second for a digit-sized part to be repainted. Its CPU
// time is the floor under the clock's own, printed below the benchmark table.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("repaint floor"));
    window.setAutoFillBackground(true);
    window.resize(376, 95);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &window, [&window] { window.update(250, 20, 50, 60); });
    timer.start(1000);
    window.show();
    return application.exec();
}
