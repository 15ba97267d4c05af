// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;

// Tells when the window manager puts a window above the others or takes it out of that
// layer on its own, for instance from its window menu's "always on top". Qt's X11 platform
// reads the window's _NET_WM_STATE for the maximised and full-screen states but reports no
// change of the above state. A change that the program asked for itself (WindowOrder) is not
// reported. Off X11 it never reports.
class AboveStateWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit AboveStateWatch(QWidget *window);
    ~AboveStateWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void aboveChanged(bool above);

private:
    void stateChanged();

    QPointer<QWidget> m_window;
    quint32 m_stateAtom = 0;
    // The above state as last read, so that only a change of it counts, not a change of
    // another state (focus, maximised) of the same property.
    int m_lastAbove = -1;
};
