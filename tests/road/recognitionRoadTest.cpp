// The whole road as a musician meets it: recordings rendered from known notes go through the
// export tool, and the exported MusicXML must give back those notes, in bars of the right phase,
// at the right tempo, with the last note as long as it was played.
#include "../staffcore/musicXmlSchema.h"
#include "roadHeldNotes.h"
#include "roadPieces.h"
#include "roadRepeatedNotes.h"
#include "roadTools.h"
#include "soundFontTest.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace {

using roadPieces::melody;
using roadPieces::Piece;
using roadPieces::Written;

const Piece& scale()
{
    static const Piece p{"scale", 0, 100,
                         melody({{60, 1}, {62, 1}, {64, 1}, {65, 1}, {67, 1}, {69, 1}, {71, 1}, {72, 1}})};
    return p;
}

// Up and down again, for the sections.
const Piece& longScale()
{
    static const Piece p{"longScale", 0, 100,
                         melody({{60, 1}, {62, 1}, {64, 1}, {65, 1}, {67, 1}, {69, 1}, {71, 1}, {72, 1}, {71, 1},
                                 {69, 1}, {67, 1}, {65, 1}, {64, 1}, {62, 1}, {60, 2}})};
    return p;
}

const Piece& flute()
{
    static const Piece p{"flute", 73, 120,
                         melody({{72, 1}, {74, 1}, {76, 2}, {79, 1}, {77, 1}, {76, 1}, {74, 1}, {72, 2}, {74, 1},
                                 {76, 1}, {72, 4}})};
    return p;
}

const Piece& twoVoices()
{
    static const Piece p = roadPieces::twoVoices();
    return p;
}

// Root-position triads and a seventh chord in half notes, low and middle register.
const Piece& chords()
{
    static const Piece p{"chords", 0, 100, [] {
                             const std::vector<std::vector<int>> progression = {
                                 {60, 64, 67}, {53, 57, 60}, {55, 59, 62}, {48, 52, 55},
                                 {57, 60, 64}, {50, 53, 57}, {55, 59, 62, 65}, {48, 52, 55}};
                             std::vector<Written> notes;
                             for (size_t i = 0; i < progression.size(); ++i)
                                 for (int pitch : progression[i])
                                     notes.push_back({pitch, 2.0 * i, 2});
                             return notes;
                         }()};
    return p;
}

// The time side: a pickup, slow and fast pulses, running eighths, chords from the first instant.
const Piece& march()
{
    static const Piece p = roadPieces::march();
    return p;
}
const Piece& eighthsAt80()
{
    static const Piece p = roadPieces::pulse(80, true, "eighths80");
    return p;
}
const Piece& quartersAt56()
{
    static const Piece p = roadPieces::pulse(56, false, "quarters56");
    return p;
}
const Piece& slowCello()
{
    static const Piece p = roadPieces::slowCello();
    return p;
}
const Piece& fastFlute()
{
    static const Piece p = roadPieces::fastFlute();
    return p;
}
const Piece& ragtime()
{
    static const Piece p = roadPieces::ragtime();
    return p;
}
const Piece& fastPiano()
{
    static const Piece p = roadPieces::fastPiano();
    return p;
}
const Piece& chordsFromStart()
{
    static const Piece p = roadPieces::chordsFromStart();
    return p;
}

// Melody notes struck together with a bass note whose partial they are (the 3rd, 4th, 5th or 6th
// partial's octave), each followed by a passing note over the held bass.
const Piece& melodyOverBass()
{
    static const Piece p{"melodyOverBass", 0, 100, [] {
                             const std::vector<std::pair<int, int>> bassAndMelody = {{50, 74}, {48, 72}, {45, 76},
                                                                                     {43, 74}, {53, 77}, {48, 79}};
                             std::vector<Written> notes;
                             for (size_t i = 0; i < bassAndMelody.size(); ++i) {
                                 const auto [bass, tune] = bassAndMelody[i];
                                 const int passing = tune % 12 == 0 || tune % 12 == 5 ? tune - 1 : tune - 2;
                                 notes.push_back({bass, 2.0 * i, 2, 80});
                                 notes.push_back({tune, 2.0 * i, 1});
                                 notes.push_back({passing, 2.0 * i + 1, 1});
                             }
                             return notes;
                         }()};
    return p;
}

