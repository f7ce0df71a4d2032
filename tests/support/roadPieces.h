#pragma once
// Pieces written as note lists, for the end-to-end tests and the road benchmark: each is played
// by FluidSynth (noteRecording.h) and must come back from the export as it was written. The
// pieces cover the cases the recognition finds hard: slow sustained strings, running eighths,
// pickups, a tempo change, chords from the first instant, sharp and flat keys, and runs of notes
// struck again at paces between 0.1 and 0.3 s apart.

#include "noteRecording.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace roadPieces {

// A note as written: quarter notes from the first note of the piece, in 4/4.
struct Written
{
    int pitch;
    double beat;
    double beats;
    int velocity = 90;
};

struct Piece
{
    const char* name;
    int program;  // General MIDI
    double tempo; // quarter notes per minute
    std::vector<Written> notes;
    double pickup = 0;      // quarter notes before the first bar line
    double changeBeat = -1; // from this beat on the piece goes at `tempoAfter` (none when < 0)
    double tempoAfter = 0;
    double legato = 0.95; // the share of its written length that a note is held

    // Seconds from the first note to the written beat.
    double seconds(double beat) const
    {
        if (changeBeat < 0 || beat <= changeBeat)
            return beat * 60 / tempo;
        return changeBeat * 60 / tempo + (beat - changeBeat) * 60 / tempoAfter;
    }
    double lastBeat() const
    {
        double end = 0;
        for (const Written& n : notes)
            end = std::max(end, n.beat + n.beats);
        return end;
    }
    // Played legato but not tied: each key goes up a little before the next note.
    std::vector<noteRecording::Note> played() const
    {
        std::vector<noteRecording::Note> out;
        for (const Written& n : notes) {
            const double start = seconds(n.beat);
            out.push_back({n.pitch, start, legato * (seconds(n.beat + n.beats) - start), n.velocity});
        }
        return out;
    }
};

// Notes one after the other from beat `from`: (pitch, quarter notes) pairs, pitch 0 a rest.
inline std::vector<Written> melody(const std::vector<std::pair<int, double>>& pitchesAndBeats, double from = 0,
                                   int velocity = 90)
{
    std::vector<Written> out;
    for (const auto& pb : pitchesAndBeats) {
        if (pb.first > 0)
            out.push_back({pb.first, from, pb.second, velocity});
        from += pb.second;
    }
    return out;
}

