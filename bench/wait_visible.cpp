// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and prints how long it took, in milliseconds, until one of its top-level
// windows (found by WM_CLASS, and not there before) is viewable: the same test as `xdotool search --onlyvisible`,
// but woken by the server's map events instead of polling every half second.
// Usage: wait_visible CLASS PIDFILE PROGRAM [ARGS...]   (the program is left running)
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {
bool hasClass(xcb_connection_t *c, xcb_window_t w, const std::string &wanted)
{
    auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return false;
    const char *value = static_cast<const char *>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    bool found = false;
    // WM_CLASS holds two strings, instance and class, each ended by a zero.
    for (int start = 0; start < length && !found;) {
        const std::string part(value + start, strnlen(value + start, size_t(length - start)));
        found = strcasecmp(part.c_str(), wanted.c_str()) == 0;
        start += int(part.size()) + 1;
    }
    free(reply);
    return found;
}

bool viewable(xcb_connection_t *c, xcb_window_t w)
{
    auto cookie = xcb_get_window_attributes(c, w);
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(c, cookie, nullptr);
    const bool result = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return result;
}

// Collects the top-level windows (children of the root or of a window manager's frame) that
// carry the class, viewable or not.
void collect(xcb_connection_t *c, xcb_window_t parent, const std::string &wanted, int depth,
             bool viewableOnly, std::set<xcb_window_t> &found)
{
    auto cookie = xcb_query_tree(c, parent);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, cookie, nullptr);
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
        if (viewableOnly && !viewable(c, children[i]))
            continue;
        if (hasClass(c, children[i], wanted))
            found.insert(children[i]);
        else if (depth < 3)
            collect(c, children[i], wanted, depth + 1, viewableOnly, found);
    }
    free(tree);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: wait_visible CLASS PIDFILE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string wanted = argv[1];
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wait_visible: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);

    // Windows of the class that are there already (another copy of the program) do not count.
    std::set<xcb_window_t> before;
    collect(c, root, wanted, 0, false, before);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The program writes to our stderr, never to the pipe that carries our answer.
        dup2(2, 1);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (FILE *pidFile = std::fopen(argv[2], "w")) {
        std::fprintf(pidFile, "%d\n", int(child));
        std::fclose(pidFile);
    }

    const auto deadline = start + std::chrono::seconds(300);
    pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        // Any map or reparent may be the one; look again after each batch of events.
        bool changed = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            changed = true;
            free(event);
        }
        std::set<xcb_window_t> shown;
        if (changed)
            collect(c, root, wanted, 0, true, shown);
        bool fresh = false;
        for (xcb_window_t window : shown)
            fresh = fresh || !before.count(window);
        if (fresh) {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            std::printf("%.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
            return 0;
        }
        poll(&descriptor, 1, 200);
        if (xcb_connection_has_error(c))
            return 2;
    }
    std::fprintf(stderr, "wait_visible: no viewable %s window\n", wanted.c_str());
    kill(child, SIGTERM);
    return 1;
}
