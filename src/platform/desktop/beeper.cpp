// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_services.h"

#include <QApplication>

#ifdef TAVRIX_HAVE_CANBERRA
#include <QLibrary>
#include <QThread>
#include <atomic>
#include <canberra.h>

namespace {
// The sound library and the five it brings are loaded with the first bell, on the sound
// thread: a clock that never rings does not load them, and its start does not wait for them.
struct SoundLibrary {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;

    bool load()
    {
        QLibrary library(QStringLiteral("canberra"), 0);
        if (!library.load())
            return false;
        create = reinterpret_cast<decltype(create)>(library.resolve("ca_context_create"));
        play = reinterpret_cast<decltype(play)>(library.resolve("ca_context_play"));
        destroy = reinterpret_cast<decltype(destroy)>(library.resolve("ca_context_destroy"));
        return create && play && destroy;
    }
};
} // namespace

// The event sound plays on a thread of its own: opening the sound system and looking the
// sound up in the theme may take a while, and the beep must return at once.
struct DesktopBeeper::Sound {
    QThread thread;
    QObject player; // lives on the thread
    QObject bell; // stays on the user-interface thread
    SoundLibrary library; // loaded on the thread
    ca_context *context = nullptr; // touched only on the thread

    Sound()
    {
        player.moveToThread(&thread);
        thread.start();
    }

    ~Sound()
    {
        thread.quit();
        thread.wait();
        if (context)
            library.destroy(context);
    }

    // The desktop's "bell" event in the user's sound theme; false when nothing can be played
    // (no sound device, no theme, sounds turned off). The first refusal is taken as the
    // answer for the rest of the run: asking again would only repeat it, and the sound
    // library writes its complaint to the terminal at every try.
    bool play()
    {
        if (refused)
            return false;
        if (!library.create && !library.load()) {
            refused = true;
            return false;
        }
        ++requests;
        if (!context && library.create(&context) != CA_SUCCESS)
            context = nullptr;
        const bool played = context
            && library.play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                            description.constData(), nullptr)
                == CA_SUCCESS;
        refused = !played;
        return played;
    }

    QByteArray description;
    bool refused = false; // touched only on the thread
    std::atomic<int> requests = 0; // asked of the loaded library
    std::atomic<int> xBells = 0;
};

DesktopBeeper::DesktopBeeper(const QString &soundName) : m_soundName(soundName.toUtf8()) {}

DesktopBeeper::~DesktopBeeper() = default;

void DesktopBeeper::beep()
{
    // The sound thread starts with the first bell: a clock that never rings has none.
    if (!m_sound) {
        m_sound = std::make_unique<Sound>();
        m_sound->description = m_soundName;
    }
    Sound *sound = m_sound.get();
    QMetaObject::invokeMethod(&sound->player, [sound] {
        // The X bell belongs to the user-interface thread.
        if (!sound->play())
            QMetaObject::invokeMethod(&sound->bell, [sound] {
                QApplication::beep();
                ++sound->xBells;
            }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

int DesktopBeeper::soundSystemRequests() const
{
    return m_sound ? m_sound->requests.load() : 0;
}

int DesktopBeeper::xBells() const
{
    return m_sound ? m_sound->xBells.load() : 0;
}

#else

struct DesktopBeeper::Sound {
    int xBells = 0;
};

DesktopBeeper::DesktopBeeper(const QString &) : m_sound(std::make_unique<Sound>()) {}
DesktopBeeper::~DesktopBeeper() = default;

void DesktopBeeper::beep()
{
    QApplication::beep();
    ++m_sound->xBells;
}

int DesktopBeeper::soundSystemRequests() const
{
    return 0;
}

int DesktopBeeper::xBells() const
{
    return m_sound->xBells;
}

#endif
