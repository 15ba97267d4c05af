#include "platform/desktop_services.h"

#include <QApplication>

#ifdef TAVRIX_HAVE_CANBERRA
#include <QThread>
#include <canberra.h>

// The event sound plays on a thread of its own: opening the sound system and looking the
// sound up in the theme may take a while, and the beep must return at once.
struct DesktopBeeper::Sound {
    QThread thread;
    QObject player; // lives on the thread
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
            ca_context_destroy(context);
    }

    // The desktop's "bell" event in the user's sound theme; false when nothing can be played
    // (no sound device, no theme, sounds turned off).
    bool play()
    {
        if (!context && ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            return false;
        }
        return ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                               "Alarm", nullptr)
            == CA_SUCCESS;
    }
};

DesktopBeeper::DesktopBeeper() = default;
DesktopBeeper::~DesktopBeeper() = default;

void DesktopBeeper::beep()
{
    // The sound thread starts with the first bell: a clock that never rings has none.
    if (!m_sound)
        m_sound = std::make_unique<Sound>();
    Sound *sound = m_sound.get();
    QMetaObject::invokeMethod(&sound->player, [sound] {
        // The X bell belongs to the user-interface thread.
        if (!sound->play())
            QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

#else

struct DesktopBeeper::Sound {};

DesktopBeeper::DesktopBeeper() = default;
DesktopBeeper::~DesktopBeeper() = default;

void DesktopBeeper::beep()
{
    QApplication::beep();
}

#endif
