// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/x11_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {
// Null without an application or off the X11 platform; every function below starts here, so each
// of them does nothing in those cases.
xcb_connection_t *connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb replies are allocated with malloc and freed by the caller; this frees them on every return
// path.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    // A failed query (the window gone, say) gives no reply and so no root, and sendToWindowManager
    // sends nothing.
    auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A client message to the root window, as the window manager standards ask requests to go.
void sendToWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                         std::array<quint32, 5> data)
{
    const xcb_window_t root = rootOf(c, window);
    if (root == XCB_WINDOW_NONE || type == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the data five 32-bit words, as data32 fills them.
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    // The window manager listens on the root for these masks; false means the event does not
    // propagate.
    xcb_send_event(c, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    // Flushed so the request leaves now rather than with the next batch of the connection.
    xcb_flush(c);
}

bool mapped(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->isVisible();
}

// The Motif hints' bits (flags, functions, decorations) that matter here.
constexpr quint32 HintsFunctions = 1, HintsDecorations = 2;
constexpr quint32 FunctionAll = 1, FunctionResize = 2, FunctionMaximise = 16;
constexpr quint32 DecorationAll = 1, DecorationResizeHandles = 4, DecorationMaximise = 64;

// Takes bits out of a Motif set, where the "all" bit turns the rest into exceptions.
quint32 without(quint32 set, quint32 all, quint32 bits)
{
    // With "all" set the bits listed are exceptions and get added: without(1, 1, 18) gives 19, all
    // but resize and maximise. Without it they are removed: without(30, 1, 18) gives 12.
    return (set & all) ? set | bits : set & ~bits;
}
} // namespace

bool X11Window::available()
{
    return connection() != nullptr;
}

quint32 X11Window::id(const QWidget *window)
{
    // Asking a window that has none for its id would create it.
    if (!connection() || !window->windowHandle() || !window->windowHandle()->handle())
        return 0;
    return quint32(window->windowHandle()->winId());
}

quint32 X11Window::atom(const QByteArray &name)
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    // only_if_exists is false, so the server makes the atom when it is new.
    auto reply = owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool X11Window::hasState(const QWidget *window, const QByteArray &state)
{
    xcb_connection_t *c = connection();
    const xcb_window_t wid = id(window);
    if (!c || !wid)
        return false;
    const xcb_atom_t wanted = atom(state);
    auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, false, wid, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, hence the division.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == wanted)
            return true;
    return false;
}

void X11Window::requestState(const QWidget *window, const QByteArray &state, bool add)
{
    xcb_connection_t *c = connection();
    const xcb_window_t wid = id(window);
    // Nothing is sent for an unmapped window; setTopMost's flags carry the choice to its mapping.
    if (!c || !wid || !mapped(window))
        return;
    // The last word says the request comes from an ordinary application.
    sendToWindowManager(c, wid, atom("_NET_WM_STATE"), {add ? 1u : 0u, atom(state), 0, 1, 0});
}

void X11Window::requestLayer(const QWidget *window, bool onTop)
{
    xcb_connection_t *c = connection();
    const xcb_window_t wid = id(window);
    if (!c || !wid || !mapped(window))
        return;
    constexpr quint32 NormalLayer = 4, OnTopLayer = 6;
    // The second word is the request's time, here the server's current time.
    sendToWindowManager(c, wid, atom("_WIN_LAYER"), {onTop ? OnTopLayer : NormalLayer, XCB_CURRENT_TIME, 0, 0, 0});
}

void X11Window::offerFixedFunctions(const QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t wid = id(window);
    if (!c || !wid)
        return;
    const xcb_atom_t hintsAtom = atom("_MOTIF_WM_HINTS");
    auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, false, wid, hintsAtom, hintsAtom, 0, 5), nullptr));
    // Without hints, flags 0 leaves both fields to be set to "all" below.
    std::array<quint32, 5> hints{0, FunctionAll, DecorationAll, 0, 0};
    // Only exactly five 32-bit words (20 bytes) are taken; anything else counts as no hints.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 20) {
        const auto *value = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        std::copy(value, value + 5, hints.begin());
    }
    // A field whose flag bit is clear was not in force, so it starts as "all" before bits are
    // taken out.
    if (!(hints[0] & HintsFunctions))
        hints[1] = FunctionAll;
    if (!(hints[0] & HintsDecorations))
        hints[2] = DecorationAll;
    hints[0] |= HintsFunctions | HintsDecorations;
    hints[1] = without(hints[1], FunctionAll, FunctionResize | FunctionMaximise);
    hints[2] = without(hints[2], DecorationAll, DecorationResizeHandles | DecorationMaximise);
    // Replaces the whole property, keeping the other three words as read.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, wid, hintsAtom, hintsAtom, 32, 5, hints.data());
    xcb_flush(c);
}

void X11Window::clearBeyond(const QWidget *window, QSize size, QRgb rgb)
{
    xcb_connection_t *c = connection();
    const xcb_window_t handle = id(window);
    if (!c || !handle)
        return;
    // The size on the server, whatever the window manager made of the last request.
    auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, handle), nullptr));
    // Nothing to clear when the server's size is within `size` both ways.
    if (!geometry || (geometry->width <= size.width() && geometry->height <= size.height()))
        return;
    // A true-colour pixel, opaque in a window with an alpha channel.
    quint32 pixel = rgb & 0xFFFFFF;
    if (geometry->depth == 32)
        pixel |= 0xFF000000;
    // The background pixel makes the server paint cleared and exposed areas in this colour.
    xcb_change_window_attributes(c, handle, XCB_CW_BACK_PIXEL, &pixel);
    if (geometry->width > size.width())
        xcb_clear_area(c, 0, handle, qint16(size.width()), 0, quint16(geometry->width - size.width()), geometry->height);
    if (geometry->height > size.height())
        xcb_clear_area(c, 0, handle, 0, qint16(size.height()), quint16(qMin<int>(size.width(), geometry->width)),
                       quint16(geometry->height - size.height()));
    xcb_flush(c);
}
