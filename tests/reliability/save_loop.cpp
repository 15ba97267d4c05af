// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the settings of a real main window over and over, alternating between two complete
// looks, until it is killed. The faults test kills it at random moments and then reads the file.
// Prints "saving" once the first save is in the file.
#include "app/form1.h"
#include "platform/base/font_spec.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "support/fake_desktop.h"
#include "support/form1_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <cstdio>

namespace {
void showLook(TForm1 &form, bool second)
{
    // A long message makes each write take long enough to be cut in the middle.
    ui(form).Edit3_Message->setText(QString(second ? QStringLiteral("Второй вид ") : QStringLiteral("First look "))
                                    .repeated(150));
    ui(form).Edit3_OpenFile->setText(second ? QStringLiteral("/tmp/второй") : QStringLiteral("/tmp/first"));
    ui(form).Edit2_Long->setText(second ? QStringLiteral("-3") : QStringLiteral("7"));
    ui(form).CBox_V->setChecked(second);
    ui(form).CBox_Font->setChecked(!second);
    ui(form).Pan2_col_Label->setColour(second ? 0x00123456 : Colours::clTeal);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::installSubstitutes();
    FakeDesktop fake;
    TForm1 form(fake.desktop);
    ui(form).CBox_Save->setChecked(true);
    for (unsigned long n = 0;; ++n) {
        showLook(form, n % 2 == 1);
        form.saveSettings();
        if (n == 0) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
