// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/reaction_guard.h"

#include "platform/desktop/services.h"

void Errors::guard(MessageBoxes &messages, QWidget *owner, const std::function<void()> &reaction)
{
    try {
        // An exception of any type other than AppError or std::exception is not caught here and
        // leaves guard.
        reaction();
    } catch (const AppError &error) {
        messages.error(owner, boxText(error.text()));
    } catch (const std::exception &error) {
        // what() is read in the local 8-bit encoding before boxText shapes it.
        messages.error(owner, boxText(QString::fromLocal8Bit(error.what())));
    }
}
