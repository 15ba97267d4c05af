// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help window as a test reaches it from outside: its controls found by their object names,
// as for the main window (support/form1_probe.h).

#include "help/form2.h"
#include "help/static_text.h"

#include <QTextEdit>

class Form2Probe : public QObject {
public:
    explicit Form2Probe(TForm2 *form) : QObject(form), m_form(form)
    {
        setObjectName(QLatin1String(ProbeName));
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

    static constexpr const char *ProbeName = "tavrix-test-probe";

    QTextEdit *Memo1, *Memo2;
    StaticText *SText1_PName, *SText_Post, *SText_Project, *SText_Person;
    StaticText *StaticText5, *StaticText6, *SText_Site;

private:
    template <typename T>
    void find(T *&control, const char *name)
    {
        control = m_form->findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("The help window has no %s named %s", T::staticMetaObject.className(), name);
    }

    TForm2 *m_form;
};

// The probe of a help window, made on first use and gone with the window.
inline Form2Probe &ui(const TForm2 *form)
{
    auto *window = const_cast<TForm2 *>(form);
    auto *probe = static_cast<Form2Probe *>(
        window->findChild<QObject *>(QLatin1String(Form2Probe::ProbeName), Qt::FindDirectChildrenOnly));
    return probe ? *probe : *new Form2Probe(window);
}

inline Form2Probe &ui(const std::unique_ptr<TForm2> &form) { return ui(form.get()); }
