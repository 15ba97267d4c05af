// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

// Runs check on the next message box that opens, then answers it with its default button.
inline void whenBoxOpens(const std::function<void(QMessageBox *)> &check)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            check(box);
            box->defaultButton()->click();
            return;
        }
    });
    poll->start();
}
