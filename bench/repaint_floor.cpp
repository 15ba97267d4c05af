// SPDX-License-Identifier: GPL-3.0-or-later
// What any Qt widget pays to show a change once a second, drawing nothing of its own: a window
// of the clock's size that asks every second for a digit-sized part to be repainted. Its CPU
// time is the floor under the clock's own, printed below the benchmark table.
// With TAVRIX_PAINT_LOG set it writes "<epoch ms> <tick> <pixels repainted>" to stderr on each
// repaint, as the clock does.
#include <QApplication>
#include <QDateTime>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class PaintLog : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        long long painted = 0;
        for (const QRect &part : static_cast<QPaintEvent *>(event)->region())
            painted += qint64(part.width()) * part.height();
        std::fprintf(stderr, "%lld %d %lld\n", QDateTime::currentMSecsSinceEpoch(), ++m_paints, painted);
        return false;
    }

private:
    int m_paints = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("repaint floor"));
    window.setAutoFillBackground(true);
    window.resize(376, 95);
    if (qEnvironmentVariableIsSet("TAVRIX_PAINT_LOG"))
        window.installEventFilter(new PaintLog);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &window, [&window] { window.update(250, 20, 50, 60); });
    timer.start(1000);
    window.show();
    return application.exec();
}
