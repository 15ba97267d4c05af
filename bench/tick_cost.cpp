// SPDX-License-Identifier: GPL-3.0-or-later
// The tick's cost in a long run, offscreen, on the scripted clock: the window ticks through
// BENCH_WARM_TICKS seconds (default an hour), then BENCH_TICKS more (default 300) in
// countedTicks(). Run under callgrind with --toggle-collect=countedTicks and divide the count
// by the ticks; bench/tick_cost.sh does both. Starts at BENCH_START (default 13:29:00): the
// counted ticks then lie inside an hour the window has shown for half an hour, away from the
// turn of an hour, which moves the whole text (a kerned "11") and brings new places.
#include "support/window_pixels.h"
#include "support/windows_fixture.h"

#include <QApplication>
#include <cstdio>

namespace {
// Counts the window's paints: one a tick, as on X.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void tick(WindowsFixture &windows, const QDateTime &at)
{
    windows.fake.clock.current = at.addMSecs(5);
    ui(windows.form1).Timer1Timer();
    paintPending();
}
} // namespace

// Not inlined: callgrind counts from its entry to its return.
__attribute__((noinline)) void countedTicks(WindowsFixture &windows, const QDateTime &from, int ticks)
{
    for (int i = 1; i <= ticks; ++i)
        tick(windows, from.addSecs(i));
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int warm = qEnvironmentVariableIsSet("BENCH_WARM_TICKS") ? qEnvironmentVariableIntValue("BENCH_WARM_TICKS") : 3600;
    const int counted = qEnvironmentVariableIsSet("BENCH_TICKS") ? qEnvironmentVariableIntValue("BENCH_TICKS") : 300;
    const QTime startTime = QTime::fromString(qEnvironmentVariable("BENCH_START", QStringLiteral("13:29:00")));
    if (!startTime.isValid())
        return 2;
    WindowsFixture windows(startTime);
    if (!windows.show())
        return 1;
    paintPending();
    const QDateTime start = windows.fake.clock.current;
    for (int i = 1; i <= warm; ++i)
        tick(windows, start.addSecs(i));
    PaintCount count;
    windows.form1->installEventFilter(&count);
    countedTicks(windows, start.addSecs(warm), counted);
    std::printf("ticks %d after %d, shown %s, paints %d\n", counted, warm,
                qPrintable(ui(windows.form1).Lab1_Time_Number->text()), count.paints);
    return 0;
}
