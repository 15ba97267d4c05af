// SPDX-License-Identifier: GPL-3.0-or-later
// Times the clock's own save and load of its settings file in the current directory; prints
// "save <µs>" and "load <µs>", each the median of 25 runs after one unmeasured run.
#include "app/form1.h"
#include "app/program.h"
#include "platform/base/font_spec.h"
#include "platform/desktop/desktop_services.h"
#include "support/form1_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
template <typename F>
qint64 medianMicroseconds(F run)
{
    run();
    std::vector<qint64> times;
    for (int i = 0; i < 25; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1000);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Fonts::installSubstitutes();
    DesktopServices services(App::Title, App::BeepSoundName);
    TForm1 form1(services.desktop);
    ui(form1).CBox_Save->setChecked(true);
    std::printf("save %lld\n", medianMicroseconds([&] { form1.saveSettings(); }));
    std::printf("load %lld\n", medianMicroseconds([&] { form1.loadSettings(); }));
    return 0;
}
