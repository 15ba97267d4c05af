// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// A window of fixed size, as a single fixed border makes it: the window manager is offered no
// resize, maximise or full-screen action, and a size or state it forces on the window anyway
// is taken back, so that nothing beyond the window's edge ever shows. A window manager that
// keeps the window larger all the same (a tiling one) finds what lies beyond the window's size
// covered in its background. The size is whatever the window's minimum and maximum allow; the
// window sets them as it likes.
namespace FixedWindow {
void keep(QWidget *window);
// Tells the window manager again which actions the window offers: Qt rewrites its hints at
// every change of the window's flags.
void offerActions(QWidget *window);
} // namespace FixedWindow
