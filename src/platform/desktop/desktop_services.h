// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/services.h"

#include <chrono>
#include <memory>

// The real desktop behind the interfaces of services.h.

class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

class DesktopBeeper : public Beeper {
public:
    // soundName: how the event sound is described to the desktop's sound system.
    explicit DesktopBeeper(const QString &soundName);
    ~DesktopBeeper() override;
    void beep() override;
    // How often the desktop's sound system was asked to play, and how many beeps fell back
    // to the X bell.
    int soundSystemRequests() const;
    int xBells() const;

private:
    struct Sound;
    QByteArray m_soundName;
    std::unique_ptr<Sound> m_sound;
};

class DesktopShell : public Shell {
public:
    // grace: how long the desktop's opener has to report a failure of the opening.
    explicit DesktopShell(std::chrono::milliseconds grace = std::chrono::seconds(3)) : m_grace(grace) {}
    void openPath(const QString &path,
                  const std::function<void(const QString &fullPath)> &failed) override;
    void openUrl(const QUrl &url) override;
    // True for what is started itself rather than handed to the opener: an executable ELF
    // binary or script beginning with "#!".
    static bool isProgram(const QString &path);
    // Openers started and still within their grace, whose failure would yet be reported.
    int openingsAwaited() const;

private:
    std::chrono::milliseconds m_grace;
    std::shared_ptr<int> m_watched = std::make_shared<int>(0);
};

class QtMessageBoxes : public MessageBoxes {
public:
    // title: the caption of the boxes that name none of their own.
    explicit QtMessageBoxes(const QString &title) : m_title(title) {}
    void plain(QWidget *owner, const QString &text) override;
    void information(QWidget *owner, const QString &caption, const QString &text) override;
    bool askYesNo(QWidget *owner, const QString &caption, const QString &text) override;
    void error(QWidget *owner, const QString &text) override;

private:
    QString m_title;
};

class QtDialogs : public Dialogs {
public:
    std::optional<FontSpec> chooseFont(QWidget *owner, const FontSpec &seed, PointRange sizes) override;
    std::optional<TColor> chooseColour(QWidget *owner, TColor seed) override;
    std::optional<QString> chooseFile(QWidget *owner, const QString &currentPath) override;
};

// All of the real desktop in one place, for the program entry.
struct DesktopServices {
    DesktopServices(const QString &title, const QString &soundName) : beeper(soundName), messages(title) {}

    SystemClock clock;
    DesktopBeeper beeper;
    DesktopShell shell;
    QtMessageBoxes messages;
    QtDialogs dialogs;
    Desktop desktop{clock, beeper, shell, messages, dialogs};
};
