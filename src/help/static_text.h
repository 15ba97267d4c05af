// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A static text of the help window: a fixed box with a caption that never takes the keyboard
// focus and reports a left-button click released over it.
class StaticText : public QLabel {
    Q_OBJECT

public:
    explicit StaticText(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
