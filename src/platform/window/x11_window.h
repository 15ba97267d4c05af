// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QtGlobal>

class QWidget;

// What Qt's X11 platform does not say for a top-level window: its window manager state read
// back, requests sent to the window manager directly, and the Motif hints of a fixed window.
// Everything here does nothing (or answers "no") off X11 and for a window not yet created.
namespace X11Window {
bool available();
// The window's native id, or 0 when it is not an X11 window (yet).
quint32 id(const QWidget *window);
// True when the window's _NET_WM_STATE, as the window manager last wrote it, holds the atom.
bool hasState(const QWidget *window, const QByteArray &state);
// Asks the window manager to add or remove one _NET_WM_STATE atom of a mapped window.
void requestState(const QWidget *window, const QByteArray &state, bool add);
// Asks for the window manager's layer of older standards (_WIN_LAYER), which some window
// managers obey where they ignore a change of _NET_WM_STATE: normal or on top.
void requestLayer(const QWidget *window, bool onTop);
// Offers the window manager only moving, minimising and closing: no resize, no maximise.
void offerFixedFunctions(const QWidget *window);
// A window the window manager holds larger than the toolkit knows (a refused resize, under a
// tiling window manager) shows, beyond `size`, the colour `rgb`: now and at every exposure.
// Nothing for a window no larger than `size`.
void clearBeyond(const QWidget *window, QSize size, QRgb rgb);
// The atom of a name, 0 off X11.
quint32 atom(const QByteArray &name);
} // namespace X11Window
