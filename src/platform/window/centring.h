// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// A window put in the middle of the primary monitor's usable part, and kept there while the
// window manager adds its frame.
namespace Centring {
// Centres a top-level window on its screen by its outer (framed) size.
void centreOnDesktop(QWidget *window);
// The window manager tells a window's frame only after mapping it: centres the window again
// by its frame as soon as that is known (within a second of showing).
void centreWhenFramed(QWidget *window);
// True while centreWhenFramed still watches the window: a move made meanwhile may be undone.
bool isCentring(const QWidget *window);
// True once the centring has ended on a move of the user's, or has last looked at the window at
// the size it has now: either way the window stands where the user or the centring put it.
bool sawThisSize(const QWidget *window);
} // namespace Centring
