// The beat elements: computed lines with bar numbers over the spectrum pane, and the marker
// lane with clicks, selections and drags as undoable steps.
#include "tests/guiTestApp.h"
#include "tests/gui/synthDocTest.h"
#include "tests/gui/viewPaneTest.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/BeatWidget.h"
#include "gui/recogView/ObjBeatElems.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/SpecWidget.h"

#include <QTest>

using namespace viewPaneTest;

namespace {

// The synthetic recording's view, shown, with three pixels a frame on the time axis.
class BeatElemsTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        SynthDocTest::SetUp();
        view->resize(1000, 600);
        view->show();
        view->setZoom(RecogView::ZoomTime, 3.0);
        QCoreApplication::processEvents();
    }

    // The lane in the bar-line mode, with two markers far apart.
    BeatWidget* lane()
    {
        view->setDisplayMode(RecogView::DisplayBarLines);
        doc->beatTable.markers = {BeatMarker(40, BeatMarker::BarLine), BeatMarker(200, BeatMarker::AnyBeat)};
        QTest::qWait(60); // the layout of the new mode settles
        BeatWidget* lane = view->beatWidget();
        EXPECT_TRUE(lane->isVisible());
        return lane;
    }
    int xOf(int frame) const { return qRound(view->timeToPix(doc->sampleIndToTime(frame), true)); }
    // A click (or the start of a drag) at a frame's place in the lane.
    void pressAt(QWidget* w, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(w, QEvent::MouseMove, QPoint(x, y));
        send(w, QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, mods);
    }
    QVector<int> markerFrames() const
    {
        QVector<int> frames;
        for (const BeatMarker& m : doc->beatTable.markers)
            frames.append(m.sample);
        return frames;
    }
};

} // namespace

