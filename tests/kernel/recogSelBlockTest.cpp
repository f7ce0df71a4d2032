// The selection of a recognition view on a document: tone blocks picked by clicks, areas and
// shift extensions, the cursor on the block's corners, and repair after the document changed.
#include "kernelTestApp.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogSel.h"
#include "kernel/recogDoc/RecogSelContent.h"

namespace {

rational r(int p, int q = 1)
{
    return rational(p, q);
}

ToneTableTone tone(int pitch, rational start, rational end)
{
    ToneTableTone t;
    t.pitch = pitch;
    t.rhythmStart = t.scoreStart = start;
    t.rhythmEnd = t.scoreEnd = end;
    return t;
}

} // namespace

// Three voices; notation times in quarters: voice 0 at 0-1, 1-2, 2-4; voice 1 at 1-3; voice 2 at 0-4.
class RecogSelBlockTest : public KernelAppTest
{
protected:
    void SetUp() override
    {
        doc.voiceTable.init(3);
        doc.toneTable.init(3);
        doc.toneTable.tones = {{tone(60, r(0), r(1, 4)), tone(62, r(1, 4), r(1, 2)), tone(64, r(1, 2), r(1))},
                               {tone(50, r(1, 4), r(3, 4))},
                               {tone(40, r(0), r(1))}};
        doc.scoreTable.totalEnd = r(2);
    }
    static QVector<RecogSelTone> refs(std::initializer_list<std::pair<int, int>> list)
    {
        QVector<RecogSelTone> result;
        for (const auto& p : list)
            result.append(RecogSelTone(p.first, p.second));
        return result;
    }

    RecogDoc doc;
    RecogSel sel;
};

TEST_F(RecogSelBlockTest, ToggleAddsAndRemovesWithTheCursorOnTheChangedSide)
{
    sel.selectSingleTone(&doc, 0, 0);
    sel.toggleTone(&doc, 0, 2);
    EXPECT_EQ(sel.tones, refs({{0, 0}, {0, 2}}));
    EXPECT_EQ(sel.cursorTime, r(1));  // the block grew at its end
    sel.toggleTone(&doc, 0, 2);
    EXPECT_EQ(sel.tones, refs({{0, 0}}));
    EXPECT_EQ(sel.cursorTime, r(1, 4));  // the end that moved

    // Toggling the only selected tone leaves nothing selected and the cursor where it was.
    sel.cursorTime = r(1, 4);
    sel.toggleTone(&doc, 0, 0);
    EXPECT_TRUE(sel.isNone());
    EXPECT_EQ(sel.cursorTime, r(1, 4));

    // From a marker selection a toggle starts a new tone selection on the nearer end.
    sel.setBeatMarkers({1});
    sel.cursorTime = r(3, 4);
    sel.toggleTone(&doc, 1, 0);
    EXPECT_EQ(sel.tones, refs({{1, 0}}));
    EXPECT_EQ(sel.cursorVoice, 1);
    EXPECT_EQ(sel.cursorTime, r(3, 4));
}

TEST_F(RecogSelBlockTest, AreasTakeTheTonesWhollyInside)
{
    sel.selectTonesInScoreArea(&doc, 1, 0, r(1, 2), r(0));
    EXPECT_EQ(sel.tones, refs({{0, 0}, {0, 1}}));  // voice 1's tone ends after the area
    RecogSel swapped;
    swapped.selectTonesInScoreArea(&doc, 0, 1, r(0), r(1, 2));
    EXPECT_EQ(swapped.tones, sel.tones);

    // Shift-moving the cursor keeps the far corner and takes the cursor along.
    sel.cursorVoice = 0;
    sel.cursorTime = r(1, 2);
    sel.expandTonesShift(&doc, 2, r(1));
    EXPECT_EQ(sel.tones, refs({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}));
    EXPECT_EQ(sel.cursorVoice, 2);
    EXPECT_EQ(sel.cursorTime, r(1));

    // Shift-click on a tone after the block extends it to that tone's end.
    sel.selectSingleTone(&doc, 0, 0);
    sel.expandTonesShift2(&doc, 0, 2);
    EXPECT_EQ(sel.tones, refs({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(sel.cursorTime, r(1));
}

TEST_F(RecogSelBlockTest, BoundsOfTheSelectedTones)
{
    sel.setTones(refs({{0, 1}, {1, 0}}));
    EXPECT_EQ(sel.minToneVoice(&doc), 0);
    EXPECT_EQ(sel.maxToneVoice(&doc), 1);
    EXPECT_EQ(sel.minTonePitch(&doc), 50);
    EXPECT_EQ(sel.maxTonePitch(&doc), 62);
    EXPECT_EQ(sel.minToneScoreT0(&doc), r(1, 4));
    EXPECT_EQ(sel.maxToneScoreT1(&doc), r(3, 4));
    // The rhythm minimum starts from the first tone, not from the score's end.
    doc.toneTable.tones[0][1].rhythmStart = r(3, 4);
    doc.toneTable.tones[1][0].rhythmStart = r(1, 2);
    doc.scoreTable.totalEnd = r(1, 8);
    EXPECT_EQ(sel.minToneRhythmT0(&doc), r(1, 2));
    EXPECT_EQ(sel.minToneScoreT0(&doc), r(1, 8));  // never beyond the score's end

    sel.setBeatMarkers({0});
    EXPECT_EQ(sel.minTonePitch(&doc), -1);
    EXPECT_EQ(sel.maxToneSample1(&doc), -1);
    EXPECT_EQ(sel.minToneRhythmT1(&doc), r(-1));
    EXPECT_EQ(sel.maxToneScoreT0(&doc), r(-1));
}

TEST_F(RecogSelBlockTest, RepairsAfterTheDocumentChanged)
{
    sel.setTones(refs({{0, 1}, {0, 2}, {2, 0}}));
    doc.toneTable.tones[0].resize(2);
    sel.cursorVoice = 7;
    sel.cursorTime = r(5);
    sel.makeValid(&doc);
    EXPECT_EQ(sel.tones, refs({{0, 1}, {2, 0}}));
    EXPECT_EQ(sel.cursorVoice, 2);
    EXPECT_EQ(sel.cursorTime, r(2));

    doc.beatTable.markers = {BeatMarker(5, BeatMarker::BarLine), BeatMarker(9, BeatMarker::AnyBeat)};
    sel.setBeatMarkers({0, 1, 2, 3});
    sel.makeValid(&doc);
    EXPECT_EQ(sel.markers, QVector<int>({0, 1}));
    doc.beatTable.markers.clear();
    sel.makeValid(&doc);
    EXPECT_TRUE(sel.isNone());

    // Tones of voices whose recognition is on go: the finishing replaces them.
    doc.voiceTable.values()[2].recog.active = false;
    sel.setTones(refs({{0, 0}, {2, 0}}));
    sel.removeActiveTones(&doc);
    EXPECT_EQ(sel.tones, refs({{2, 0}}));
}

TEST_F(RecogSelBlockTest, EqualityIgnoresTheListNotInForce)
{
    sel.setTones(refs({{0, 0}}));
    sel.setTones({});
    EXPECT_TRUE(sel.isNone());
    EXPECT_EQ(sel.tones, refs({{0, 0}}));
    EXPECT_EQ(sel, RecogSel());

    // Snapshots notice a changed tone behind an unchanged reference.
    sel.setTones(refs({{0, 0}}));
    RecogSelContent before, after;
    before.set(sel, &doc);
    doc.toneTable.tones[0][0].pitch = 61;
    after.set(sel, &doc);
    EXPECT_NE(before, after);
}
