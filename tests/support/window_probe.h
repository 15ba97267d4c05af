// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the windows' probes share: a probe is a child object of its window, so it is made on
// first use and goes with the window; it finds each control by its object name.

#include <QObject>

template <typename Window>
class WindowProbe : public QObject {
public:
    static constexpr const char *ProbeName = "tavrix-test-probe";

protected:
    explicit WindowProbe(Window *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(ProbeName));
    }

    template <typename T>
    void find(T *&control, const char *name)
    {
        control = m_window->template findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("%s has no %s named %s", m_window->metaObject()->className(),
                   T::staticMetaObject.className(), name);
    }

    Window *m_window;
};

// The window's probe, made when first asked for.
template <typename Probe, typename Window>
Probe &probeOf(const Window *window)
{
    auto *owner = const_cast<Window *>(window);
    auto *probe = static_cast<Probe *>(owner->template findChild<QObject *>(
        QLatin1String(Probe::ProbeName), Qt::FindDirectChildrenOnly));
    return probe ? *probe : *new Probe(owner);
}
