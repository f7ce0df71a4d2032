/*
 * Keeps one process-wide playback switch, and lets PlaybackPause stop it for a scope. The pause
 * records the switch's state when it is built, stop sets Stopped, and the destructor writes the
 * recorded state back only when it differs.
 */
#include "kernel/PlaybackSwitch.h"

namespace {
PlaybackSwitch* registered = nullptr;
} // namespace

PlaybackSwitch::~PlaybackSwitch()
{
    // A switch that is destroyed unregisters itself only while it is still the registered one.
    if (registered == this)
        registered = nullptr;
}

PlaybackSwitch* PlaybackSwitch::current()
{
    return registered;
}

void PlaybackSwitch::setCurrent(PlaybackSwitch* playback)
{
    registered = playback;
}

PlaybackPause::PlaybackPause(bool stopNow)
{
    if (PlaybackSwitch* playback = PlaybackSwitch::current())
        remembered = playback->soundState();
    if (stopNow)
        stop();
}

PlaybackPause::~PlaybackPause()
{
    PlaybackSwitch* playback = PlaybackSwitch::current();
    if (playback && playback->soundState() != remembered)
        playback->setSoundState(remembered);
}

void PlaybackPause::stop()
{
    PlaybackSwitch* playback = PlaybackSwitch::current();
    if (playback && playback->soundState() != PlaybackSwitch::Stopped)
        playback->setSoundState(PlaybackSwitch::Stopped);
}
