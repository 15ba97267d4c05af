# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads Qt's own widgets in the running clock and hears its panels' changes, as a screen reader.

Presses "Дата" and reads the pressed state moved from "Время" to "Дата"; enters options mode
and finds the page tab list with a tab per page and the group boxes by their titles; arms and
disarms the alarm and hears the panel's caption change each time, while the ticking time says
nothing; opens the file dialog of the alarm page and finds its file-name box as an editable
text. Exits non-zero with a reason when something is not as expected. Nothing waits a fixed
time: every wait has a deadline.
"""
import os
import time

from screen_reader_client import application, fail, find, fresh, wait_for, walk

from gi.repository import Atspi  # noqa: E402  (the version is chosen by the module above)

# The main window's title, from the end-to-end helpers.
TITLE = os.environ["TAVRIX_TITLE"]

heard = []


def hear(event):
    try:
        heard.append((event.type, event.source.get_role(), event.source.get_name(), event.detail1))
    except Exception:  # the source may be gone already
        heard.append((event.type, None, None, event.detail1))


def heard_of(kind, name):
    return [h for h in heard if h[0] == kind and h[2] == name]


def only(root, role, name):
    found = find(fresh(root), role, name=name)
    if len(found) != 1:
        fail("%d %s named %r, not one" % (len(found), role.value_nick, name))
    return found[0]


def act(node, what):
    if not Atspi.Action.do_action(node, 0):
        fail("the action of %s was refused" % what)


def ticked(node):
    return fresh(node).get_state_set().contains(Atspi.StateType.CHECKED)


def tick(frame, name):
    box = only(frame, Atspi.Role.CHECK_BOX, name)
    if not ticked(box):
        act(box, repr(name))
    wait_for("%r is not ticked" % name, lambda: ticked(box))


def pressed(node):
    return fresh(node).get_state_set().contains(Atspi.StateType.PRESSED)


def dialogs(app):
    return [w for w in (fresh(app).get_child_at_index(i) for i in range(fresh(app).get_child_count()))
            if w is not None and w.get_role() in (Atspi.Role.DIALOG, Atspi.Role.FILE_CHOOSER)]


def main():
    app = wait_for("the program did not appear on the accessibility bus", application)
    frame = wait_for(f"no window titled '{TITLE}'",
                     lambda: find(fresh(app), Atspi.Role.FRAME, name=TITLE))[0]
    listener = Atspi.EventListener.new(hear)
    listener.register("object:property-change:accessible-name")

    # The pressed state moves from one mode panel to the other. (The program reports the
    # change as Qt's own buttons do; Qt's bridge to the bus passes on no pressed changes, so
    # a screen reader reads the state.)
    time_button = only(frame, Atspi.Role.PUSH_BUTTON, "Время")
    date_button = only(frame, Atspi.Role.PUSH_BUTTON, "Дата")
    act(date_button, "'Дата'")
    wait_for("'Дата' is not pressed", lambda: pressed(date_button))
    if pressed(time_button):
        fail("'Время' is still pressed")

    # Options mode: Qt's page tabs and group boxes as Qt makes them.
    act(only(frame, Atspi.Role.PUSH_BUTTON, "Настр"), "'Настр'")
    tabs = wait_for("no page tab list", lambda: find(fresh(frame), Atspi.Role.PAGE_TAB_LIST))
    if len(tabs) != 1:
        fail("%d page tab lists" % len(tabs))
    pages = [t.get_name() for t in find(tabs[0], Atspi.Role.PAGE_TAB)]
    if pages != ["Будильник", "Время Дата", "Другие"]:
        fail("the page tabs read %s" % pages)
    for title in ("Настройки Времени", "Настройки Даты"):
        groups = [n for n in walk(fresh(frame)) if n.get_name() == title
                  and n.get_role() in (Atspi.Role.PANEL, Atspi.Role.GROUPING)]
        if len(groups) != 1:
            fail("no group box titled %r" % title)
    print("tabs read: %s; group boxes read by their titles" % ", ".join(pages))

    # The alarm armed and disarmed: the panel's new caption is said each time; the time
    # ticking meanwhile is not.
    # 23:59 is later than now, but in the last two minutes of the day; then wait for the next.
    if time.localtime().tm_hour == 23 and time.localtime().tm_min >= 58:
        wait_for("midnight did not come", lambda: time.localtime().tm_hour == 0, 150)
    hour = only(frame, Atspi.Role.TEXT, "час.")
    Atspi.EditableText.set_text_contents(hour, "23")
    Atspi.EditableText.set_text_contents(only(frame, Atspi.Role.TEXT, "мин."), "59")
    tick(frame, "Показать сообщение")
    act(only(frame, Atspi.Role.PUSH_BUTTON, "Запуск"), "'Запуск'")
    wait_for("arming: the caption 'Отключить' was not announced",
             lambda: heard_of("object:property-change:accessible-name", "Отключить"))
    act(only(frame, Atspi.Role.PUSH_BUTTON, "Отключить"), "'Отключить'")
    wait_for("disarming: the caption 'Запуск' was not announced",
             lambda: heard_of("object:property-change:accessible-name", "Запуск"))
    about_time = [h for h in heard if h[1] == Atspi.Role.LABEL]
    if about_time:
        fail("the ticking time was announced: %s" % about_time)
    print("heard: %s" % sorted({(h[0].split(":")[-1], h[2]) for h in heard}))

    # The file dialog: Qt's own, its file-name box an editable text.
    tick(frame, "Открыть файл")
    chooser = only(frame, Atspi.Role.PUSH_BUTTON, "Выбрать файл для запуска")
    wait_for("the file button stays greyed",
             lambda: fresh(chooser).get_state_set().contains(Atspi.StateType.ENABLED))
    # The press is answered before the modal dialog opens: a call held open while the dialog
    # shows would time out here.
    act(chooser, "the file button")
    dialog = wait_for("the file dialog did not open", lambda: dialogs(app))[0]
    edits = wait_for("the file dialog has no editable text", lambda: [
        n for n in find(fresh(dialog), Atspi.Role.TEXT)
        if n.get_state_set().contains(Atspi.StateType.EDITABLE)
        and n.get_state_set().contains(Atspi.StateType.FOCUSED)])
    name_box = edits[0]
    if not name_box.get_name():
        fail("the file-name box has no name")
    Atspi.EditableText.set_text_contents(name_box, "заметка.txt")
    wait_for("the file-name box does not hold what was written",
             lambda: Atspi.Text.get_text(fresh(name_box), 0, -1) == "заметка.txt")
    print("file dialog %r: file-name box %r, an editable text" % (dialog.get_name(), name_box.get_name()))
    Atspi.generate_keyboard_event(0xff1b, None, Atspi.KeySynthType.SYM)  # Escape
    wait_for("the file dialog did not close", lambda: not dialogs(app))


if __name__ == "__main__":
    main()
