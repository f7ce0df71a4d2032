// The whole recognition of short synthetic recordings, from samples to tones per voice.
#include "wave/RecogRunner.h"

#include "wave/CWavePool.h"

#include "onsetTestTools.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sample rate of every synthetic recording.
const int RATE = 22050;

using Note = onsettest::SynthNote;

CWavePool render(double seconds, const std::vector<Note>& notes)
{
    return onsettest::makeRecording(RATE, seconds, notes);
}

// The index of the voice's tone of the note's pitch that starts within 50 ms of it, or -1.
int findTone(const RecogRunner& r, int voice, const Note& n)
{
    const QVector<NeuroRecogTone>& tones = r.tones()[voice];
    for (int i = 0; i < tones.size(); ++i)
        if (tones[i].pitch == n.pitch && std::abs(r.frameToSeconds(tones[i].startFrame) - n.start) <= 0.05)
            return i;
    return -1;
}

} // namespace

TEST(RecogRunner, MelodyOverBassComesOutInItsVoices)
{
    const std::vector<Note> melody = {{72, 0.2, 0.5}, {74, 0.7, 0.5}, {76, 1.2, 0.5}, {79, 1.7, 0.5},
                                      {77, 2.2, 0.5}, {76, 2.7, 0.6}};
    const std::vector<Note> bass = {{48, 0.2, 1.0}, {43, 1.2, 1.0}, {45, 2.2, 1.1}};
    std::vector<Note> all = melody;
    all.insert(all.end(), bass.begin(), bass.end());
    CWavePool pool = render(3.6, all);

    RecogRunner r;
    // Two voices: voice 0 must hold the melody and voice 1 the bass. The exact counts at the end
    // catch extra or split tones.
    r.settings.voices = RecogRunner::trebleAndBass();
    QString err;
    ASSERT_TRUE(r.run(&pool, nullptr, err)) << qPrintable(err);
    ASSERT_EQ(r.tones().size(), 2);
    for (const Note& n : melody)
        EXPECT_GE(findTone(r, 0, n), 0) << "melody " << n.pitch << " at " << n.start;
    for (const Note& n : bass)
        EXPECT_GE(findTone(r, 1, n), 0) << "bass " << n.pitch << " at " << n.start;
    EXPECT_EQ(r.tones()[0].size(), int(melody.size()));
    EXPECT_EQ(r.tones()[1].size(), int(bass.size()));
    // The standard pitch is estimated from the audio and must come out within 2 Hz of 440.
    EXPECT_NEAR(r.stdPitchFrq(), 440.0, 2.0);
    EXPECT_DOUBLE_EQ(r.audioSeconds(), 3.6);
}

TEST(RecogRunner, ChordsOnlyWhereTheVoiceAllowsThem)
{
    // Two triads of a second each.
    const std::vector<Note> notes = {{60, 0.2, 1.0}, {64, 0.2, 1.0}, {67, 0.2, 1.0},
                                     {62, 1.2, 1.0}, {65, 1.2, 1.0}, {69, 1.2, 1.0}};
    CWavePool pool = render(2.6, notes);
    // Each run uses a fresh runner on the same recording; only the chord setting differs.
    for (bool chords : {true, false}) {
        RecogRunner r;
        r.settings.voices = RecogRunner::singleVoice();
        r.settings.voices[0].chords = chords;
        QString err;
        ASSERT_TRUE(r.run(&pool, nullptr, err)) << qPrintable(err);
        const QVector<NeuroRecogTone>& tones = r.tones()[0];
        if (chords) {
            for (const Note& n : notes)
                EXPECT_GE(findTone(r, 0, n), 0) << n.pitch << " at " << n.start;
            ASSERT_EQ(tones.size(), 6);
            // The tones of one chord share their frames.
            EXPECT_EQ(tones[0].startFrame, tones[2].startFrame);
            EXPECT_EQ(tones[3].endFrame, tones[5].endFrame);
        } else {
            // Without chords each triad yields a single tone.
            ASSERT_EQ(tones.size(), 2);
            EXPECT_LT(tones[0].endFrame, tones[1].endFrame);
        }
    }
}

TEST(RecogRunner, UnreadableOrEmptyInputIsReported)
{
    QTemporaryDir dir;
    RecogRunner r;
    QString err;
    EXPECT_FALSE(r.runFile(dir.filePath("missing.wav"), err));
    EXPECT_FALSE(err.isEmpty());

    // Silence runs through without tones; no samples at all is refused.
    CWavePool silent(RATE / 2);
    silent.setRate(RATE);
    ASSERT_TRUE(r.run(&silent, nullptr, err));
    EXPECT_EQ(r.numTones(), 0);
    CWavePool empty(0);
    empty.setRate(RATE);
    err.clear();
    EXPECT_FALSE(r.run(&empty, nullptr, err));
    EXPECT_FALSE(err.isEmpty());

    // Settings outside their range are refused with a message.
    CWavePool pool = render(0.5, {{60, 0.1, 0.3}});
    // A sharpness of 9 lies outside its range; the run fails with a message that is not the CANCEL
    // string.
    r.settings.params.sharpness = 9;
    err.clear();
    EXPECT_FALSE(r.run(&pool, nullptr, err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_NE(err, QString("CANCEL"));
}
