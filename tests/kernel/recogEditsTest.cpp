// Compound edits: marker kinds, tapped bar lines, a whole new voice set-up, each one step.
#include "editorTestDoc.h"

#include "kernel/recogDoc/RecogEdits.h"

using editorTest::contentBytes;
using editorTest::waitForFinishing;

// Fixture for compound edits: each test checks that an edit adds exactly one history step, or none
// when it would change nothing.
class RecogEditsTest : public EditorDocTest
{
protected:
    RecogSel sel;
    // With no undo in between, the history position counts the steps added so far.
    int steps() const { return doc->editor->undoRedoIndex(); }
};

TEST_F(RecogEditsTest, MarkerKindsChangeOnlyWhereTheyDiffer)
{
    // The markers are set directly, outside the history, so the step count below starts at zero.
    doc->beatTable.markers = {BeatMarker(20, BeatMarker::BarLine), BeatMarker(60, BeatMarker::AnyBeat)};
    doc->edits->setBeatMarkerProps(BeatMarker::AnyBeat, sel);  // nothing selected
    sel.setBeatMarkers({1});
    doc->edits->setBeatMarkerProps(BeatMarker::AnyBeat, sel);  // already that kind
    // Neither call added a step: an empty selection and a selected marker already of that kind are
    // both no-ops.
    EXPECT_EQ(steps(), 0);

    doc->edits->setBeatMarkerProps(BeatMarker::BarLine, sel);
    waitForFinishing(*doc);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(doc->beatTable.markers[1].type, BeatMarker::BarLine);
    // Marker 0 was not selected and keeps the bar-line kind it already had.
    EXPECT_EQ(doc->beatTable.markers[0].type, BeatMarker::BarLine);
}

TEST_F(RecogEditsTest, OneTapGivesAtMostOneBarLineNearItAndKeepsFarMarkers)
{
    // Two samples before the end, far from the tap, so the tap must leave this marker untouched.
    const int far = doc->numSamples - 2;
    doc->beatTable.markers = {BeatMarker(30, BeatMarker::AnyBeat), BeatMarker(far, BeatMarker::AnyBeat)};
    // The tap lies ten samples after the marker at 30, close enough for that marker to be replaced
    // or dropped.
    const double tap = doc->sampleIndToTime(40);
    doc->edits->setRecordedBeats({tap}, sel);
    waitForFinishing(*doc);
    EXPECT_EQ(steps(), 1);
    const QVector<BeatMarker>& markers = doc->beatTable.markers;
    ASSERT_LE(markers.size(), 2);
    EXPECT_EQ(markers.last(), BeatMarker(far, BeatMarker::AnyBeat));
    if (markers.size() == 2) {
        EXPECT_EQ(markers[0].type, BeatMarker::BarLine);
        // The bar line lies within 0.1 of the tap in time, the distance in samples times the
        // sample duration, with a small rounding tolerance.
        EXPECT_LE(std::abs(markers[0].sample - 40) * doc->beatTable.sampleDur, 0.1 + 1e-9);
        EXPECT_EQ(sel.markers, QVector<int>({0}));
    } else {
        EXPECT_TRUE(sel.isNone());
    }
}

TEST_F(RecogEditsTest, ANewVoiceSetUpKeepsViewDataAndUndoes)
{
    const QVariant viewState(QString("Ansicht"));
    // View data on voice 0 must survive the replacement of the whole voice table.
    doc->voiceTable.values()[0].userData = viewState;
    const QByteArray before = contentBytes(*doc);
    VoiceTable bigger;
    bigger.init(doc->voiceTable.voiceCount + 1);
    sel.setTones({RecogSelTone(0, 0)});
    doc->edits->replaceVoiceTab(bigger, sel, "Instrumentierung");
    waitForFinishing(*doc);
    EXPECT_TRUE(sel.isNone());
    EXPECT_EQ(doc->voiceTable.voiceCount, bigger.voiceCount);
    EXPECT_EQ(doc->voiceTable.values()[0].userData, viewState);
    EXPECT_EQ(doc->toneTable.tones.size(), bigger.voiceCount);

    // Undoing the single step restores the document byte for byte, the view data included.
    doc->editor->setUndoRedoIndex(0, sel);
    waitForFinishing(*doc);
    EXPECT_EQ(contentBytes(*doc), before);
}