// An oboe in its upper register, where its second partial is nearly as strong as the note.
const Piece& oboe()
{
    static const Piece p{"oboe", 68, 100, melody({{74, 1}, {76, 1}, {77, 1}, {76, 1}, {74, 2}, {72, 2}})};
    return p;
}

// Four quarters, two quarters a tone higher and a half note on the first pitch again, each note
// let go 60 ms before the next one of its pitch, as a detached bowing or tonguing plays them.
Piece repeatedNotes(const char* name, int program, int pitch)
{
    Piece p{name, program, 100,
            melody({{pitch, 1}, {pitch, 1}, {pitch, 1}, {pitch, 1}, {pitch + 2, 1}, {pitch + 2, 1}, {pitch, 2}})};
    p.legato = 0.9;
    return p;
}

const Piece& bowedRepeats()
{
    static const Piece p = repeatedNotes("bowedRepeats", 40, 67);
    return p;
}

// On G3 a cello's second partial is as strong as its fundamental is weak below it.
const Piece& celloRepeats()
{
    static const Piece p = repeatedNotes("celloRepeats", 42, 55);
    return p;
}

const Piece& blownRepeats()
{
    static const Piece p = repeatedNotes("blownRepeats", 71, 67);
    return p;
}

// A loud phrase that ends softly: the last note is played far below the loudest of the piece.
const Piece& quietEnding()
{
    static const Piece p{
        "quietEnding",
        0,
        90,
        {{72, 0, 1, 100}, {74, 1, 1, 100}, {76, 2, 1, 100}, {77, 3, 1, 100}, {72, 4, 2, 50}, {64, 6, 4, 30}}};
    return p;
}

// A chord held for six seconds: the piano's sound decays far below its attack before the keys
// are let go.
const Piece& longDecay()
{
    static const Piece p{
        "longDecay",
        0,
        120,
        {{72, 0, 1, 100}, {74, 1, 1, 100}, {76, 2, 1, 100}, {77, 3, 1, 100}, {60, 4, 12}, {48, 4, 12, 80}}};
    return p;
}

// The General MIDI SoundFonts at hand, each once: the project's, FluidR3_GM (from the system or
// the file MRV_FLUIDR3_SF2 names) and the csound bank.

class RecognitionRoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        if (!noteRecording::missingFont(noteRecording::Font::TimGM6mb).isEmpty())
            return;
        MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();
        for (const Piece* p :
             {&scale(), &longScale(), &flute(), &twoVoices(), &chords(), &march(), &eighthsAt80(), &quartersAt56(),
              &slowCello(), &fastFlute(), &ragtime(), &fastPiano(), &chordsFromStart()}) {
            const noteRecording::Stereo sound =
                noteRecording::render(p->played(), noteRecording::Font::TimGM6mb, p->program);
            QString err;
            if (!road::writeWav(wav(*p), sound, false, err) || !road::writeWav(wav(*p, "-mono"), sound, true, err)) {
                writeError = err;
                return;
            }
            if (!road::writeMp3(mp3(*p), sound)) {
                writeError = "cannot encode " + mp3(*p);
                return;
            }
        }
        for (const Piece* p : {&melodyOverBass(), &oboe(), &bowedRepeats(), &celloRepeats(), &blownRepeats(),
                               &quietEnding(), &longDecay()}) {
            QString err;
            if (!road::writeWav(wav(*p), noteRecording::render(p->played(), noteRecording::Font::TimGM6mb, p->program),
                                false, err)) {
                writeError = err;
                return;
            }
        }
        written = true;
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(noteRecording::fontInstalled(noteRecording::Font::TimGM6mb));
        ASSERT_TRUE(written) << qPrintable(writeError);
    }

    static QString wav(const Piece& p, const char* kind = "") { return dir->filePath(p.name + QString(kind) + ".wav"); }
    static QString mp3(const Piece& p) { return dir->filePath(QString(p.name) + ".mp3"); }

    // Exports a recording as MusicXML, checks it against the schema and reads it back.
    static road::Score exportScore(const QString& in, const QStringList& options = {})
    {
        const QString out = dir->filePath("score.musicxml");
        QFile::remove(out);
        const road::Run run = road::runExport(QStringList{in, out} + options);
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        if (musicXmlSchema::schemaFound()) {
            EXPECT_EQ(musicXmlSchema::schemaErrors(out), QString());
        }
        return road::readScore(out);
    }

    // Renders a piece with a SoundFont into a WAV and exports that.
    static road::Score exportRendered(const Piece& piece, noteRecording::Font font)
    {
        const QString path = dir->filePath(piece.name + QString("-rendered.wav"));
        QString err;
        EXPECT_TRUE(road::writeWav(path, noteRecording::render(piece.played(), font, piece.program), false, err))
            << qPrintable(err);
        return exportScore(path);
    }

    // Renders every piece with every test font and hands each score to `check`, traced by
    // piece and font.
    template <typename Check>
    static void withEachFont(std::initializer_list<const Piece*> pieces, Check check)
    {
        for (const noteRecording::Font font : noteRecording::allFonts()) {
            ASSERT_TRUE(noteRecording::fontInstalled(font));
            for (const Piece* p : pieces) {
                SCOPED_TRACE(QString("%1 with %2").arg(p->name, noteRecording::fontName(font)).toStdString());
                check(*p, exportRendered(*p, font));
            }
        }
    }

    // The pieces of the list with the given names, in the order named. A name that no piece has
    // fails the test: after a renaming its checks would otherwise be skipped without a word.
    static std::vector<Piece> piecesNamed(const std::vector<Piece>& pieces, std::initializer_list<const char*> names)
    {
        std::vector<Piece> found;
        for (const char* name : names) {
            const auto it = std::find_if(pieces.begin(), pieces.end(),
                                         [name](const Piece& p) { return std::string(p.name) == name; });
            if (it == pieces.end())
                ADD_FAILURE() << "no piece is named " << name;
            else
                found.push_back(*it);
        }
        return found;
    }

    // The written bar lines: the start of the score, then the end of the pickup and every four
    // beats before the end of the last note.
    static std::vector<double> writtenBarStarts(const Piece& piece)
    {
        std::vector<double> starts = {0};
        for (double bar = piece.pickup; bar < piece.lastBeat(); bar += 4)
            if (bar > 0)
                starts.push_back(bar);
        return starts;
    }

    // The tempo within 5 % and the written bar lines; up to `spareBars` more may follow every
    // four beats, opened by a note of the release after the last one.
    static void expectTempoAndBars(const road::Score& score, const Piece& piece, size_t spareBars = 0)
    {
        ASSERT_TRUE(score.read);
        EXPECT_NEAR(score.tempo, piece.tempo, 0.05 * piece.tempo);
        std::vector<double> written = writtenBarStarts(piece);
        ASSERT_GE(score.barStarts.size(), written.size());
        EXPECT_LE(score.barStarts.size(), written.size() + spareBars);
        while (written.size() < score.barStarts.size())
            written.push_back(written.back() + 4);
        EXPECT_EQ(score.barStarts, written);
    }

    static std::set<std::pair<double, int>> startsAndPitches(const std::vector<Written>& notes, double from = 0)
    {
        std::set<std::pair<double, int>> s;
        for (const Written& n : notes)
            s.insert({n.beat - from, n.pitch});
        return s;
    }
    static std::set<std::pair<double, int>> startsAndPitches(const road::Score& score)
    {
        std::set<std::pair<double, int>> s;
        for (const road::ScoreNote& n : score.notes)
            s.insert({n.start, n.pitch});
        return s;
    }

    // The written notes at their beats, the bars in phase with the music's first downbeat, the
    // tempo within 5 %, and the last note within a beat of its length.
    static void expectPiece(const road::Score& score, const Piece& piece)
    {
        ASSERT_TRUE(score.read);
        EXPECT_NEAR(score.tempo, piece.tempo, 0.05 * piece.tempo);
        EXPECT_EQ(startsAndPitches(score), startsAndPitches(piece.notes));
        EXPECT_EQ(score.barStarts, writtenBarStarts(piece));
        ASSERT_FALSE(score.notes.empty());
        EXPECT_NEAR(score.notes.back().length, piece.notes.back().beats, 1.0);
    }

    // Every written note at its beat and pitch, the bars and the tempo. With `noOtherPitches` a
    // note more is allowed only where a written note of its pitch still sounds (struck again).
    static void expectEveryNote(const road::Score& score, const Piece& piece, bool noOtherPitches)
    {
        ASSERT_TRUE(score.read);
        EXPECT_NEAR(score.tempo, piece.tempo, 0.05 * piece.tempo);
        const std::set<std::pair<double, int>> found = startsAndPitches(score);
        for (const auto& note : startsAndPitches(piece.notes))
            EXPECT_TRUE(found.count(note)) << "missing " << note.second << " at beat " << note.first;
        for (const road::ScoreNote& n : noOtherPitches ? score.notes : std::vector<road::ScoreNote>()) {
            const bool written = std::any_of(piece.notes.begin(), piece.notes.end(), [&n](const Written& w) {
                return w.pitch == n.pitch && w.beat <= n.start && n.start < w.beat + w.beats;
            });
            EXPECT_TRUE(written) << "extra " << n.pitch << " at beat " << n.start;
        }
        EXPECT_EQ(score.barStarts, writtenBarStarts(piece));
    }

    // At least `share` of the strokes of the piece's runs of re-struck notes start a note of
    // their pitch within a sixteenth of their beat, after the shift by whole beats that places
    // the most notes, at the written tempo.
    static void expectStrokesKept(const Piece& p, const road::Score& score, double share)
    {
        ASSERT_TRUE(score.read);
        EXPECT_NEAR(score.tempo, p.tempo, 0.05 * p.tempo);
        const size_t strokes = roadPieces::restrikes(p).size();
        ASSERT_GT(strokes, 0u);
        const int kept = roadPieces::keptStrokes(p, score, roadPieces::bestShift(p.notes, score));
        EXPECT_GE(kept, share * strokes) << "kept " << kept << " of " << strokes << " strokes";
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline bool written = false;
    static inline QString writeError;
};

} // namespace

