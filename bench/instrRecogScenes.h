#pragma once
// The recordings the instrument classifier learns from and is measured on: short scenes of
// General MIDI instruments of both families, rendered with FluidSynth, each note labelled with
// its family. Training and test scenes never share a pitch class or a loudness: the test notes
// lie on every fourth semitone (pitch % 4 == 2) and are played at other velocities, so the
// figures on them say how the net does on notes it has not heard.
#include "tests/road/noteAnalysis.h"

#include "wave/InstrRecog.h"
#include "wave/RecogInstr.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace instrscenes {

struct Instrument
{
    int program; // General MIDI, 0-based
    int family;  // RecogInstr::Piano or RecogInstr::Wind
    int lowest;  // MIDI pitches the instrument plays
    int highest;
    const char* name;
};

// Family "Klavier": pianos and the other struck or plucked sounds that decay. Family "Bläser":
// brass, reeds and pipes, whose sound lasts as long as it is blown.
inline const std::vector<Instrument>& instruments()
{
    static const std::vector<Instrument> list = {
        {0, RecogInstr::Piano, 21, 108, "acoustic grand"},
        {1, RecogInstr::Piano, 21, 108, "bright piano"},
        {2, RecogInstr::Piano, 21, 108, "electric grand"},
        {3, RecogInstr::Piano, 21, 108, "honky-tonk"},
        {4, RecogInstr::Piano, 28, 103, "electric piano 1"},
        {5, RecogInstr::Piano, 28, 103, "electric piano 2"},
        {6, RecogInstr::Piano, 29, 89, "harpsichord"},
        {7, RecogInstr::Piano, 36, 96, "clavinet"},
        {8, RecogInstr::Piano, 60, 108, "celesta"},
        {9, RecogInstr::Piano, 79, 108, "glockenspiel"},
        {10, RecogInstr::Piano, 60, 96, "music box"},
        {11, RecogInstr::Piano, 53, 89, "vibraphone"},
        {12, RecogInstr::Piano, 45, 96, "marimba"},
        {13, RecogInstr::Piano, 65, 108, "xylophone"},
        {14, RecogInstr::Piano, 60, 77, "tubular bells"},
        {15, RecogInstr::Piano, 48, 96, "dulcimer"},
        {24, RecogInstr::Piano, 40, 88, "nylon guitar"},
        {25, RecogInstr::Piano, 40, 88, "steel guitar"},
        {26, RecogInstr::Piano, 40, 88, "jazz guitar"},
        {27, RecogInstr::Piano, 40, 88, "clean guitar"},
        {32, RecogInstr::Piano, 28, 67, "acoustic bass"},
        {33, RecogInstr::Piano, 28, 67, "finger bass"},
        {45, RecogInstr::Piano, 28, 96, "pizzicato strings"},
        {46, RecogInstr::Piano, 24, 103, "harp"},
        {105, RecogInstr::Piano, 48, 84, "banjo"},
        {107, RecogInstr::Piano, 55, 91, "koto"},
        {108, RecogInstr::Piano, 60, 88, "kalimba"},
        {19, RecogInstr::Wind, 24, 96, "church organ"},
        {20, RecogInstr::Wind, 36, 96, "reed organ"},
        {21, RecogInstr::Wind, 41, 89, "accordion"},
        {22, RecogInstr::Wind, 60, 84, "harmonica"},
        {56, RecogInstr::Wind, 54, 86, "trumpet"},
        {57, RecogInstr::Wind, 40, 72, "trombone"},
        {58, RecogInstr::Wind, 28, 58, "tuba"},
        {59, RecogInstr::Wind, 54, 82, "muted trumpet"},
        {60, RecogInstr::Wind, 34, 77, "french horn"},
        {61, RecogInstr::Wind, 40, 84, "brass section"},
        {64, RecogInstr::Wind, 56, 87, "soprano sax"},
        {65, RecogInstr::Wind, 49, 81, "alto sax"},
        {66, RecogInstr::Wind, 44, 76, "tenor sax"},
        {67, RecogInstr::Wind, 36, 69, "baritone sax"},
        {68, RecogInstr::Wind, 58, 91, "oboe"},
        {69, RecogInstr::Wind, 52, 81, "english horn"},
        {70, RecogInstr::Wind, 34, 75, "bassoon"},
        {71, RecogInstr::Wind, 50, 91, "clarinet"},
        {72, RecogInstr::Wind, 74, 108, "piccolo"},
        {73, RecogInstr::Wind, 60, 96, "flute"},
        {74, RecogInstr::Wind, 60, 96, "recorder"},
        {75, RecogInstr::Wind, 60, 96, "pan flute"},
        {79, RecogInstr::Wind, 60, 86, "ocarina"},
    };
    return list;
}

