// Renders one example recording at build time: an event list played by the tune library's
// synthesiser (FluidSynth) with a General MIDI SoundFont, written as a 16-bit stereo WAV file.
// Usage: renderExample EVENTS SOUNDFONT OUT.wav
// The event list's form is described at the top of each list in this folder.
#include "platform/mrvtune/TuneSynth.h"
#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Rate of the synthesiser and of the written file, and the frame unit for every tick conversion.
const int SampleRate = 44100;
// The loudest sample of the recording after scaling (about -1 dBFS).
const float Peak = 0.89f;

struct Program {
    int channel = 0;
    MrvTune::VoiceSound sound;
};

struct Event {
    qint64 tick = 0;
    int channel = 0;
    int pitch = 0;
    int velocity = 0; // 0 ends the note
};

struct EventList {
    // Defaults used when the list has no "ticks" or "tempo" line.
    int ticksPerQuarter = 480;
    double quartersPerMinute = 120;
    // Rendering stops at this tick, so events after it never sound; an end of 0 gives no frames
    // and fails as silent.
    qint64 endTick = 0;
    std::vector<Program> programs;
    std::vector<Event> events;
};

bool fail(const QString& message)
{
    std::fprintf(stderr, "renderExample: %s\n", qUtf8Printable(message));
    return false;
}

bool readEvents(const QString& path, EventList& list)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QString("%1 cannot be read").arg(path));
    QTextStream in(&file);
    for (int lineNo = 1; !in.atEnd(); ++lineNo) {
        // Text after '#' is dropped and whitespace collapses to single spaces, so the split below
        // sees clean fields.
        const QString line = in.readLine().section('#', 0, 0).simplified();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(' ');
        bool ok = true;
        // Reads field i as an integer; once a read fails, ok stays false and later reads give 0,
        // so one check after the line covers all fields.
        auto num = [&f, &ok](int i) { return ok && i < f.size() ? f[i].toLongLong(&ok) : (ok = false, 0); };
        if (f[0] == "ticks" && f.size() == 2) {
            list.ticksPerQuarter = int(num(1));
            ok = ok && list.ticksPerQuarter > 0;
        } else if (f[0] == "tempo" && f.size() == 2) {
            list.quartersPerMinute = double(num(1));
            ok = ok && list.quartersPerMinute > 0;
        } else if (f[0] == "program" && f.size() == 5) {
            Program p;
            p.channel = int(num(1));
            p.sound.program = int(num(2));
            p.sound.volume = int(num(3));
            p.sound.panorama = int(num(4));
            // Set to the list's channel plus one.
            p.sound.preferredChannel = p.channel + 1;
            ok = ok && p.channel >= 0 && p.channel < 16;
            list.programs.push_back(p);
        } else if (f[0] == "end" && f.size() == 2) {
            list.endTick = num(1);
        } else if (f.size() == 4) {
            list.events.push_back({num(0), int(num(1)), int(num(2)), int(num(3))});
        } else {
            ok = false;
        }
        if (!ok)
            return fail(QString("%1:%2: cannot read \"%3\"").arg(path).arg(lineNo).arg(line));
    }
    // Note ends before note starts at one tick, so that a repeated key sounds again.
    std::stable_sort(list.events.begin(), list.events.end(), [](const Event& a, const Event& b) {
        // At one tick an end (velocity 0) sorts before a start; the stable sort keeps file order
        // otherwise.
        return a.tick != b.tick ? a.tick < b.tick : (a.velocity == 0 && b.velocity > 0);
    });
    return true;
}

bool render(const EventList& list, const QString& soundFont, std::vector<float>& left, std::vector<float>& right)
{
    MrvTune::TuneSynth synth(SampleRate);
    if (!synth.loadSoundFont(soundFont))
        return fail(synth.lastError());
    // A second program line for a channel replaces the first one's voice in this map.
    QHash<int, int> voiceOfChannel;
    for (const Program& p : list.programs)
        voiceOfChannel.insert(p.channel, synth.createVoice(p.sound));

    // With 120 quarters per minute and 480 ticks per quarter this is 44100 × 60 / 120 / 480 =
    // 45.9375 frames per tick, so tick 480 lands on frame 22050.
    const double framesPerTick = SampleRate * 60.0 / list.quartersPerMinute / list.ticksPerQuarter;
    auto frameOf = [framesPerTick](qint64 tick) { return qint64(std::llround(double(tick) * framesPerTick)); };
    const qint64 total = frameOf(list.endTick);
    std::vector<float> stereo(size_t(2 * total), 0.f);
    // Channel 2, pitch 60 gives key 316. Any event on a sounding key first stops that tone, so
    // velocity 0 only stops it and a new start restarts it.
    QHash<int, int> toneOfKey; // channel * 128 + pitch -> sounding tone
    qint64 frame = 0;
    size_t next = 0;
    while (frame < total) {
        // Applies every event whose frame has been reached before rendering, so events that round
        // to one frame take effect together.
        for (; next < list.events.size() && frameOf(list.events[next].tick) <= frame; ++next) {
            const Event& e = list.events[next];
            const int key = e.channel * 128 + e.pitch;
            if (toneOfKey.contains(key))
                synth.toneOff(toneOfKey.take(key));
            if (e.velocity > 0)
                toneOfKey.insert(key, synth.toneOn(voiceOfChannel.value(e.channel, -1), e.pitch, e.velocity, 0));
        }
        const qint64 until = next < list.events.size() ? std::min(total, frameOf(list.events[next].tick)) : total;
        // Renders up to the next event's frame but at most 4096 frames a call; the lower bound of
        // one keeps the loop moving.
        const int frames = int(std::max<qint64>(1, std::min<qint64>(until - frame, 4096)));
        synth.render(stereo.data() + 2 * frame, int(std::min<qint64>(frames, total - frame)));
        frame += frames;
    }

    float peak = 0;
    for (float v : stereo)
        peak = std::max(peak, std::fabs(v));
    if (peak <= 0)
        return fail("the recording is silent");
    // Scales so that the loudest sample lands at Peak; a loudest value of 0.445 gives a gain of 2.
    const float gain = Peak / peak;
    left.resize(size_t(total));
    right.resize(size_t(total));
    for (qint64 i = 0; i < total; ++i) {
        // Splits the interleaved left/right frames into the two channels.
        left[size_t(i)] = stereo[size_t(2 * i)] * gain;
        right[size_t(i)] = stereo[size_t(2 * i + 1)] * gain;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: renderExample EVENTS SOUNDFONT OUT.wav\n");
        // A usage error exits with 2, every other failure with 1.
        return 2;
    }
    EventList list;
    CWavePool left, right;
    if (!readEvents(args[1], list) || !render(list, args[2], left.getSamples(), right.getSamples()))
        return 1;
    left.setRate(SampleRate);
    right.setRate(SampleRate);
    QString err;
    if (!CWaveFileIO::writeWavePoolToWavFile(&left, &right, args[3], true, err)) {
        fail(err);
        return 1;
    }
    return 0;
}
