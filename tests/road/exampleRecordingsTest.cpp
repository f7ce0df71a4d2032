// The example recordings the start page offers: made by the build, and each opens, is recognised
// and gives a score with the notes of its piece.
#include "roadTools.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ExampleRecordings, EachOpensToAScoreWithNotes)
{
    const struct {
        const char* file;
        int lowest, highest; // the range of the piece's notes
        bool chords;         // an accompaniment in chords below the melody
        int pickup;          // the pitch of a note before the first bar line, 0 for none
        int fifths;          // the key the piece is written in: E major, C major, D major
    } cases[] = {
        {"spring.mp3", 40, 86, true, 76, 4},
        {"entertainer.mp3", 24, 91, true, 0, 0},
        {"song.mp3", 38, 74, true, 0, 2},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString recording = QStringLiteral(MRV_EXAMPLES_DIR "/") + c.file;
        ASSERT_TRUE(QFileInfo(recording).isFile());
        EXPECT_GT(QFileInfo(recording).size(), 100000);
        const QString score = dir.filePath(QFileInfo(recording).completeBaseName() + ".musicxml");
        const road::Run run = road::runExport({recording, score});
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        const road::Score read = road::readScore(score);
        ASSERT_TRUE(read.read);
        // Pieces of twenty seconds and more: many notes over several bars, in the piece's range.
        EXPECT_GT(read.notes.size(), 40u);
        EXPECT_GT(read.barStarts.size(), 6u);
        int inRange = 0;
        for (const road::ScoreNote& n : read.notes)
            inRange += n.pitch >= c.lowest && n.pitch <= c.highest ? 1 : 0;
        EXPECT_GT(inRange, int(read.notes.size()) * 9 / 10);
        EXPECT_EQ(read.fifths, c.fifths);
        if (c.pickup) {
            // A pickup bar holds it, with nothing else.
            ASSERT_GE(read.barStarts.size(), 2u);
            ASSERT_FALSE(read.notes.empty());
            EXPECT_EQ(read.notes.front().pitch, c.pickup);
            EXPECT_LT(read.notes.front().start, read.barStarts[1]);
            EXPECT_GE(read.notes[1].start, read.barStarts[1]);
        }
        EXPECT_GT(read.tempo, 40);
        EXPECT_LT(read.tempo, 240);
    }
}

TEST(ExampleRecordings, TheRagIsReadInItsKeyWithEachSoundFont)
{
    // The rag is in C major with a few chromatic F sharps; a piano whose partials are strong
    // (the third of B and the fifth of D are F sharp) must not tip it into G major.
    QTemporaryDir dir;
    int fonts = 0;
    for (const char* font : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                             "/usr/share/sounds/sf2/sf_GMbank.sf2"}) {
        if (!QFileInfo(font).isFile())
            continue;
        SCOPED_TRACE(font);
        ++fonts;
        const QString wav = dir.filePath(QString("entertainer-%1.wav").arg(fonts));
        const road::Run render =
            road::runTool(QStringLiteral(MRV_RENDER_EXAMPLE_TOOL),
                          {QStringLiteral(MRV_EXAMPLE_EVENTS_DIR "/entertainer.events"), font, wav});
        ASSERT_EQ(render.status, 0) << qPrintable(render.err);
        const QString score = dir.filePath("entertainer.musicxml");
        const road::Run run = road::runExport({wav, score});
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        const road::Score read = road::readScore(score);
        ASSERT_TRUE(read.read);
        EXPECT_EQ(read.fifths, 0);
    }
    if (fonts == 0)
        GTEST_SKIP() << "no General MIDI SoundFont";
}