inline std::vector<Written> joined(std::vector<Written> a, const std::vector<Written>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Chords of equal length one after the other, the first of every bar struck harder.
inline std::vector<Written> chordsOf(const std::vector<std::vector<int>>& chords, double beats, double from = 0)
{
    std::vector<Written> out;
    for (const std::vector<int>& chord : chords) {
        const bool barStart = std::abs(std::fmod(from, 4.0)) < 1e-9;
        for (int pitch : chord)
            out.push_back({pitch, from, beats, barStart ? 110 : 75});
        from += beats;
    }
    return out;
}

// The same figure of notes repeated at every `every` beats.
inline std::vector<Written> repeated(const std::vector<std::pair<int, double>>& figure, int times, double every)
{
    std::vector<Written> out;
    for (int i = 0; i < times; ++i) {
        const std::vector<Written> once = melody(figure, i * every);
        out.insert(out.end(), once.begin(), once.end());
    }
    return out;
}

// A run of one chord (or one note) struck `strokes` times, each stroke `beats` long.
struct Run
{
    std::vector<int> pitches;
    int strokes;
    double beats;
};

// Runs one after the other from beat `from`; a stroke on a beat is played a little harder than
// one between the beats, as a player leans on the beat.
inline std::vector<Written> runs(const std::vector<Run>& runs, double from = 0, int velocity = 85)
{
    std::vector<Written> out;
    for (const Run& run : runs) {
        for (int i = 0; i < run.strokes; ++i) {
            const bool onBeat = std::abs(from - std::round(from)) < 1e-9;
            for (int pitch : run.pitches)
                out.push_back({pitch, from, run.beats, onBeat ? velocity : velocity - 12});
            from += run.beats;
        }
    }
    return out;
}

// General MIDI programs.
enum Program {
    Piano = 0,
    Marimba = 12,
    NylonGuitar = 24,
    Violin = 40,
    Cello = 42,
    Strings = 48,
    Trumpet = 56,
    Horn = 60,
    Oboe = 68,
    Clarinet = 71,
    Flute = 73
};

// A string fugue in D minor in running eighths over a slower second voice (♩ = 84).
inline Piece fugue()
{
    const std::vector<Written> theme =
        melody({{62, 0.5}, {64, 0.5}, {65, 0.5}, {67, 0.5}, {69, 0.5}, {70, 0.5}, {69, 0.5}, {67, 0.5}, {65, 0.5},
                {64, 0.5}, {62, 0.5}, {61, 0.5}, {62, 0.5}, {64, 0.5}, {65, 0.5}, {69, 0.5}, {70, 0.5}, {69, 0.5},
                {67, 0.5}, {65, 0.5}, {64, 0.5}, {65, 0.5}, {67, 0.5}, {64, 0.5}, {62, 0.5}, {61, 0.5}, {62, 0.5},
                {64, 0.5}, {65, 0.5}, {64, 0.5}, {62, 0.5}, {57, 0.5}, {62, 2}});
    const std::vector<Written> answer = melody({{50, 1},
                                                {57, 1},
                                                {53, 1},
                                                {50, 1},
                                                {55, 1},
                                                {52, 1},
                                                {57, 1},
                                                {45, 1},
                                                {50, 1},
                                                {53, 1},
                                                {55, 1},
                                                {57, 1},
                                                {50, 2}},
                                               4);
    return {"fugue84", Violin, 84, joined(theme, answer)};
}

// Slow strings in E flat (♩ = 56): sustained chords under a quarter-note line.
inline Piece slowStrings()
{
    const std::vector<Written> line = melody({{79, 1},
                                              {77, 1},
                                              {75, 1},
                                              {74, 1},
                                              {72, 1},
                                              {74, 1},
                                              {75, 1},
                                              {77, 1},
                                              {79, 1},
                                              {80, 1},
                                              {79, 1},
                                              {77, 1},
                                              {75, 4}},
                                             0, 95);
    const std::vector<Written> chords =
        chordsOf({{51, 58, 63, 67}, {44, 56, 60, 63}, {46, 58, 62, 65}, {51, 58, 63, 67}}, 4);
    return {"strings56", Strings, 56, joined(line, chords)};
}

// Slow strings in A major (♩ = 71): a violin line of quarters, dotted quarters and eighths.
inline Piece slowViolin()
{
    return {"strings71", Violin, 71,
            joined(melody({{69, 1},
                           {73, 1.5},
                           {71, 0.5},
                           {69, 1},
                           {76, 2},
                           {78, 1},
                           {76, 1},
                           {74, 1},
                           {73, 1.5},
                           {74, 0.5},
                           {76, 1},
                           {71, 2},
                           {69, 2}}),
                   melody({{45, 4}, {50, 4}, {52, 4}, {45, 2}}, 0, 70))};
}

// Piano quarters at ♩ = 80 for two bars, then at ♩ = 140.
inline Piece tempoChange()
{
    return {"tempo80to140", Piano, 80, repeated({{60, 1}, {64, 1}, {67, 1}, {72, 1}}, 8, 4), 0, 8, 140};
}

// A march in G for trumpet (♩ = 112) with a two-note pickup G4, B4.
inline Piece march()
{
    return {"march", Trumpet, 112, melody({{67, 0.5}, {71, 0.5}, {74, 1}, {74, 0.5}, {74, 0.5}, {74, 1}, {71, 1},
                                           {72, 1},   {76, 1},   {74, 1}, {71, 1},   {72, 1},   {69, 1}, {67, 0.5},
                                           {69, 0.5}, {71, 1},   {74, 2}, {72, 1},   {71, 1},   {69, 1}, {67, 3}}),
            1};
}

// Piano chords in C at ♩ = 90, the first struck at 0 s: a quarter-note chord per beat.
inline Piece chordsFromStart()
{
    std::vector<std::vector<int>> chords;
    const std::vector<std::vector<int>> harmony = {
        {48, 60, 64, 67}, {53, 60, 65, 69}, {55, 59, 62, 67}, {48, 60, 64, 67}};
    for (const std::vector<int>& bar : harmony)
        for (int beat = 0; beat < 4; ++beat)
            chords.push_back(beat == 0 ? bar : std::vector<int>(bar.begin() + 1, bar.end()));
    return {"chords90", Piano, 90, chordsOf(chords, 1)};
}

// Two voices on the piano at ♩ = 120: a melody in quarters over a bass in halves.
inline Piece twoVoices()
{
    return {"twoVoices", Piano, 120,
            joined(melody({{72, 1},
                           {71, 1},
                           {72, 1},
                           {74, 1},
                           {76, 1},
                           {74, 1},
                           {72, 1},
                           {71, 1},
                           {69, 1},
                           {71, 1},
                           {72, 1},
                           {74, 1},
                           {72, 1},
                           {71, 1},
                           {72, 1},
                           {72, 1}}),
                   melody({{48, 2}, {43, 2}, {45, 2}, {41, 2}, {43, 2}, {43, 2}, {48, 2}, {48, 2}}))};
}

// A fast flute melody in F (♩ = 144) in eighths and quarters.
inline Piece fastFlute()
{
    return {"flute144", Flute, 144, melody({{77, 0.5}, {79, 0.5}, {81, 0.5}, {82, 0.5}, {84, 1}, {81, 1},   {82, 0.5},
                                            {81, 0.5}, {79, 0.5}, {77, 0.5}, {76, 1},   {72, 1}, {74, 0.5}, {76, 0.5},
                                            {77, 0.5}, {79, 0.5}, {81, 1},   {79, 1},   {77, 2}, {72, 2},   {77, 4}})};
}

// A slow horn tune in B flat (♩ = 60) in halves and quarters.
inline Piece slowHorn()
{
    return {"horn60", Horn, 60,
            melody({{58, 2}, {62, 1}, {65, 1}, {63, 2}, {62, 2}, {60, 1}, {62, 1}, {63, 1}, {65, 1}, {58, 4}})};
}

// An oboe tune in E (♩ = 100) with a one-beat pickup and eighths.
inline Piece oboe()
{
    return {"oboe100", Oboe, 100,
            melody({{71, 1},
                    {76, 1},
                    {75, 0.5},
                    {73, 0.5},
                    {71, 1},
                    {68, 1},
                    {69, 1},
                    {71, 0.5},
                    {73, 0.5},
                    {75, 1},
                    {76, 1},
                    {78, 1},
                    {80, 0.5},
                    {78, 0.5},
                    {76, 2}}),
            1};
}

// Fast piano in A flat (♩ = 168): running eighths over quarter-note bass.
inline Piece fastPiano()
{
    return {
        "piano168", Piano, 168,
        joined(repeated({{68, 0.5}, {72, 0.5}, {75, 0.5}, {72, 0.5}, {73, 0.5}, {77, 0.5}, {80, 0.5}, {77, 0.5}}, 4, 4),
               repeated({{44, 1}, {51, 1}, {49, 1}, {53, 1}}, 4, 4))};
}

// A clarinet melody in G minor (♩ = 132) in quarters with a held end.
inline Piece clarinet()
{
    return {"clarinet132", Clarinet, 132,
            melody({{67, 1},
                    {70, 1},
                    {74, 1},
                    {72, 1},
                    {70, 1},
                    {69, 1},
                    {67, 1},
                    {66, 1},
                    {67, 1},
                    {69, 1},
                    {70, 1},
                    {72, 1},
                    {74, 4}})};
}

// A cello in quarters at a slow pulse (♩ = 52) in D.
inline Piece slowCello()
{
    return {"cello52", Cello, 52,
            melody({{50, 1}, {54, 1}, {57, 1}, {62, 1}, {61, 1}, {57, 1}, {54, 1}, {52, 1}, {50, 4}})};
}

// A piano rag in C (♩ = 84): the left hand strikes the bass on the beat and a chord without it
// on the offbeat, in eighths, under a melody of eighths and sixteenths.
inline Piece ragtime()
{
    const std::vector<std::vector<int>> bars = {// bass on beats 1 and 3, on beats 2 and 4, the chord
                                                {36, 31, 52, 55, 60},
                                                {36, 31, 52, 55, 60},
                                                {41, 36, 53, 57, 60},
                                                {43, 38, 53, 55, 59}};
    std::vector<Written> left;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const double at = 4.0 * bar + beat;
            left.push_back({bars[bar][beat % 2], at, 0.5, 84});
            for (size_t k = 2; k < bars[bar].size(); ++k)
                left.push_back({bars[bar][k], at + 0.5, 0.5, 70});
        }
    }
    const std::vector<Written> right =
        melody({{76, 0.25}, {77, 0.25}, {79, 0.5}, {84, 0.5}, {79, 0.5}, {76, 1},   {72, 1},
                {74, 0.25}, {76, 0.25}, {77, 0.5}, {79, 0.5}, {76, 0.5}, {72, 0.5}, {67, 0.5},
                {72, 1},    {77, 0.5},  {76, 0.5}, {77, 0.5}, {81, 0.5}, {84, 1},   {81, 1},
                {79, 0.25}, {81, 0.25}, {79, 0.5}, {77, 0.5}, {74, 0.5}, {71, 1},   {67, 1}},
               0, 100);
    return {"ragtime84", Piano, 84, joined(right, left)};
}

