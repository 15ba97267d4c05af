# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running clock through the accessibility bus, as a screen reader does.

Finds the shown time among the window's texts, checks that it is the time of day and that it
follows the clock, then presses the panel "Дата" through its action and waits for date mode:
the panel pressed, the date text shown with today's date. Exits non-zero with a reason when
something is not as expected. Every wait has a deadline; nothing waits a fixed time.
"""
import os
import re
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIME = re.compile(r"^(\d{1,2}):(\d{2}):(\d{2})$")
DATE = re.compile(r"^\d{1,4}[./-]\d{1,2}[./-]\d{1,4}$")
# The main window's title, written once in lib.sh.
TITLE = os.environ["TAVRIX_TITLE"]


def fail(reason):
    print("FAIL: " + reason, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=15):
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        # Events from the bus are delivered while waiting.
        while context.iteration(False):
            pass
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            fail(what)
        time.sleep(0.1)


heard = []


def hear(event):
    try:
        heard.append((event.type, event.source.get_role(), event.source.get_name()))
    except GLib.Error:
        heard.append((event.type, None, None))


def fresh(node):
    # What the bus says now, not what this client read before.
    node.clear_cache()
    return node


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "tavrix":
            return app
    return None


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, pattern=None):
    found = []
    for node in walk(root):
        if node.get_role() != role:
            continue
        text = node.get_name()
        if name is not None and text != name:
            continue
        if pattern is not None and not pattern.match(text):
            continue
        found.append(node)
    return found


def showing(node):
    return fresh(node).get_state_set().contains(Atspi.StateType.SHOWING)


def seconds_of_day(text):
    hours, minutes, seconds = (int(part) for part in TIME.match(text).groups())
    return hours * 3600 + minutes * 60 + seconds


def main():
    app = wait_for("the program did not appear on the accessibility bus", application)
    frame = wait_for("no window titled '%s'" % TITLE,
                     lambda: find(fresh(app), Atspi.Role.FRAME, name=TITLE))[0]

    # The shown time: one static text holding the time of day, not one per layer of the stack.
    times = wait_for("no text holds the time",
                     lambda: find(frame, Atspi.Role.LABEL, pattern=TIME))
    if len(times) != 1:
        fail("the time is read %d times: %s" % (len(times), [t.get_name() for t in times]))
    clock = times[0]
    if not showing(clock):
        fail("the time is not marked as shown")
    shown = clock.get_name()
    now = time.localtime()
    drift = abs(seconds_of_day(shown) - (now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec))
    if min(drift, 86400 - drift) > 5:
        fail("the time read is %s, the time of day %s" % (shown, time.strftime("%H:%M:%S", now)))
    print("time read: " + shown)

    # The time follows the clock when read, but its changes are not announced: over two ticks
    # nothing is said about it, while a change of the hour box's text is.
    listener = Atspi.EventListener.new(hear)
    for kind in ("object:property-change:accessible-name", "object:text-changed"):
        listener.register(kind)
    wait_for("the time read does not follow the clock", lambda: fresh(clock).get_name() != shown)
    second = fresh(clock).get_name()
    wait_for("the time read does not follow the clock", lambda: fresh(clock).get_name() != second)
    hour = find(frame, Atspi.Role.TEXT, name="час.")
    if len(hour) != 1:
        fail("no edit box named 'час.'")
    before = Atspi.Text.get_text(hour[0], 0, -1)
    Atspi.EditableText.set_text_contents(hour[0], "7")
    wait_for("a change of the hour box's text was not announced",
             lambda: any(role == Atspi.Role.TEXT for _, role, _ in heard))
    Atspi.EditableText.set_text_contents(hour[0], before)
    about_clock = [h for h in heard if h[1] == Atspi.Role.LABEL]
    if about_clock:
        fail("the ticking time was announced: %s" % about_clock)

    # The panels are push buttons named by their captions.
    for caption in ("Время", "Дата", "Настр", "Help"):
        if len(find(frame, Atspi.Role.PUSH_BUTTON, name=caption)) != 1:
            fail("no push button named " + caption)
    date_button = find(frame, Atspi.Role.PUSH_BUTTON, name="Дата")[0]
    time_button = find(frame, Atspi.Role.PUSH_BUTTON, name="Время")[0]
    dates = find(frame, Atspi.Role.LABEL, pattern=DATE)
    if len(dates) != 1:
        fail("the date is read %d times" % len(dates))
    date = dates[0]
    if showing(date):
        fail("the date is marked as shown in time mode")
    if not fresh(time_button).get_state_set().contains(Atspi.StateType.PRESSED):
        fail("time mode: 'Время' is not pressed")

    if Atspi.Action.get_n_actions(date_button) < 1:
        fail("'Дата' has no action")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        action = Atspi.Action.get_action_name(date_button, 0)
    if action.lower() != "press":
        fail("the action of 'Дата' is %r, not a press" % action)
    if not Atspi.Action.do_action(date_button, 0):
        fail("the action of 'Дата' was refused")

    wait_for("date mode: the date is not shown", lambda: showing(date))
    wait_for("date mode: 'Дата' is not pressed",
             lambda: fresh(date_button).get_state_set().contains(Atspi.StateType.PRESSED))
    if fresh(time_button).get_state_set().contains(Atspi.StateType.PRESSED):
        fail("date mode: 'Время' is still pressed")
    today = fresh(date).get_name()
    day = str(time.localtime().tm_mday)
    if day not in re.split(r"[./-]", today) and day.zfill(2) not in re.split(r"[./-]", today):
        fail("the date read is %s, not today's" % today)
    print("date read: " + today)


if __name__ == "__main__":
    main()
