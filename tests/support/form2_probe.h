// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help window as a test reaches it from outside: its controls found by their object names,
// as for the main window (support/form1_probe.h).

#include "help/form2.h"
#include "help/static_text.h"
#include "support/window_probe.h"

#include <QTextEdit>

class Form2Probe : public WindowProbe<TForm2> {
public:
    explicit Form2Probe(TForm2 *form) : WindowProbe(form)
    {
        find(Memo1, "Memo1");
        find(Memo2, "Memo2");
        find(SText1_PName, "SText1_PName");
        find(SText_Post, "SText_Post");
        find(SText_Project, "SText_Project");
        find(SText_Person, "SText_Person");
        find(StaticText5, "StaticText5");
        find(StaticText6, "StaticText6");
        find(SText_Site, "SText_Site");
    }

    QTextEdit *Memo1, *Memo2;
    StaticText *SText1_PName, *SText_Post, *SText_Project, *SText_Person;
    StaticText *StaticText5, *StaticText6, *SText_Site;
};

inline Form2Probe &ui(const TForm2 *form) { return probeOf<Form2Probe>(form); }
inline Form2Probe &ui(const std::unique_ptr<TForm2> &form) { return ui(form.get()); }
