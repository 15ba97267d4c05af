#include "platform/desktop_services.h"

#include <QApplication>

struct DesktopBeeper::Sound {};

DesktopBeeper::DesktopBeeper() = default;
DesktopBeeper::~DesktopBeeper() = default;

void DesktopBeeper::beep()
{
    QApplication::beep();
}
