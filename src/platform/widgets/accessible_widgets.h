// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class PaintedLabel;
class QWidget;
struct QMetaObject;

// What assistive technology (a screen reader, a magnifier) is told about widgets that draw
// themselves: panels used as buttons, texts painted onto a surface, labels that act as links.
// The widgets' own looks, focus and tab order are not touched.
namespace Accessibility {

// Installs the interfaces below. They answer only for the program's own widgets: the panels,
// the widgets described below, and the windows of the classes given, read as windows that
// may carry painted texts. Qt's own widgets (tabs, group boxes, edit boxes, dialogs) keep
// the interfaces Qt gives them. Call once, before the first window is built.
void install(std::initializer_list<const QMetaObject *> windowClasses);

// A painted text is read as a static text whose name is the text shown. Its changes are not
// announced: a text that changes every second would drown everything else said.
void exposePaintedText(QWidget *surface, const PaintedLabel *label);

// Names a widget by what it chooses or does when its caption alone does not tell it; the
// name is asked for afresh each time, so it follows the caption.
void nameBy(QWidget *widget, std::function<QString()> name);

// A widget used as a link: read as a link named by its text, with its address as its
// description, and a press action that follows it as a click would.
void exposeLink(QWidget *widget, std::function<QString()> address, std::function<void()> follow);

} // namespace Accessibility