// A flute tune in F (♩ = 72) that ends on a whole note held for over three seconds: the
// SoundFont's loop and vibrato make the held tone's loudness ripple, yet it is one note.
inline Piece heldFlute()
{
    return {"heldFlute72", Flute, 72,
            melody({{65, 1}, {69, 1}, {72, 1},   {69, 1},   {70, 1.5}, {69, 0.5}, {67, 2}, {67, 1}, {72, 1}, {76, 1},
                    {72, 1}, {77, 2}, {76, 0.5}, {74, 0.5}, {72, 1},   {74, 1},   {70, 1}, {69, 1}, {67, 1}, {65, 4}})};
}

// A string ensemble in D (♩ = 90) playing repeated quarters and eighths detached, each note held
// 85 % of its value (gaps of about 100 ms between the quarters), over whole and half bass notes.
inline Piece stringRepeats()
{
    Piece p{"stringRepeats90", Strings, 90,
            joined(melody({{69, 1},
                           {69, 1},
                           {69, 1},
                           {69, 1},
                           {71, 0.5},
                           {71, 0.5},
                           {71, 1},
                           {69, 2},
                           {66, 1},
                           {66, 1},
                           {67, 1},
                           {67, 1},
                           {69, 0.5},
                           {69, 0.5},
                           {69, 0.5},
                           {69, 0.5},
                           {62, 2}}),
                   melody({{50, 4}, {43, 2}, {45, 2}, {50, 4}, {45, 2}, {50, 2}}, 0, 70))};
    p.legato = 0.85;
    return p;
}

