// The tray indicator and hidden running.
#include "app/form1.h"

void TForm1::RxTrayMouseMove() {}
void TForm1::RxTrayClick() {}
void TForm1::showTrayIndicator(bool) {}
bool TForm1::closeWhileArmed() { return false; }
