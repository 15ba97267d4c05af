// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace WindowOrder {
// Puts a top-level window into the top-most order or takes it out, without moving, resizing
// or activating it. A window not yet created keeps the choice for its first showing. A shown
// window is told again even when the choice is unchanged.
void setTopMost(QWidget *window, bool topMost);
bool isTopMost(const QWidget *window);
// True for a short while after setTopMost, until the window manager has done as asked
// (changeDone): a report of the window's order meanwhile may be about an older request.
bool isChanging(const QWidget *window);
void changeDone(QWidget *window);
} // namespace WindowOrder