TEST_F(RecognitionRoad, PiecesComeBackAsWritten)
{
    for (const Piece* p : {&scale(), &flute()}) {
        SCOPED_TRACE(p->name);
        expectPiece(exportScore(wav(*p)), *p);
    }
}

TEST_F(RecognitionRoad, VoicesAndChordsAreCompleteInTheirOctaves)
{
    {
        SCOPED_TRACE("chords");
        expectEveryNote(exportScore(wav(chords())), chords(), true);
    }
    {
        // Where a melody note is a partial of the bass note under it, a note between them or
        // the bass struck again may still appear; the written notes are all there.
        SCOPED_TRACE("twoVoices");
        const road::Score score = exportScore(wav(twoVoices()));
        expectEveryNote(score, twoVoices(), false);
        ASSERT_FALSE(score.notes.empty());
        EXPECT_NEAR(score.notes.back().length, 1.0, 1.0);
    }
}

TEST_F(RecognitionRoad, MelodyNotesOverBassNotesKeepTheirOctave)
{
    // A melody note that is a partial of the bass note struck with it is neither lost in the bass
    // nor written an octave lower, where the bass's own partial lies.
    const road::Score score = exportScore(wav(melodyOverBass()));
    expectEveryNote(score, melodyOverBass(), true);
}

TEST_F(RecognitionRoad, OboeNotesKeepTheirOctave)
{
    // The upper voice takes the note, not its second partial an octave above: the notes come
    // back in their order and octaves (where the bar lines fall is the beat tracking's matter).
    const road::Score score = exportScore(wav(oboe()));
    ASSERT_TRUE(score.read);
    std::vector<int> written;
    for (const Written& n : oboe().notes)
        written.push_back(n.pitch);
    EXPECT_EQ(score.pitches(), written);
}

