#pragma once
// Recordings made from note lists: the notes played by FluidSynth with a named General MIDI
// SoundFont, rendered offline into stereo float samples. Tests write them as WAV or MP3 and
// know exactly which notes are in them.

#include "soundFonts.h"

#include <fluidsynth.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace noteRecording {

struct Note {
    int pitch;
    double start;  // seconds
    double length; // seconds from key down to key up
    int velocity = 90;
};

struct Stereo {
    int rate = 44100;
    std::vector<float> left;
    std::vector<float> right;
};

// The notes on one General MIDI program (0 piano, 73 flute), played with the SoundFont file
// `fontFile`, followed by `tail` seconds in which the last sounds die away. Empty when the
// synthesiser or the SoundFont cannot be set up.
inline Stereo render(const std::vector<Note>& notes, const QString& fontFile, int program = 0, double tail = 1.5,
                     int rate = 44100)
{
    Stereo out;
    out.rate = rate;
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", double(rate));
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, fontFile.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return out;
    }
    fluid_synth_program_change(synth, 0, program);

    struct Event {
        long frame;
        bool on;
        const Note* note;
    };
    std::vector<Event> events;
    double end = 0;
    for (const Note& n : notes) {
        events.push_back({std::lround(n.start * rate), true, &n});
        events.push_back({std::lround((n.start + n.length) * rate), false, &n});
        end = std::max(end, n.start + n.length);
    }
    // Key-ups before key-downs at one frame, so that a repeated note sounds again.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });
    const long total = std::lround((end + tail) * rate);
    out.left.assign(size_t(total), 0.f);
    out.right.assign(size_t(total), 0.f);
    long frame = 0;
    size_t next = 0;
    while (frame < total) {
        while (next < events.size() && events[next].frame <= frame) {
            const Event& e = events[next++];
            if (e.on)
                fluid_synth_noteon(synth, 0, e.note->pitch, e.note->velocity);
            else
                fluid_synth_noteoff(synth, 0, e.note->pitch);
        }
        const long until = next < events.size() ? std::min(total, events[next].frame) : total;
        const int frames = int(std::max(1L, until - frame));
        fluid_synth_write_float(synth, frames, out.left.data() + frame, 0, 1, out.right.data() + frame, 0, 1);
        frame += frames;
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

inline Stereo render(const std::vector<Note>& notes, Font font, int program = 0, double tail = 1.5, int rate = 44100)
{
    return render(notes, fontPath(font), program, tail, rate);
}

} // namespace noteRecording