// Piano in G (♩ = 120): a melody of quarters and eighths over a bass in half notes, the D of
// bar 5 struck again under a high A.
inline Piece pianoOverBass()
{
    const std::vector<Written> tune =
        melody({{67, 1}, {71, 1}, {74, 1}, {71, 1}, {72, 1}, {71, 0.5}, {69, 0.5}, {71, 1}, {67, 1},
                {69, 1}, {71, 1}, {72, 1}, {74, 1}, {76, 1}, {74, 0.5}, {72, 0.5}, {71, 1}, {69, 1},
                {81, 1}, {78, 1}, {74, 1}, {78, 1}, {79, 1}, {76, 0.5}, {78, 0.5}, {79, 1}, {74, 1},
                {72, 1}, {71, 1}, {69, 1}, {66, 1}, {67, 1}, {71, 1},   {67, 2}});
    const std::vector<Written> bass = melody({{43, 2},
                                              {50, 2},
                                              {48, 2},
                                              {43, 2},
                                              {50, 2},
                                              {50, 2},
                                              {48, 2},
                                              {50, 2},
                                              {50, 2},
                                              {50, 2},
                                              {43, 2},
                                              {47, 2},
                                              {50, 2},
                                              {50, 2},
                                              {43, 2},
                                              {43, 2}},
                                             0, 75);
    return {"piano120", Piano, 120, joined(tune, bass)};
}

