// Fonts and colours of the time and date, the background and the captions.
#include "app/form1.h"

void TForm1::Pan2_FTClick() {}
void TForm1::Pan2_FDClick() {}
void TForm1::Pan2_col_VTClick() {}
void TForm1::Pan2_col_VDClick() {}
void TForm1::Pan2_col_ShadeClick() {}
void TForm1::Pan2_col_FonClick() {}
void TForm1::Pan2_col_LabelClick() {}
void TForm1::CBox_FontClick() {}
void TForm1::CBox_FonClick() {}
void TForm1::widthStep() {}