TEST_F(BeatElemsTest, LinesAndBarNumbersStandAtTheirFrames)
{
    view->setDisplayMode(RecogView::DisplayAudioEditSpec);
    QTest::qWait(60);
    // One bar before the first bar line (an upbeat), then bars of four beats every 40 frames.
    doc->beatTable.musicTime = CMusicTime(4, 4);
    doc->beatTable.beatLines.clear();
    for (int i = 0; i < 8; ++i)
        doc->beatTable.beatLines.append(BeatLine(20 + 10 * i, i < 4 ? 0 : 1 + (i - 4) / 4, i % 4));
    SpecWidget* pane = view->specWidget();
    const int top = pane->contentRect().top();
    const double opacity = view->intensity(RecogView::IntensBeatElems);
    auto faded = [opacity](QColor c) {
        c.setAlphaF(c.alphaF() * opacity);
        return overWhite(c);
    };

    struct Case {
        bool barLines;
        int barW;
        QColor barColor;
    };
    const Case cases[] = {{true, 5, faded(COL_BEATELEMS_1)}, {false, 1, faded(COL_BEATELEMS_2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barLines ? "bar lines" : "no bar lines");
        RecogViewSettings settings = view->viewSettings();
        settings.showBarLines = c.barLines;
        view->setViewSettings(settings);
        const QImage image = render(pane);
        const int bar = xOf(60); // bar 1
        EXPECT_LE(colorDistance(pixel(image, bar - c.barW / 2, top + 50), c.barColor), 2);
        EXPECT_LE(colorDistance(pixel(image, bar + c.barW / 2, top + 50), c.barColor), 2);
        EXPECT_EQ(pixel(image, bar + c.barW / 2 + 1, top + 50), QColor(Qt::white));
        EXPECT_LE(colorDistance(pixel(image, xOf(70), top + 50), faded(COL_BEATELEMS_2)), 2); // a beat
        // Bar 1's number 10 pixels right of its line and 10 below the top; the upbeat has none.
        const int labelLeft = bar + (c.barW + 1) / 2 + 10;
        EXPECT_LE(colorDistance(pixel(image, labelLeft + 1, top + 11), faded(COL_BARNUMBER_BACKGR)), 2);
        EXPECT_EQ(pixel(image, labelLeft - 2, top + 11), QColor(Qt::white));
        EXPECT_EQ(pixel(image, xOf(20) + 14, top + 11), QColor(Qt::white));
    }
}

TEST_F(BeatElemsTest, ClickInTheLaneInsertsASelectedBarLineMarker)
{
    BeatWidget* w = lane();
    const int steps0 = steps().size();
    // Too close to the first marker (less than 0.2 s) nothing is offered.
    pressAt(w, xOf(50), 20);
    send(w, QEvent::MouseButtonRelease, QPoint(xOf(50), 20));
    EXPECT_EQ(markerFrames(), QVector<int>({40, 200}));
    EXPECT_EQ(steps().size(), steps0);

    pressAt(w, xOf(120), 20);
    send(w, QEvent::MouseButtonRelease, QPoint(xOf(120), 20));
    waitForFinishing();
    EXPECT_EQ(markerFrames(), QVector<int>({40, 120, 200}));
    EXPECT_EQ(doc->beatTable.markers[1].type, BeatMarker::BarLine);
    EXPECT_EQ(view->selection().markers, QVector<int>({1}));
    EXPECT_EQ(steps().size(), steps0 + 1);
    EXPECT_EQ(steps().last(), "Schlagmarke einfügen");

    moveInHistory(-1);
    EXPECT_EQ(markerFrames(), QVector<int>({40, 200}));
}

TEST_F(BeatElemsTest, MarkerDragIsOneStepAndEscapePutsItBack)
{
    BeatWidget* w = lane();
    const int steps0 = steps().size();
    pressAt(w, xOf(200), 20);
    ASSERT_TRUE(w->objManager()->isTracking());
    for (int dx : {-15, -30, -45})
        send(w, QEvent::MouseMove, QPoint(xOf(200) + dx, 25));
    send(w, QEvent::MouseButtonRelease, QPoint(xOf(200) - 45, 25));
    waitForFinishing();
    EXPECT_EQ(markerFrames(), QVector<int>({40, 185}));
    EXPECT_EQ(steps().size(), steps0 + 1);
    EXPECT_EQ(steps().last(), "Schlagmarke bewegen");

    // Escape during the next drag: the marker is back and no step is added.
    pressAt(w, xOf(185), 20);
    send(w, QEvent::MouseMove, QPoint(xOf(185) + 60, 20));
    EXPECT_EQ(markerFrames(), QVector<int>({40, 205}));
    ObjManager::trackingManag()->cancelTracking();
    EXPECT_FALSE(w->objManager()->isTracking());
    waitForFinishing();
    EXPECT_EQ(markerFrames(), QVector<int>({40, 185}));
    EXPECT_EQ(steps().size(), steps0 + 1);

    // The marker cannot come closer to its neighbour than the minimum beat distance.
    pressAt(w, xOf(185), 20);
    send(w, QEvent::MouseMove, QPoint(xOf(0), 20));
    send(w, QEvent::MouseButtonRelease, QPoint(xOf(0), 20));
    waitForFinishing();
    EXPECT_EQ(markerFrames(), QVector<int>({40, 40 + doc->beatTable.minBeatSampleDist()}));
}

TEST_F(BeatElemsTest, ModifiersSelectSeveralMarkersWithoutDragging)
{
    BeatWidget* w = lane();
    doc->beatTable.markers = {BeatMarker(40, BeatMarker::BarLine), BeatMarker(100, BeatMarker::BarLine),
                              BeatMarker(160, BeatMarker::BarLine), BeatMarker(220, BeatMarker::BarLine)};
    auto click = [&](int frame, Qt::KeyboardModifiers mods) {
        pressAt(w, xOf(frame), 20, mods);
        EXPECT_FALSE(w->objManager()->isTracking());
        send(w, QEvent::MouseButtonRelease, QPoint(xOf(frame), 20));
    };
    pressAt(w, xOf(100), 20);
    send(w, QEvent::MouseButtonRelease, QPoint(xOf(100), 20));
    click(220, Qt::ControlModifier);
    EXPECT_EQ(view->selection().markers, QVector<int>({1, 3}));
    click(100, Qt::ControlModifier);
    EXPECT_EQ(view->selection().markers, QVector<int>({3}));
    // Left of the selection's middle: from the marker to the last selected one.
    click(40, Qt::ShiftModifier);
    EXPECT_EQ(view->selection().markers, QVector<int>({0, 1, 2, 3}));

    // A left click beside every marker place drops the selection.
    send(w, QEvent::MouseMove, QPoint(xOf(45), 38));
    send(w, QEvent::MouseButtonPress, QPoint(xOf(45), 38));
    EXPECT_TRUE(view->selection().isNone());
}

TEST_F(BeatElemsTest, DraggingALineInAPanePlacesAMarkerOfItsKind)
{
    view->setDisplayMode(RecogView::DisplayAudioEditSpec);
    RecogViewSettings settings = view->viewSettings();
    settings.barLinesAlwaysEditable = true;
    view->setViewSettings(settings);
    QTest::qWait(60);
    doc->beatTable.markers.clear();
    const QVector<BeatLine> lines = doc->beatTable.beatLines;
    int beat = -1;
    for (int i = 0; i < lines.size() && beat < 0; ++i)
        if (lines[i].beat == 1 && lines[i].sample > 30)
            beat = lines[i].sample;
    ASSERT_GE(beat, 0);
    SpecWidget* pane = view->specWidget();
    const int y = pane->height() / 2;
    const int steps0 = steps().size();

    // Pressed and released without moving: nothing changes.
    pressAt(pane, xOf(beat), y);
    ASSERT_TRUE(pane->objManager()->isTracking());
    send(pane, QEvent::MouseButtonRelease, QPoint(xOf(beat), y));
    waitForFinishing();
    EXPECT_TRUE(doc->beatTable.markers.isEmpty());
    EXPECT_EQ(steps().size(), steps0);

    pressAt(pane, xOf(beat), y);
    send(pane, QEvent::MouseMove, QPoint(xOf(beat) + 12, y));
    send(pane, QEvent::MouseButtonRelease, QPoint(xOf(beat) + 12, y));
    waitForFinishing();
    ASSERT_EQ(doc->beatTable.markers.size(), 1);
    EXPECT_EQ(doc->beatTable.markers[0].sample, beat + 4);
    EXPECT_EQ(doc->beatTable.markers[0].type, BeatMarker::AnyBeat);
    EXPECT_EQ(steps().size(), steps0 + 1);
    EXPECT_EQ(steps().last(), "Schlagmarke einfügen");
}
