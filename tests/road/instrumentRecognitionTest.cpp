// The program's instrument classifier on recordings rendered from known notes: it must name the
// family of most notes of a piano, a flute and a trumpet phrase, asked a little after each onset
// as the pipeline asks. The pipeline's instruments file says the same for a recording.
#include "noteAnalysis.h"
#include "roadTools.h"

#include "wave/RecogInstr.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct Phrase
{
    const char* name;
    int program; // General MIDI
    int family;
    std::vector<noteRecording::Note> notes;
};

// A short melody of quarter and eighth notes at 100 quarters per minute, played legato, in the
// range every one of the three instruments plays, with a held lower note under its second half.
std::vector<noteRecording::Note> melody(int transpose, bool withHeldNote)
{
    const int pitches[] = {67, 69, 71, 72, 74, 72, 71, 69, 67, 72};
    const double beats[] = {1, 0.5, 0.5, 1, 1, 0.5, 0.5, 1, 1, 2};
    std::vector<noteRecording::Note> notes;
    double beat = 0;
    for (size_t i = 0; i < std::size(pitches); i++) {
        notes.push_back({pitches[i] + transpose, 0.3 + beat * 0.6, beats[i] * 0.6 - 0.03, 90});
        beat += beats[i];
    }
    if (withHeldNote)
        notes.push_back({60 + transpose, 0.3 + 5 * 0.6, 4 * 0.6, 70});
    return notes;
}

const std::vector<Phrase>& phrases()
{
    static const std::vector<Phrase> list = {
        {"piano", 0, RecogInstr::Piano, melody(0, true)},
        {"flute", 73, RecogInstr::Wind, melody(12, false)},
        {"trumpet", 56, RecogInstr::Wind, melody(0, false)},
    };
    return list;
}

class InstrumentRecognition : public ::testing::TestWithParam<Phrase>
{
protected:
    void SetUp() override
    {
        const QString missing = noteRecording::missingFont(noteRecording::Font::TimGM6mb);
        ASSERT_TRUE(missing.isEmpty()) << qPrintable(missing);
    }
};

TEST_P(InstrumentRecognition, NamesTheFamilyOfMostNotes)
{
    const Phrase& phrase = GetParam();
    noteRecording::Analysis analysis;
    QString err;
    ASSERT_TRUE(analysis.run(noteRecording::render(phrase.notes, noteRecording::Font::TimGM6mb, phrase.program), err))
        << err.toStdString();
    InstrRecog recog;
    recog.init(&analysis.trec());
    int right = 0;
    for (const noteRecording::Note& n : phrase.notes)
        right += recog.recogInstr(analysis.classifyFrameAt(n.start), n.pitch) == phrase.family ? 1 : 0;
    EXPECT_GE(right * 4, int(phrase.notes.size()) * 3) << right << " of " << phrase.notes.size();
}

INSTANTIATE_TEST_SUITE_P(Phrases, InstrumentRecognition, ::testing::ValuesIn(phrases()),
                         [](const ::testing::TestParamInfo<Phrase>& info) { return std::string(info.param.name); });

// The pipeline's instruments file: one line per recognised tone with start, pitch and family.
TEST(PipelineInstruments, OneLinePerToneWithTheFamily)
{
    const QString missing = noteRecording::missingFont(noteRecording::Font::TimGM6mb);
    ASSERT_TRUE(missing.isEmpty()) << qPrintable(missing);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath("flute.wav");
    QString err;
    ASSERT_TRUE(
        road::writeWav(wav, noteRecording::render(melody(12, false), noteRecording::Font::TimGM6mb, 73), false, err))
        << err.toStdString();
    const QString tsv = dir.filePath("instruments.tsv");
    const road::Run run =
        road::runTool(QStringLiteral(MRV_PIPELINE_TOOL), {wav, "--instruments", tsv, "--threads", "2"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    QFile file(tsv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QTextStream(&file).readAll().split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 8);
    int wind = 0;
    double lastStart = -1;
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        bool startOk = false, pitchOk = false;
        const double start = fields[0].toDouble(&startOk);
        const int pitch = fields[1].toInt(&pitchOk);
        EXPECT_TRUE(startOk && pitchOk) << line.toStdString();
        EXPECT_GE(start, lastStart);
        lastStart = start;
        EXPECT_TRUE(pitch >= 21 && pitch <= 108) << line.toStdString();
        EXPECT_TRUE(fields[2] == "PIANO" || fields[2] == "WIND") << line.toStdString();
        wind += fields[2] == "WIND" ? 1 : 0;
    }
    EXPECT_GE(wind * 4, int(lines.size()) * 3) << wind << " of " << lines.size();

    // A file that cannot be written is refused with a message.
    const road::Run refused =
        road::runTool(QStringLiteral(MRV_PIPELINE_TOOL), {wav, "--instruments", dir.filePath("no/such/dir.tsv")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("cannot write")) << refused.err.toStdString();
}

} // namespace