enum class Split { Train, Test };

inline bool inSplit(int pitch, Split split)
{
    return (pitch % 4 == 2) == (split == Split::Test);
}

inline const std::vector<int>& velocities(Split split)
{
    static const std::vector<int> train = {40, 60, 80, 100, 120};
    static const std::vector<int> test = {50, 70, 90, 110};
    return split == Split::Train ? train : test;
}

// A note of a scene with the instrument that plays it.
struct LabelledNote
{
    noteRecording::Note note;
    int program;
    int family;
};

struct Scene
{
    std::vector<LabelledNote> notes;
};

// The generator's own random numbers: the same sequence on every machine for a seed.
class Random
{
public:
    explicit Random(uint32_t seed)
        : m_engine(seed)
    {
    }
    int below(int n) { return int(m_engine() % uint32_t(std::max(1, n))); }
    double between(double a, double b) { return a + (b - a) * (m_engine() / 4294967296.0); }
    template <class T>
    const T& pick(const std::vector<T>& v)
    {
        return v[size_t(below(int(v.size())))];
    }
    template <class T>
    void shuffle(std::vector<T>& v)
    {
        for (size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[size_t(below(int(i)))]);
    }

private:
    std::mt19937 m_engine;
};

inline std::vector<int> pitchesOf(const Instrument& in, Split split)
{
    std::vector<int> out;
    for (int p = in.lowest; p <= in.highest; ++p)
        if (inSplit(p, split))
            out.push_back(p);
    return out;
}

inline double noteLength(Random& rnd)
{
    static const std::vector<double> lengths = {0.15, 0.25, 0.4, 0.7, 1.0, 1.6};
    return rnd.pick(lengths);
}

// Single notes, one after the other, over the instrument's range in steps of about `stride`
// semitones of the split.
inline void addSingleNotes(Scene& scene, const Instrument& in, Split split, int stride, Random& rnd)
{
    const std::vector<int> pitches = pitchesOf(in, split);
    double t = 0.2;
    for (size_t i = size_t(rnd.below(stride)); i < pitches.size(); i += size_t(stride)) {
        const double len = noteLength(rnd);
        scene.notes.push_back({{pitches[i], t, len, rnd.pick(velocities(split))}, in.program, in.family});
        t += len + 0.3;
    }
}

// A phrase: notes that follow each other closely, partly overlapping, with a second note of the
// same instrument sounding with some of them (a chord or a held note under a moving one).
inline double addPhrase(Scene& scene, const Instrument& in, Split split, int numNotes, double start, Random& rnd)
{
    const std::vector<int> pitches = pitchesOf(in, split);
    double t = start;
    for (int i = 0; i < numNotes; ++i) {
        const double len = noteLength(rnd);
        const int velocity = rnd.pick(velocities(split));
        const int pitch = rnd.pick(pitches);
        scene.notes.push_back({{pitch, t, len, velocity}, in.program, in.family});
        if (rnd.below(3) == 0) {
            const int other = rnd.pick(pitches);
            if (other != pitch)
                scene.notes.push_back({{other, t + rnd.between(0.0, 0.5 * len), len, rnd.pick(velocities(split))},
                                       in.program,
                                       in.family});
        }
        t += len * rnd.between(0.6, 1.1) + 0.05;
    }
    return t;
}

// Chords of three notes within an octave and a half, one after the other.
inline void addChords(Scene& scene, const Instrument& in, Split split, int numChords, Random& rnd)
{
    const std::vector<int> pitches = pitchesOf(in, split);
    double t = 0.2;
    for (int i = 0; i < numChords; ++i) {
        const double len = noteLength(rnd);
        const int root = rnd.pick(pitches);
        std::vector<int> near;
        for (int p : pitches)
            if (p > root && p <= root + 18)
                near.push_back(p);
        rnd.shuffle(near);
        near.resize(std::min<size_t>(near.size(), 2));
        near.push_back(root);
        for (int p : near)
            scene.notes.push_back({{p, t, len, rnd.pick(velocities(split))}, in.program, in.family});
        t += len + rnd.between(0.0, 0.3);
    }
}

