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
// Centres a top-level window on its screen by its outer (framed) size.
void centreOnDesktop(QWidget *window);
// The window manager tells a window's frame only after mapping it: centres the window again
// by its frame as soon as that is known (within a second of showing).
void centreWhenFramed(QWidget *window);
// True while centreWhenFramed still watches the window: a move made meanwhile may be undone.
bool isCentring(const QWidget *window);
// True once the centring has ended on a move of the user's, or has last looked at the window at
// the size it has now: either way the window stands where the user or the centring put it.
bool centringSawThisSize(const QWidget *window);
} // namespace WindowOrder
