// The example recordings the start page offers: made by the build, and each opens, is recognised
// and gives a score with the notes of its piece. The same event lists played with another test
// SoundFont must give the same: the recognition must not hang on one font's instruments.
#include "roadTools.h"
#include "soundFontTest.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Example
{
    const char* name;
    int lowest, highest; // the range of the piece's notes
    int pickup;          // the pitch of a note before the first bar line, 0 for none
    int fifths;          // the key the piece is written in: E major, C major, D major
};

const Example examples[] = {
    {"spring", 40, 86, 76, 4},
    {"entertainer", 24, 91, 0, 0},
    {"song", 38, 74, 0, 2},
};

struct ExampleCase
{
    const Example* example;
    noteRecording::Font font;
};

std::vector<ExampleCase> exampleCases()
{
    std::vector<ExampleCase> cases;
    for (noteRecording::Font font : {noteRecording::Font::TimGM6mb, noteRecording::Font::FluidR3})
        for (const Example& e : examples)
            cases.push_back({&e, font});
    // The rag is in C major with a few chromatic F sharps: a piano whose partials feed F sharp
    // (the third partial of B, the fifth of D) must not tip it into G major with any font.
    cases.push_back({&examples[1], noteRecording::Font::CsoundGM});
    return cases;
}

std::ostream& operator<<(std::ostream& out, const ExampleCase& c)
{
    return out << c.example->name << " with " << qPrintable(noteRecording::fontName(c.font));
}

class ExampleRecordings : public ::testing::TestWithParam<ExampleCase>
{
protected:
    // The recording the build made when the case's font is the build's, else the event list
    // rendered with the case's font as the build renders it.
    QString recording()
    {
        const ExampleCase& c = GetParam();
        if (c.font == noteRecording::Font::TimGM6mb)
            return QStringLiteral(MRV_EXAMPLES_DIR "/") + c.example->name + ".mp3";
        const QString wav = dir.filePath(QString(c.example->name) + ".wav");
        const QString events = QStringLiteral(MRV_EXAMPLE_EVENTS_DIR "/") + c.example->name + ".events";
        const road::Run run =
            road::runTool(QStringLiteral(MRV_RENDER_EXAMPLE_TOOL), {events, noteRecording::fontPath(c.font), wav});
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        return wav;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_P(ExampleRecordings, OpensToAScoreWithNotes)
{
    const ExampleCase& c = GetParam();
    ASSERT_TRUE(noteRecording::fontInstalled(c.font));
    const QString recording = this->recording();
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
        inRange += n.pitch >= c.example->lowest && n.pitch <= c.example->highest ? 1 : 0;
    EXPECT_GT(inRange, int(read.notes.size()) * 9 / 10);
    if (c.example->pickup) {
        // A pickup bar holds it, with nothing else.
        ASSERT_GE(read.barStarts.size(), 2u);
        ASSERT_GE(read.notes.size(), 2u);
        EXPECT_EQ(read.notes.front().pitch, c.example->pickup);
        EXPECT_LT(read.notes.front().start, read.barStarts[1]);
        EXPECT_GE(read.notes[1].start, read.barStarts[1]);
    }
    EXPECT_GT(read.tempo, 40);
    EXPECT_LT(read.tempo, 240);
    EXPECT_EQ(read.fifths, c.example->fifths);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ExampleRecordings, ::testing::ValuesIn(exampleCases()),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                             return std::string(info.param.example->name) + "_"
                                    + noteRecording::fontName(info.param.font).toStdString();
                         });

// The build renders the examples with the project's own SoundFont, and rendering is repeatable:
// played again with that font they are the same samples, whatever other fonts are installed.
TEST(ExampleRecordingsOfTheBuild, AreTheProjectsFontPlayedAgain)
{
    ASSERT_TRUE(noteRecording::fontInstalled(noteRecording::Font::TimGM6mb));
    QTemporaryDir dir;
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        const QString again = dir.filePath(QString(e.name) + ".wav");
        const road::Run run = road::runTool(QStringLiteral(MRV_RENDER_EXAMPLE_TOOL),
                                            {QStringLiteral(MRV_EXAMPLE_EVENTS_DIR "/") + e.name + ".events",
                                             noteRecording::fontPath(noteRecording::Font::TimGM6mb), again});
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        QFile built(QStringLiteral(MRV_EXAMPLE_WAVS_DIR "/") + e.name + ".wav");
        QFile played(again);
        ASSERT_TRUE(built.open(QIODevice::ReadOnly));
        ASSERT_TRUE(played.open(QIODevice::ReadOnly));
        EXPECT_TRUE(built.readAll() == played.readAll());
    }
}
