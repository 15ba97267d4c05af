// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app_error.h"

#include "platform/services.h"

QString Errors::boxText(const QString &text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void Errors::guard(MessageBoxes &messages, QWidget *owner, const std::function<void()> &reaction)
{
    try {
        reaction();
    } catch (const AppError &error) {
        messages.error(owner, boxText(error.text()));
    } catch (const std::exception &error) {
        messages.error(owner, boxText(QString::fromLocal8Bit(error.what())));
    }
}