TEST_F(RecognitionRoad, RepeatedNotesOnBowedAndBlownInstrumentsStayApart)
{
    // A sustained sound that stops briefly and starts again is a new note of the same pitch, not
    // one long note; and a cello's notes come without the octave below them.
    for (const Piece* p : {&bowedRepeats(), &celloRepeats(), &blownRepeats()}) {
        SCOPED_TRACE(p->name);
        expectPiece(exportScore(wav(*p)), *p);
    }
}

TEST_F(RecognitionRoad, QuietEndingsAndLongDecaysSoundUntilTheKeysAreLetGo)
{
    // The last notes end where they are let go, however soft they are against the loudest of the
    // piece and however far a held piano note has decayed: within a beat of their played length.
    for (const Piece* p : {&quietEnding(), &longDecay()}) {
        SCOPED_TRACE(p->name);
        const road::Score score = exportScore(wav(*p));
        ASSERT_TRUE(score.read);
        ASSERT_FALSE(score.notes.empty());
        ASSERT_GT(score.tempo, 0);
        const double played = p->legato * p->notes.back().beats * 60 / p->tempo;
        for (const road::ScoreNote& n : score.notes) {
            if (n.start >= score.notes.back().start) {
                EXPECT_NEAR(score.seconds(n.length), played, 60 / score.tempo) << "pitch " << n.pitch;
            }
        }
    }
}

TEST_F(RecognitionRoad, SectionHoldsOnlyItsOwnNotesAtTheRightTempo)
{
    // Whole seconds, the end second included: 1-3 is 1.0 s to 4.0 s, beats 5/3 to 20/3 at 100
    // per minute, so the notes from beat 2 to beat 6 (E4 to B4).
    const road::Score score = exportScore(wav(longScale()), {"--range", "1-3"});
    ASSERT_TRUE(score.read);
    EXPECT_NEAR(score.tempo, 100, 5);
    const std::vector<Written> inside(longScale().notes.begin() + 2, longScale().notes.begin() + 7);
    EXPECT_EQ(startsAndPitches(score), startsAndPitches(inside, 2));
    ASSERT_FALSE(score.barStarts.empty());
    EXPECT_EQ(score.barStarts.size() > 1 ? score.barStarts[1] : 4.0, 4.0);
}

TEST_F(RecognitionRoad, Mp3AndMonoCopiesGiveTheNotesOfTheWav)
{
    for (const Piece* p : {&scale(), &flute(), &twoVoices()}) {
        SCOPED_TRACE(p->name);
        const road::Score fromWav = exportScore(wav(*p));
        ASSERT_FALSE(fromWav.notes.empty());
        for (const QString& copy : {mp3(*p), wav(*p, "-mono")}) {
            const road::Score other = exportScore(copy);
            EXPECT_EQ(startsAndPitches(other), startsAndPitches(fromWav)) << qPrintable(copy);
            EXPECT_EQ(other.barStarts, fromWav.barStarts) << qPrintable(copy);
            EXPECT_NEAR(other.tempo, fromWav.tempo, 2) << qPrintable(copy);
        }
    }
}

TEST_F(RecognitionRoad, NotesBeforeTheFirstBarLineAreKeptAsAPickup)
{
    // G4 and B4 in eighths lead into the first bar: the score opens with a pickup bar of one
    // beat that holds them.
    const road::Score score = exportScore(wav(march()));
    ASSERT_TRUE(score.read);
    ASSERT_GE(score.barStarts.size(), 2u);
    EXPECT_EQ(score.barStarts[1], 1.0);
    ASSERT_GE(score.notes.size(), 3u);
    std::set<std::pair<double, int>> opening;
    for (size_t i = 0; i < 3; ++i)
        opening.insert({score.notes[i].start, score.notes[i].pitch});
    EXPECT_EQ(opening, (std::set<std::pair<double, int>>{{0, 67}, {0.5, 71}, {1, 74}}));
}

TEST_F(RecognitionRoad, TempoIsTheWrittenBeatSlowOrFast)
{
    // Running eighths over quarters at 80 are not quarters at 160; quarter notes at 56 and 52
    // are not eighths at 112 or 104; a flute at 144 is not halved. Every written note is at its
    // beat (a partial of a note may add another pitch).
    for (const Piece* p : {&eighthsAt80(), &quartersAt56(), &slowCello(), &fastFlute()}) {
        SCOPED_TRACE(p->name);
        expectEveryNote(exportScore(wav(*p)), *p, false);
    }
}

