#pragma once
// Recordings made from note lists: the notes played by FluidSynth with a named General MIDI
// SoundFont, rendered offline into stereo float samples. Tests write them as WAV or MP3 and
// know exactly which notes are in them.

#include <fluidsynth.h>

#include <QFileInfo>
#include <QList>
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

// The General MIDI SoundFonts the recordings are played with. Each is named by its own file, which
// a package of tools/packages.txt installs; none is chosen by what else is installed, since the
// system's default font (default-GM.sf2) changes with the other packages and so would the
// recordings.
enum class Font {
    TimGM6mb, // the project's own font: small, the one the expected notes were first checked with
    CsoundGM, // csound's General MIDI bank: other instrument sounds
    FluidR3,  // FluidR3_GM: a large bank, pianos with strong upper partials
};

inline const QList<Font>& allFonts()
{
    static const QList<Font> fonts{Font::TimGM6mb, Font::CsoundGM, Font::FluidR3};
    return fonts;
}

inline QString fontPath(Font font)
{
    switch (font) {
    case Font::TimGM6mb:
        return QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    case Font::CsoundGM:
        return QStringLiteral("/usr/share/sounds/sf2/sf_GMbank.sf2");
    case Font::FluidR3:
        return QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    }
    return QString();
}

// A short name for test names and figures.
inline QString fontName(Font font)
{
    return QFileInfo(fontPath(font)).completeBaseName();
}

inline QString fontPackage(Font font)
{
    switch (font) {
    case Font::TimGM6mb:
        return QStringLiteral("timgm6mb-soundfont");
    case Font::CsoundGM:
        return QStringLiteral("csound-soundfont");
    case Font::FluidR3:
        return QStringLiteral("fluid-soundfont-gm");
    }
    return QString();
}

// Empty when the font's file is there; else what is missing and which package brings it.
inline QString missingFont(Font font)
{
    if (QFileInfo(fontPath(font)).isFile())
        return QString();
    return QStringLiteral("the SoundFont %1 is missing: tools/install-deps installs it (package %2)")
        .arg(fontPath(font), fontPackage(font));
}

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