// The scenes of one split: per instrument and round its single notes over the range, chords, a
// phrase alone, and a phrase together with a phrase of an instrument of the other family. The
// training split has five rounds, the test split one.
inline std::vector<Scene> makeScenes(Split split, uint32_t seed)
{
    const int rounds = split == Split::Train ? 5 : 1;
    Random rnd(seed + (split == Split::Test ? 7919u : 0u));
    std::vector<const Instrument*> byFamily[2];
    for (const Instrument& in : instruments())
        byFamily[in.family].push_back(&in);
    std::vector<Scene> scenes;
    const int stride = split == Split::Train ? 2 : 1;
    for (int round = 0; round < rounds; ++round)
        for (const Instrument& in : instruments()) {
            Scene single;
            addSingleNotes(single, in, split, stride, rnd);
            scenes.push_back(single);
            Scene chords;
            addChords(chords, in, split, 6, rnd);
            scenes.push_back(chords);
            Scene phrase;
            addPhrase(phrase, in, split, 8, 0.2, rnd);
            scenes.push_back(phrase);
            Scene duet;
            addPhrase(duet, in, split, 8, 0.2, rnd);
            addPhrase(duet, *rnd.pick(byFamily[1 - in.family]), split, 8, 0.2 + rnd.between(0.0, 0.5), rnd);
            scenes.push_back(duet);
        }
    return scenes;
}

// The scene played with a SoundFont: every instrument on its own, mixed.
inline noteRecording::Stereo renderScene(const Scene& scene, noteRecording::Font font)
{
    std::vector<int> programs;
    for (const LabelledNote& n : scene.notes)
        if (std::find(programs.begin(), programs.end(), n.program) == programs.end())
            programs.push_back(n.program);
    noteRecording::Stereo mix;
    for (int program : programs) {
        std::vector<noteRecording::Note> notes;
        for (const LabelledNote& n : scene.notes)
            if (n.program == program)
                notes.push_back(n.note);
        const noteRecording::Stereo part = noteRecording::render(notes, font, program, 1.0);
        if (part.left.empty())
            return noteRecording::Stereo();
        if (part.left.size() > mix.left.size()) {
            mix.left.resize(part.left.size(), 0.f);
            mix.right.resize(part.right.size(), 0.f);
        }
        for (size_t i = 0; i < part.left.size(); ++i) {
            mix.left[i] += part.left[i];
            mix.right[i] += part.right[i];
        }
    }
    return mix;
}

// The SoundFont the net learns from; the figures are given for it and for every other test font,
// whose instruments the net has not heard.
const noteRecording::Font TrainingFont = noteRecording::Font::TimGM6mb;

// Empty when every test font is there, else what is missing.
inline QString missingFonts()
{
    QStringList missing;
    for (noteRecording::Font f : noteRecording::allFonts())
        if (!noteRecording::missingFont(f).isEmpty())
            missing << noteRecording::missingFont(f);
    return missing.join('\n');
}

// Right and total answers per family.
struct Score
{
    int right[2] = {0, 0};
    int total[2] = {0, 0};
    void add(int family, int answer)
    {
        total[family]++;
        right[family] += answer == family ? 1 : 0;
    }
    double percent(int family) const { return total[family] ? 100.0 * right[family] / total[family] : 0.0; }
};

// Asks the classifier about every note of a rendered scene a little after its onset; the answers
// count to the family and, with byProgram, to the instrument.
inline void scoreScene(const Scene& scene, noteRecording::Analysis& analysis, InstrRecog& recog, Score& score,
                       std::map<int, Score>* byProgram = nullptr)
{
    recog.init(&analysis.trec());
    for (const LabelledNote& n : scene.notes) {
        const int answer = recog.recogInstr(analysis.classifyFrameAt(n.note.start), n.note.pitch);
        score.add(n.family, answer);
        if (byProgram)
            (*byProgram)[n.program].add(n.family, answer);
    }
}

// The instruments recognised worst, for a line of figures.
inline QString worstInstruments(const std::map<int, Score>& byProgram, int count)
{
    std::vector<std::pair<double, int>> order;
    for (const auto& [program, s] : byProgram) {
        const int family = s.total[0] ? 0 : 1;
        order.push_back({s.percent(family), program});
    }
    std::sort(order.begin(), order.end());
    QStringList parts;
    for (size_t i = 0; i < order.size() && int(i) < count; ++i)
        for (const Instrument& in : instruments())
            if (in.program == order[i].second)
                parts << QString("%1 %2 %").arg(in.name).arg(order[i].first, 0, 'f', 0);
    return parts.join(", ");
}

} // namespace instrscenes
