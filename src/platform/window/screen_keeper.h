// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace ScreenKeeper {
// From now on, whenever the window is shown or grows, or a monitor goes away or shrinks under
// it, keeps it within a monitor's usable part. The user's own moves are left alone, and so is
// the centring after the first showing while it runs.
void keepOnScreenWhenGrown(QWidget *window);
} // namespace ScreenKeeper