// A bare piano melody in C (♩ = 100) without a bass, led in by two eighths before the first bar.
inline Piece barePickup()
{
    return {"barePickup", Piano, 100,
            melody({{67, 0.5},
                    {69, 0.5},
                    {71, 1},
                    {72, 1},
                    {74, 1},
                    {76, 1},
                    {77, 1},
                    {76, 0.5},
                    {74, 0.5},
                    {72, 2},
                    {69, 1},
                    {71, 1},
                    {72, 1},
                    {67, 1},
                    {62, 1},
                    {64, 1},
                    {60, 2}}),
            1};
}

// A piano melody in D in runs of four to eight repeated eighths over a bass in half notes. Every
// stroke is let go shortly before the next (after 85 % of its value), as a pianist strikes a key
// again.
inline Piece repeatedEighths(double tempo, const char* name)
{
    Piece p{name, Piano, tempo,
            joined(runs({{{74}, 4, 0.5},
                         {{76}, 4, 0.5},
                         {{78}, 6, 0.5},
                         {{76}, 1, 1},
                         {{74}, 4, 0.5},
                         {{71}, 4, 0.5},
                         {{69}, 8, 0.5},
                         {{74}, 1, 4}}),
                   melody({{50, 2}, {45, 2}, {50, 2}, {42, 2}, {47, 2}, {43, 2}, {45, 2}, {49, 2}, {50, 4}}, 0, 70))};
    p.legato = 0.85;
    return p;
}

// Piano chords in C struck again in eighths, four of each, over a bass in half notes (♩ = 120):
// an accompaniment's repeated chords, a chord note held over from one chord to the next struck
// again with it.
inline Piece repeatedChords()
{
    Piece p{"chordRepeats120", Piano, 120,
            joined(runs({{{64, 67, 72}, 4, 0.5},
                         {{65, 69, 72}, 4, 0.5},
                         {{62, 67, 71}, 4, 0.5},
                         {{64, 67, 72}, 4, 0.5},
                         {{65, 69, 72}, 4, 0.5},
                         {{65, 69, 74}, 4, 0.5},
                         {{64, 67, 72}, 4, 0.5},
                         {{62, 65, 71}, 4, 0.5},
                         {{64, 67, 72}, 1, 4}},
                        0, 80),
                   melody({{48, 2}, {45, 2}, {43, 2}, {40, 2}, {41, 2}, {38, 2}, {43, 2}, {47, 2}, {48, 4}}, 0, 75))};
    p.legato = 0.85;
    return p;
}

// A piano melody in A minor in runs of four to eight sixteenths of one pitch over a bass in half
// notes, each stroke let go after 85 % of its value.
inline Piece repeatedSixteenths(double tempo, const char* name)
{
    Piece p{name, Piano, tempo,
            joined(runs({{{76}, 4, 0.25},
                         {{74}, 4, 0.25},
                         {{72}, 4, 0.25},
                         {{71}, 4, 0.25},
                         {{69}, 8, 0.25},
                         {{72}, 4, 0.25},
                         {{76}, 4, 0.25},
                         {{74}, 4, 0.25},
                         {{77}, 4, 0.25},
                         {{76}, 8, 0.25},
                         {{69}, 1, 4}}),
                   melody({{45, 2}, {40, 2}, {45, 2}, {48, 2}, {50, 2}, {40, 2}, {45, 4}}, 0, 70))};
    p.legato = 0.85;
    return p;
}

// A single line of a plucked or struck instrument (`program`) in E minor, in runs of four to eight
// repeated eighths or sixteenths; each stroke sounds until shortly before the next, where the
// player's finger or the next mallet stroke meets the string or bar.
inline Piece soloRepeats(int program, double tempo, bool sixteenths, const char* name)
{
    const std::vector<Run> eighthRuns = {{{64}, 4, 0.5}, {{67}, 4, 0.5}, {{69}, 6, 0.5}, {{67}, 1, 1},
                                         {{66}, 4, 0.5}, {{62}, 4, 0.5}, {{64}, 1, 4}};
    const std::vector<Run> sixteenthRuns = {{{64}, 4, 0.25}, {{66}, 4, 0.25}, {{67}, 8, 0.25}, {{69}, 8, 0.25},
                                            {{67}, 4, 0.25}, {{66}, 4, 0.25}, {{71}, 4, 0.25}, {{69}, 4, 0.25},
                                            {{67}, 4, 0.25}, {{66}, 4, 0.25}, {{64}, 1, 4}};
    Piece p{name, program, tempo, runs(sixteenths ? sixteenthRuns : eighthRuns)};
    p.legato = 0.9;
    return p;
}

