#pragma once

// What the document layer needs of playback: its state and a way to switch it. Edit
// operations that rewrite tones without the document's locks are applied with playback
// stopped, and playback resumes afterwards. The sound manager registers itself as the
// current switch; without one nothing plays and there is nothing to stop.
class PlaybackSwitch
{
public:
    enum State { Stopped = 0, AutoPlay = 1, PlayFrame = 2 };

    virtual ~PlaybackSwitch();

    virtual int soundState() const = 0;
    virtual bool setSoundState(int state) = 0;

    // The registered switch, or null.
    static PlaybackSwitch* current();
    // Registers a switch (null clears); its owner clears it before it goes.
    static void setCurrent(PlaybackSwitch* playback);
};

// Stops playback for its lifetime when asked to and restores the state it found.
class PlaybackPause
{
public:
    explicit PlaybackPause(bool stop = false);
    ~PlaybackPause();
    PlaybackPause(const PlaybackPause&) = delete;
    PlaybackPause& operator=(const PlaybackPause&) = delete;

    void stop();

private:
    int remembered = PlaybackSwitch::Stopped;
};
