// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Scripted stand-ins for the desktop facilities, so the real windows can be driven offscreen:
// a clock the test sets, recorded beeps, opens and message boxes, and dialogs that answer
// from a queue.

#include "app/program.h"
#include "platform/desktop/services.h"

#include <QDateTime>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class FakeClock : public Clock {
public:
    mutable QDateTime current{QDate(2026, 12, 13), QTime(14, 0, 0)};
    // Milliseconds the clock moves on after each reading, as a real clock does meanwhile.
    int advanceEachRead = 0;
    QDateTime now() const override
    {
        const QDateTime reading = current;
        current = current.addMSecs(advanceEachRead);
        return reading;
    }
    void set(QTime time) { current.setTime(time); }
    void advance(int msecs) { current = current.addMSecs(msecs); }
};

class FakeBeeper : public Beeper {
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

class FakeShell : public Shell {
public:
    QStringList openedPaths;
    QList<QUrl> openedUrls;
    // Runs at each open of a path, before it is recorded.
    std::function<void(const QString &)> whileOpening;
    // Set: each open reports the opener's failure with this as the full path.
    QString failingPath;
    void openPath(const QString &path,
                  const std::function<void(const QString &fullPath)> &failed) override
    {
        if (whileOpening)
            whileOpening(path);
        openedPaths << path;
        if (!failingPath.isEmpty())
            failed(failingPath);
    }
    void openUrl(const QUrl &url) override { openedUrls << url; }
};

class FakeMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        QString kind; // "plain", "information", "question" or "error"
        QString caption;
        QString text;
        QWidget *owner;
    };
    QList<Shown> shown;
    // Answers for questions, taken in turn; Yes when the queue is empty.
    std::deque<bool> answers;
    // Runs while a box is "open", as the nested event loop would run ticks and clicks.
    std::function<void(const Shown &)> whileOpen;

    void plain(QWidget *owner, const QString &text) override { record({"plain", App::Title, text, owner}); }
    void information(QWidget *owner, const QString &caption, const QString &text) override
    {
        record({"information", caption, text, owner});
    }
    bool askYesNo(QWidget *owner, const QString &caption, const QString &text) override
    {
        record({"question", caption, text, owner});
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void error(QWidget *owner, const QString &text) override { record({"error", App::Title, text, owner}); }

    QStringList texts(const QString &kind) const
    {
        QStringList result;
        for (const Shown &box : shown)
            if (box.kind == kind)
                result << box.text;
        return result;
    }

private:
    void record(const Shown &box)
    {
        shown << box;
        if (whileOpen) {
            auto hook = whileOpen;
            hook(box);
        }
    }
};

class FakeDialogs : public Dialogs {
public:
    // Each queue answers the next dialog of its kind; an empty answer is a cancel.
    std::deque<std::optional<FontSpec>> fonts;
    std::deque<std::optional<TColor>> colours;
    std::deque<std::optional<QString>> files;
    QList<FontSpec> fontSeeds;
    QList<PointRange> fontSizes;
    QList<TColor> colourSeeds;
    QStringList fileSeeds;
    std::function<void()> whileOpen;

    std::optional<FontSpec> chooseFont(QWidget *, const FontSpec &seed, PointRange sizes) override
    {
        fontSeeds << seed;
        fontSizes << sizes;
        return take(fonts);
    }
    std::optional<TColor> chooseColour(QWidget *, TColor seed) override
    {
        colourSeeds << seed;
        return take(colours);
    }
    std::optional<QString> chooseFile(QWidget *, const QString &currentPath) override
    {
        fileSeeds << currentPath;
        return take(files);
    }

private:
    template <typename T>
    std::optional<T> take(std::deque<std::optional<T>> &queue)
    {
        if (whileOpen)
            whileOpen();
        if (queue.empty())
            return std::nullopt;
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

struct FakeDesktop {
    FakeClock clock;
    FakeBeeper beeper;
    FakeShell shell;
    FakeMessageBoxes messages;
    FakeDialogs dialogs;
    Desktop desktop{clock, beeper, shell, messages, dialogs};
};
