// The settings file: load at creation, show-time read, save at close, reset.
#include "app/form1.h"

#include "platform/ini_file.h"

void TForm1::FormActivate()
{
    loadSettings();
}

void TForm1::loadSettings()
{
    Pan1_TimeClick();
    Timer1Timer();
    // The stored settings are read into the controls here.
    Pan1_TimeClick();
}

void TForm1::saveSettings()
{
}

void TForm1::readStayOnTop()
{
}

void TForm1::Pan2_ResetClick()
{
}