// A nylon guitar in broken chords of E minor, C, A minor and B7 in eighths at ♩ = 80, ending on a
// struck E minor chord: the bass of each bar rings through it, every other note for a beat,
// as a guitarist lets the strings ring. Eight even eighths a bar, none leaning on the beat.
inline Piece arpeggio()
{
    const std::vector<std::vector<int>> chords = {
        {40, 47, 52, 55, 59}, {48, 52, 55, 60, 64}, {45, 52, 57, 60, 64}, {47, 51, 57, 59, 63}};
    const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
    std::vector<Written> notes;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int k = order[eighth];
            notes.push_back({chords[bar][k], 4.0 * bar + 0.5 * eighth, k == 0 ? 4.0 : 1.0, k == 0 ? 85 : 75});
        }
    }
    for (int pitch : {40, 47, 52, 55, 59, 64})
        notes.push_back({pitch, 16, 4, 85});
    return {"arpeggio80", NylonGuitar, 80, notes};
}

// Runs of re-struck notes in eighths, 0.22 to 0.29 s apart: a piano melody at two paces, piano
// chords, a guitar and a marimba.
inline std::vector<Piece> repeatedEighthPieces()
{
    return {repeatedEighths(104, "repeats104"), repeatedEighths(138, "repeats138"), repeatedChords(),
            soloRepeats(NylonGuitar, 126, false, "guitar126"), soloRepeats(Marimba, 132, false, "marimba132")};
}

// Runs of re-struck sixteenths, 0.16 and 0.125 s apart, on the piano, a guitar and a marimba.
inline std::vector<Piece> repeatedSixteenthPieces()
{
    return {repeatedSixteenths(96, "sixteenths96"), repeatedSixteenths(120, "sixteenths120"),
            soloRepeats(NylonGuitar, 120, true, "guitar16ths120"), soloRepeats(Marimba, 120, true, "marimba16ths120")};
}

// The pieces of the road benchmark.
inline std::vector<Piece> benchmarkPieces()
{
    std::vector<Piece> pieces = {fugue(),           slowStrings(),   slowViolin(), tempoChange(), march(),
                                 chordsFromStart(), twoVoices(),     fastFlute(),  slowHorn(),    oboe(),
                                 fastPiano(),       clarinet(),      slowCello(),  ragtime(),     heldFlute(),
                                 stringRepeats(),   pianoOverBass(), barePickup()};
    for (const std::vector<Piece>& more : {repeatedEighthPieces(), repeatedSixteenthPieces()})
        pieces.insert(pieces.end(), more.begin(), more.end());
    pieces.push_back(arpeggio());
    return pieces;
}

// A pulse of one texture at one tempo, for the table of tempos, two bars and a held end on the
// piano: "quarters" is a line of quarter notes over a bass in half notes, "eighths" a line of
// running eighths over a bass in quarter notes.
inline Piece pulse(double tempo, bool eighths, const char* name = nullptr)
{
    const std::vector<int> line = {72, 76, 79, 76, 77, 81, 84, 81};
    const std::vector<int> bass = {48, 43, 53, 48};
    std::vector<std::pair<int, double>> upper, lower;
    for (int pitch : line) {
        if (eighths) {
            upper.push_back({pitch, 0.5});
            upper.push_back({pitch - 5, 0.5});
            lower.push_back({bass[upper.size() / 4 % bass.size()], 1});
        } else {
            upper.push_back({pitch, 1});
            if (upper.size() % 2 == 1)
                lower.push_back({bass[lower.size() % bass.size()], 2});
        }
    }
    upper.push_back({72, 4});
    lower.push_back({48, 4});
    return {name ? name : eighths ? "eighths" : "quarters", Piano, tempo, joined(melody(upper), melody(lower, 0, 75))};
}

} // namespace roadPieces