TEST_F(RecognitionRoad, BassAndChordStruckInTurnAreOneBeat)
{
    // A rag's left hand strikes the bass on the beat and the chord on the offbeat, in eighths:
    // the beat is the pair, at 84, not every eighth at 168, and bar 1 begins with the first
    // bass note. Running eighths at 168 over a bass on every beat keep their tempo.
    {
        SCOPED_TRACE("ragtime");
        const road::Score score = exportScore(wav(ragtime()));
        ASSERT_TRUE(score.read);
        EXPECT_NEAR(score.tempo, 84, 4.2);
        EXPECT_EQ(score.barStarts, (std::vector<double>{0, 4, 8, 12}));
        const std::set<std::pair<double, int>> found = startsAndPitches(score);
        for (const Written& w : ragtime().notes) {
            if (w.pitch < 48) {
                EXPECT_TRUE(found.count({w.beat, w.pitch})) << "missing bass " << w.pitch << " at beat " << w.beat;
            }
        }
    }
    {
        SCOPED_TRACE("fastPiano");
        const road::Score score = exportScore(wav(fastPiano()));
        ASSERT_TRUE(score.read);
        EXPECT_NEAR(score.tempo, 168, 8.4);
        EXPECT_EQ(score.barStarts, (std::vector<double>{0, 4, 8, 12}));
    }
}

TEST_F(RecognitionRoad, ChordsFromTheFirstInstantStartBarOne)
{
    // Chords on every beat from 0 s, the first of each bar struck harder: bar 1 begins with the
    // first chord, and every bar with its bass note.
    const road::Score score = exportScore(wav(chordsFromStart()));
    ASSERT_TRUE(score.read);
    EXPECT_NEAR(score.tempo, 90, 4.5);
    EXPECT_EQ(score.barStarts, (std::vector<double>{0, 4, 8, 12}));
    const std::set<std::pair<double, int>> found = startsAndPitches(score);
    for (const auto& bass : std::vector<std::pair<double, int>>{{0, 48}, {4, 53}, {8, 55}, {12, 48}})
        EXPECT_TRUE(found.count(bass)) << "missing " << bass.second << " at beat " << bass.first;
}

namespace {

// A SoundFont other than the one the pieces above are played with, as a case of its own. A case
// with a known recognition fault names it and is skipped until the fault is mended.
struct FontCase
{
    noteRecording::Font font;
    const char* knownFault = nullptr;
};

std::ostream& operator<<(std::ostream& out, const FontCase& c)
{
    return out << qPrintable(noteRecording::fontName(c.font));
}

std::string fontCaseName(const ::testing::TestParamInfo<FontCase>& info)
{
    return noteRecording::fontName(info.param.font).toStdString();
}

// Pieces played with the other SoundFonts, each test rendering what it needs.
class RecognitionRoadWithFont : public RecognitionRoad, public ::testing::WithParamInterface<FontCase>
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();
    }
    void SetUp() override
    {
        ASSERT_TRUE(noteRecording::fontInstalled(GetParam().font));
        if (GetParam().knownFault)
            GTEST_SKIP() << "known recognition fault: " << GetParam().knownFault;
    }
};

class PiecesWithOtherInstruments : public RecognitionRoadWithFont
{
};

class MelodyOverBassWithOtherPianos : public RecognitionRoadWithFont
{
};

} // namespace

