// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/colour.h"
#include "platform/base/font_spec.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

// The desktop facilities the windows use, each behind a small interface that tests script.

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local date and time, to the millisecond
};

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0; // the desktop's default beep; returns at once
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a file with its default program, or starts it when it is a program. failed is
    // given the full path when the opener cannot be started or reports at once that it could
    // not open the file; that report may come a moment later, from the event loop. What the
    // opened program does afterwards is no failure of the opening.
    virtual void openPath(const QString &path,
                          const std::function<void(const QString &fullPath)> &failed) = 0;
    // Asks the desktop to open a web or mail address.
    virtual void openUrl(const QUrl &url) = 0;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // One OK button, no icon, the program's title as caption.
    virtual void plain(QWidget *owner, const QString &text) = 0;
    // One OK button and the information icon.
    virtual void information(QWidget *owner, const QString &caption, const QString &text) = 0;
    // Yes and No, Yes the default, no icon; true for Yes.
    virtual bool askYesNo(QWidget *owner, const QString &caption, const QString &text) = 0;
    // The error icon, the program's title as caption.
    virtual void error(QWidget *owner, const QString &text) = 0;
};

// Font sizes from smallest to largest, in points, both allowed.
struct PointRange {
    int smallest;
    int largest;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A size outside sizes is refused with a note, and the dialog stays open.
    virtual std::optional<FontSpec> chooseFont(QWidget *owner, const FontSpec &seed, PointRange sizes) = 0;
    virtual std::optional<TColor> chooseColour(QWidget *owner, TColor seed) = 0;
    virtual std::optional<QString> chooseFile(QWidget *owner, const QString &currentPath) = 0;
};

// What a window is given to reach the desktop.
struct Desktop {
    Clock &clock;
    Beeper &beeper;
    Shell &shell;
    MessageBoxes &messages;
    Dialogs &dialogs;
};
