// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's window with the settings file of the current directory: loads it as the start
// does, reads the stay-on-top key as the showing does, saves it as a close does, and prints
// the peak memory of the whole process and the times:
//   "peak_kb <KiB>", "load_ms <ms>", "first_read_ms <ms>", "next_read_us <µs>", "save_ms <ms>",
//   "cpu_ms <ms>".
// With "--save" the save is made; without it the file is left as it was.
#include "app/form1.h"
#include "app/program.h"
#include "platform/base/font_spec.h"
#include "platform/desktop/desktop_services.h"
#include "platform/ini/ini_file.h"
#include "support/form1_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    const bool save = argc > 1 && std::strcmp(argv[1], "--save") == 0;
    QApplication application(argc, argv);
    Fonts::installSubstitutes();
    DesktopServices services(App::Title, App::BeepSoundName);

    QElapsedTimer timer;
    timer.start();
    TForm1 form1(services.desktop); // the look is read in the window's creation
    form1.completeStart();           // and the whole load onto the options
    std::printf("load_ms %lld\n", timer.elapsed());

    {
        // A reader of its own, as the showing's read: the first read parses the file, the
        // next one uses the parse. It is gone before the save, as in the program.
        timer.restart();
        const IniFile file(QStringLiteral("./Tavrix2_0.ini"));
        file.ReadString(QStringLiteral("Option"), QStringLiteral("Long"), {});
        std::printf("first_read_ms %lld\n", timer.elapsed());
        timer.restart();
        file.ReadString(QStringLiteral("Option"), QStringLiteral("CBox_Top"), {});
        std::printf("next_read_us %lld\n", timer.nsecsElapsed() / 1000);
    }

    if (save) {
        ui(form1).CBox_Save->setChecked(true);
        timer.restart();
        form1.saveSettings();
        std::printf("save_ms %lld\n", timer.elapsed());
    }
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld\n", usage.ru_maxrss);
    // The processor time of the whole run, which a busy machine stretches less than the
    // times on the clock above.
    std::printf("cpu_ms %lld\n", (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
                                     + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000);
    return 0;
}
