// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// A part of a window that the window's edge cuts off while the window is small. While it is
// out of sight it costs nothing: its controls neither repaint (focus, hover) nor blink a text
// cursor. The keyboard focus stays where it is.
class FoldedArea : public QObject {
public:
    explicit FoldedArea(QWidget *area);
    bool isFolded() const { return m_folded; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *m_area;
    bool m_folded = false;
    int m_flashTime = 0; // the desktop's cursor flash time, while folded
};
