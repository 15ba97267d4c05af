// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/app_error.h"

#include <functional>

class QWidget;
class MessageBoxes;

namespace Errors {
// Runs a reaction; an error ends it and is shown in the error box, then the program goes on.
void guard(MessageBoxes &messages, QWidget *owner, const std::function<void()> &reaction);
} // namespace Errors