TEST_P(PiecesWithOtherInstruments, ComeBackAsWritten)
{
    // The tempo must not depend on the instrument's sound: with another SoundFont's piano and
    // flute the pieces come back at the tempo a musician hears, not at half of it.
    for (const Piece* p : {&scale(), &flute()}) {
        SCOPED_TRACE(p->name);
        expectPiece(exportRendered(*p, GetParam().font), *p);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, PiecesWithOtherInstruments,
                         ::testing::Values(FontCase{noteRecording::Font::CsoundGM},
                                           FontCase{noteRecording::Font::FluidR3}),
                         fontCaseName);

TEST_P(MelodyOverBassWithOtherPianos, NoOtherPitchWhereBothStart)
{
    // Another SoundFont's piano gives its low notes strong upper partials: a melody note may be
    // lost in them, but where bass and melody start together no other pitch is written (before,
    // the bass's partials an octave and a twelfth above it stood in for the melody note).
    const road::Score other = exportRendered(melodyOverBass(), GetParam().font);
    ASSERT_TRUE(other.read);
    const std::set<std::pair<double, int>> written = startsAndPitches(melodyOverBass().notes);
    for (const road::ScoreNote& n : other.notes) {
        if (std::fmod(n.start, 2.0) == 0) {
            EXPECT_TRUE(written.count({n.start, n.pitch})) << "extra " << n.pitch << " at beat " << n.start;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, MelodyOverBassWithOtherPianos,
                         ::testing::Values(FontCase{noteRecording::Font::CsoundGM},
                                           FontCase{noteRecording::Font::FluidR3}),
                         fontCaseName);

TEST_F(RecognitionRoad, HeldNoteIsOneNoteWithEverySoundFont)
{
    // A flute tune ending on a whole note held over three seconds: the loudness of the held tone
    // ripples with the SoundFont's loop and vibrato, yet it is one note, and every note of the
    // tune is at its beat.
    const Piece piece = roadPieces::heldFlute();
    const Written& held = piece.notes.back();
    for (const noteRecording::Font font : noteRecording::allFonts()) {
        SCOPED_TRACE(qPrintable(noteRecording::fontName(font)));
        ASSERT_TRUE(noteRecording::fontInstalled(font));
        const road::Score score = exportRendered(piece, font);
        expectEveryNote(score, piece, false);
        std::vector<road::ScoreNote> inside;
        std::copy_if(score.notes.begin(), score.notes.end(), std::back_inserter(inside),
                     [&held](const road::ScoreNote& n) {
                         return n.pitch == held.pitch && n.start >= held.beat && n.start < held.beat + held.beats;
                     });
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_GE(inside[0].length, held.beats - 1);
    }
}

TEST_F(RecognitionRoad, RepeatedStringEnsembleQuartersStayApart)
{
    // A string ensemble plays A4 four times and G4 twice in quarters, each let go about 100 ms
    // before the next, over a held bass: every stroke is a note of its own. With the csound bank
    // all of them; with TimGM6mb the A4s, whose strong fundamental comes back slowly after the
    // gap while the upper partials start again at once. (TimGM6mb's G4s and FluidR3's ensemble,
    // which beats as deeply as these gaps within its held notes, still merge some repeats.)
    const std::vector<std::pair<double, int>> fourA = {{0, 69}, {1, 69}, {2, 69}, {3, 69}};
    std::vector<std::pair<double, int>> all = fourA;
    all.insert(all.end(), {{10, 67}, {11, 67}});
    const struct
    {
        noteRecording::Font font;
        std::vector<std::pair<double, int>> apart;
    } cases[] = {{noteRecording::Font::CsoundGM, all}, {noteRecording::Font::TimGM6mb, fourA}};
    const Piece piece = roadPieces::stringRepeats();
    for (const auto& c : cases) {
        SCOPED_TRACE(noteRecording::fontName(c.font).toStdString());
        ASSERT_TRUE(noteRecording::fontInstalled(c.font));
        const road::Score score = exportRendered(piece, c.font);
        ASSERT_TRUE(score.read);
        EXPECT_NEAR(score.tempo, piece.tempo, 0.05 * piece.tempo);
        const std::set<std::pair<double, int>> found = startsAndPitches(score);
        for (const auto& note : c.apart)
            EXPECT_TRUE(found.count(note)) << "missing " << note.second << " at beat " << note.first;
    }
}

TEST_F(RecognitionRoad, PianoOverABassAndABareMelodyWithAPickupWithEachSoundFont)
{
    // Quarters and eighths over a bass in half notes at 120 are not halves and quarters at 60;
    // two eighths before a melody of quarters without a bass are a pickup into bar 1, not its
    // first beat, and every note of the melody comes back at its beat. Both hold whichever
    // piano plays them.
    const Piece pianoOverBass = roadPieces::pianoOverBass();
    const Piece barePickup = roadPieces::barePickup();
    withEachFont({&pianoOverBass, &barePickup}, [&barePickup](const Piece& p, const road::Score& score) {
        expectTempoAndBars(score, p);
        if (&p == &barePickup) {
            EXPECT_EQ(startsAndPitches(score), startsAndPitches(p.notes));
        }
    });
}

TEST_F(RecognitionRoad, QuickQuartersAreNotHalvedWithEachSoundFont)
{
    // Quarters over a bass in halves at 120 and a flute in eighths and quarters at 144 keep
    // their tempo and their bar lines whichever SoundFont plays them, even where its bass or its
    // phrasing makes every other beat louder.
    const Piece twoVoices = roadPieces::twoVoices();
    const Piece flute = roadPieces::fastFlute();
    withEachFont({&twoVoices, &flute}, [](const Piece& p, const road::Score& score) { expectTempoAndBars(score, p); });
}

TEST_F(RecognitionRoad, SlowHeldSoundsKeepTheirBeatAndStayWholeWithEachSoundFont)
{
    // Strings at 56 holding a chord a bar under a legato line of quarters, and a horn at 60 with
    // long notes: the swells of the held tones between the beats do not outweigh the notes on
    // them, so the tempo is the written one and the bar lines fall every four beats from the
    // first, whichever SoundFont plays them. Nor do the swells, the horn's loop that makes its
    // fundamental ebb or the ensemble's swelling layers, cut the held notes: one held two seconds
    // or more starts again at most once.
    const Piece strings = roadPieces::slowStrings();
    const Piece horn = roadPieces::slowHorn();
    withEachFont({&strings, &horn}, [](const Piece& p, const road::Score& score) {
        expectTempoAndBars(score, p, 1);
        EXPECT_LE(roadPieces::heldExtraOnsets(p, score), 1);
    });
}

TEST_F(RecognitionRoad, AccentedChordKeepsNotesAboveItsBassWithEachSoundFont)
{
    // Piano chords on every beat, the first of each bar struck harder with the bass an octave
    // below: the chord's upper notes sound under the bass's partials, yet each bar begins with the
    // bass and at least one note of the chord above it, and with no pitch the chord lacks.
    const Piece piece = roadPieces::chordsFromStart();
    withEachFont({&piece}, [](const Piece& p, const road::Score& score) {
        ASSERT_TRUE(score.read);
        for (const double bar : {0.0, 4.0, 8.0, 12.0}) {
            std::set<int> written, found;
            for (const Written& w : p.notes)
                if (w.beat == bar)
                    written.insert(w.pitch);
            for (const road::ScoreNote& n : score.notes)
                if (n.start == bar)
                    found.insert(n.pitch);
            const int bass = *written.begin();
            EXPECT_TRUE(found.count(bass)) << "no bass at beat " << bar;
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [bass](int pitch) { return pitch > bass; }))
                << "nothing above the bass at beat " << bar;
            for (const int pitch : found)
                EXPECT_TRUE(written.count(pitch)) << "extra " << pitch << " at beat " << bar;
        }
    });
}

TEST_F(RecognitionRoad, EveryStrokeOfRepeatedEighthsIsANoteWithEachSoundFont)
{
    // Runs of four to eight eighths of one pitch struck again at a steady pace, 0.29 and 0.23 s
    // apart, as a piano melody over a bass or a marimba plays them: a steady run of strokes, each
    // let go shortly before the next, is not the ripple of one held tone. Every stroke (all but
    // one in thirty) is a note at its beat, whichever SoundFont plays it. (Of the repeated chords
    // at 120 and the nylon guitar at 126 about two strokes in three are kept, and the piano's
    // eighths at 138 lose some strokes with the csound bank and their beat with FluidR3; those
    // strokes still merge.)
    for (const Piece& piece : piecesNamed(roadPieces::repeatedEighthPieces(), {"repeats104", "marimba132"}))
        withEachFont({&piece}, [](const Piece& p, const road::Score& score) { expectStrokesKept(p, score, 0.95); });
}
