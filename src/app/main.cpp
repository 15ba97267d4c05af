// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/program.h"
#include "app/session_end.h"
#include "help/form2.h"
#include "platform/base/font_spec.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/qt_translations.h"
#include "platform/desktop/unix_signals.h"
#include "platform/widgets/accessible_widgets.h"
#include "platform/window/display_platform.h"
#include "platform/window/screen_placement.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    const QByteArray platform = DisplayPlatform::choose(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    const bool workAreasAsked = ScreenPlacement::readWorkAreas();
    QApplication application(argc, argv);
    ScreenPlacement::workAreasRead(workAreasAsked);
    // The files and programs the alarm opens make their own choice.
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(QStringLiteral("tavrix"));
    QtTranslations::install(application);
    // Closing the main window while the alarm is armed only hides it; the program ends itself.
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::installSubstitutes();
    Accessibility::install({&TForm1::staticMetaObject, &TForm2::staticMetaObject});

    DesktopServices services(App::Title, App::BeepSoundName);
    TForm1 form1(services.desktop);
    // The help window is built when first opened: the start builds only what it shows.
    std::unique_ptr<TForm2> form2;
    form1.attachHelpWindowMaker([&services, &form1, &form2] {
        form2 = std::make_unique<TForm2>(services.desktop, App::Title, form1.windowIcon());
        return form2.get();
    });
    // A logout, a closed terminal or the session manager ends the clock as the session goes.
    SessionEnd sessionEnd(&form1);
    form1.show();
    const int status = application.exec();
    if (const int signalNumber = sessionEnd.endingSignal())
        UnixSignals::endBy(signalNumber);
    return status;
}
