#include "tests/guiTestApp.h"

#include "gui/recogView/DoubleToneSplit.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/recogDoc/RecogDoc.h"

#include <memory>
#include <vector>

namespace {

// A tone of a hand-made table: frames [start, end) and rhythm times [r0, r1) in 1/64 notes.
struct Tone {
    int voice;
    int pitch;
    int start, end;
    int r0 = -1, r1 = -1; // -1: the frames
};

using Split = std::pair<int, int>; // slice count, slice index

// Builds a two-voice document from the tones, a view on it, and reads each tone's split.
class DoubleToneSplitTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }

    void build(const std::vector<Tone>& list)
    {
        view.reset();
        doc = std::make_unique<RecogDoc>();
        doc->numSamples = 1000;
        doc->voiceTable.init(2);
        doc->toneTable.init(2);
        for (const Tone& t : list) {
            ToneTableTone tone;
            tone.pitch = t.pitch;
            tone.startSample = t.start;
            tone.endSample = t.end;
            tone.rhythmStart = rational(t.r0 < 0 ? t.start : t.r0, 64);
            tone.rhythmEnd = rational(t.r1 < 0 ? t.end : t.r1, 64);
            doc->toneTable.tones[t.voice].append(tone);
        }
        doc->toneTable.updateSortsMaps(-1, true, true);
        view = std::make_unique<RecogView>(doc.get());
    }
    // The splits of all tones in the order given to build(), on frames or on rhythm times.
    std::vector<Split> splits(const std::vector<Tone>& list, bool rhythm)
    {
        build(list);
        std::vector<Split> result;
        int index[2] = {0, 0};
        for (const Tone& t : list) {
            const DoubleToneSplitInfo info = view->doubleToneSplitInfo(t.voice, index[t.voice]++, rhythm);
            result.emplace_back(info.numSlices, info.slice);
        }
        return result;
    }

    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
};

} // namespace

TEST_F(DoubleToneSplitTest, OverlappingTonesShareTheirRow)
{
    struct Case {
        const char* name;
        std::vector<Tone> tones;
        std::vector<Split> expected;
    };
    const Case cases[] = {
        // The second tone takes the lower half; the third starts while only the second sounds
        // and takes the free upper half. The group's count holds for all three throughout.
        {"chain of three", {{0, 60, 0, 10}, {1, 60, 5, 15}, {0, 60, 12, 20}}, {{2, 0}, {2, 1}, {2, 0}}},
        {"touching tones", {{0, 60, 0, 10}, {1, 60, 10, 20}}, {{1, 0}, {1, 0}}},
        {"other pitches", {{0, 60, 0, 10}, {1, 61, 0, 10}, {0, 62, 5, 8}}, {{1, 0}, {1, 0}, {1, 0}}},
        // Three start together (voice order, then list order); the fourth fills the middle slice.
        {"three and a fourth",
         {{0, 60, 0, 30}, {0, 60, 0, 10}, {1, 60, 0, 30}, {1, 60, 15, 25}},
         {{3, 0}, {3, 1}, {3, 2}, {3, 1}}},
        // Outside the analysed range a tone keeps its whole row and disturbs nothing.
        {"out of range", {{0, 10, 0, 10}, {1, 10, 0, 10}, {0, 60, 0, 10}}, {{1, 0}, {1, 0}, {1, 0}}},
        {"no tones", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splits(c.tones, false), c.expected);
        EXPECT_EQ(splits(c.tones, true), c.expected);
    }
}

TEST_F(DoubleToneSplitTest, FramesAndRhythmTimesAreSplitApart)
{
    // Overlapping frames, quantised one after the other; then two tones apart in frames that
    // quantising makes overlap; a tone quantised to zero length is never sounding.
    const std::vector<Tone> tones = {{0, 60, 0, 10, 0, 16},   {1, 60, 5, 15, 16, 32},
                                     {0, 64, 40, 50, 40, 56}, {1, 64, 50, 60, 48, 64},
                                     {0, 67, 70, 80, 70, 70}, {1, 67, 70, 80, 64, 90}};
    EXPECT_EQ(splits(tones, false), std::vector<Split>({{2, 0}, {2, 1}, {1, 0}, {1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(splits(tones, true), std::vector<Split>({{1, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 0}, {1, 0}}));
}

TEST_F(DoubleToneSplitTest, FollowsToneChangesAndAnswersUnknownTonesWithTheWholeRow)
{
    build({{0, 60, 0, 10}});
    EXPECT_EQ(view->doubleToneSplitInfo(0, 0, false).numSlices, 1);
    EXPECT_EQ(view->doubleToneSplitInfo(5, 0, false).numSlices, 1);
    EXPECT_EQ(view->doubleToneSplitInfo(0, 7, true).slice, 0);

    ToneTableTone second = doc->toneTable.tones[0][0];
    second.startSample = 5;
    second.endSample = 20;
    doc->toneTable.tones[1].append(second);
    doc->toneTable.updateSortsMaps(-1, true, true);
    emit doc->si_changed(0x10);
    EXPECT_EQ(view->doubleToneSplitInfo(1, 0, false).slice, 1);
    EXPECT_EQ(view->doubleToneSplitInfo(0, 0, false).numSlices, 2);
}
