// The alarm page, the bell and the firing.
#include "app/form1.h"

#include "platform/bevel_panel.h"

bool TForm1::alarmArmed() const
{
    return Pan3_Alarm->caption() == QStringLiteral("Отключить");
}

void TForm1::TSheet_AlarmShow() {}
void TForm1::Edit3_HourChange() {}
void TForm1::Edit3_MinutChange() {}
void TForm1::CBox_MessageClick() {}
void TForm1::CBox_OpenFileClick() {}
void TForm1::SBut_OpenFileClick() {}
void TForm1::Pan3_AlarmClick() {}
bool TForm1::Edit3_HourKeyPress(QChar) { return false; }
void TForm1::Timer2Timer() {}
void TForm1::Timer3Timer() {}
