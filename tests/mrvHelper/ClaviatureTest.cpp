/*
 * Checks Claviature, a piano keyboard widget: fitting the pitch range onto white keys, key
 * geometry in linear and log modes, hit testing with back and front zones, octave folding outside
 * the range, pixmap caching, C labels, colour setters, and the mouse play modes with the order of
 * the signals they emit. The fixture shows an 880×100 keyboard whose default range, 21..108, gives
 * 88 keys at 10 pixels per semitone. Fatal invariants are checked in death tests that build their
 * own application. The play tests log every signal as text, so the expected order can be compared
 * directly.
 */
#include "mrvHelper/Claviature.h"
#include "music/NoteLib.h"
#include "widgetTestApp.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusBar>

#include <gtest/gtest.h>

using MrvHelper::CClaviatureCMarker;
using MrvHelper::Claviature;

namespace {

constexpr int NO_PITCH = Claviature::NO_PITCH;

QImage renderOf(QWidget& w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

// Darkest grey level inside a box; the C labels are the only dark marks on a white key's front.
int darkestIn(const QImage& img, const QRectF& box)
{
    int darkest = 255;
    // The box is intersected with the image, so a box reaching past the edge only scans pixels
    // that exist.
    const QRect r = box.toAlignedRect() & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

bool hasReddish(const QImage& img, const QRectF& box)
{
    const QRect r = box.toAlignedRect() & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts as reddish when its red exceeds both green and blue by more than 60.
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                return true;
        }
    return false;
}

class ClaviatureTest : public WidgetTestBase
{
protected:
    ClaviatureTest()
    {
        clav.resize(880, 100);
        clav.show();  // resizes of a shown widget reach resizeEvent at once
    }
    Claviature clav;
};

// ---- Range and layout ----------------------------------------------------------------------------

TEST_F(ClaviatureTest, RangeEndsAreMovedOntoWhiteKeys)
{
    // The lower end moves up and the upper end moves down onto white keys: 22 becomes 23 and 106
    // becomes 105. Values outside 0..127 are clamped first.
    struct Case { int min, max, expMin, expMax; };
    const Case cases[] = {
        {21, 108, 21, 108},
        {22, 106, 23, 105},   // A sharp 0 and B flat 7 are black keys
        {60, 60, 60, 60},
        {-5, 200, 0, 127},
    };
    for (const Case& c : cases) {
        clav.setPitches(c.min, c.max);
        EXPECT_EQ(clav.minPitch(), c.expMin) << c.min;
        EXPECT_EQ(clav.maxPitch(), c.expMax) << c.max;
        EXPECT_EQ(clav.numPitches(), c.expMax - c.expMin + 1);
    }
}

TEST_F(ClaviatureTest, NewRangeResetsKeyStateWithoutSignals)
{
    clav.pressKey(60, true);
    clav.setKeyColor(60, Qt::red);
    clav.setKeyCursor(60, QCursor(Qt::PointingHandCursor));
    QSignalSpy pressed(&clav, &Claviature::si_keyReleased);
    // A new range clears pressed keys, colours and cursors without emitting any release.
    clav.setPitches(24, 96);
    EXPECT_FALSE(clav.isAnyKeyPressed());
    EXPECT_EQ(clav.keyColor(60), QColor(Qt::transparent));
    EXPECT_EQ(clav.keyCursor(60).shape(), Qt::ArrowCursor);
    EXPECT_EQ(pressed.count(), 0);
}

TEST(ClaviatureDeathTest, EmptyRangeIsABrokenInvariant)
{
    // Each child process needs its own widget application, so every block creates one before the
    // widget.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ensureWidgetApp();
            Claviature c;
            c.setPitches(61, 61);
        },
        ::testing::ExitedWithCode(1), "Claviature::setPitches - Invalid pitch range");
    EXPECT_EXIT(
        {
            ensureWidgetApp();
            Claviature c;
            c.setCMarkerCustom({1, 2}, {CClaviatureCMarker(), CClaviatureCMarker(), CClaviatureCMarker()});
        },
        ::testing::ExitedWithCode(1), "Claviature::setCMarkerCustom - Invalid vector sizes");
    EXPECT_EXIT(
        {
            ensureWidgetApp();
            Claviature c;
            c.getKeyTouchRect(10, 0);
        },
        ::testing::ExitedWithCode(1), "Claviature::getKeyTouchRect - Invalid pitch");
}

TEST_F(ClaviatureTest, KeysShareTheOctaveLikeAPiano)
{
    // 880 pixels over 88 semitones gives 10 pixels each.
    EXPECT_DOUBLE_EQ(clav.semitoneWidth(), 10);
    EXPECT_EQ(clav.keyRectExactOwn(0), QRectF(0, 0, 12.5, 100));   // A0 reaches under A sharp 0
    EXPECT_EQ(clav.keyRectExactOwn(1), QRectF(10, 0, 10, 60));     // A sharp 0
    EXPECT_EQ(clav.keyRectExactOwn(87), QRectF(870, 0, 10, 100));  // C8, the last key
    // White keys of the octave from C1 (index 3) start 0, 1.67, 3.34, 5, 6.75, 8.5, 10.25 semitones on.
    const double offsets[] = {0, 1.67, 3.34, 5, 6.75, 8.5, 10.25, 12};
    const int whiteIndexes[] = {3, 5, 7, 8, 10, 12, 14, 15};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(clav.keyRectExactOwn(whiteIndexes[k]).x(), 30 + 10 * offsets[k], 1e-9) << k;
    // Consecutive white keys touch: each ends where the next one starts.
    EXPECT_DOUBLE_EQ(clav.keyRectExactOwn(3).right(), clav.keyRectExactOwn(5).x());
    EXPECT_DOUBLE_EQ(clav.keyRectExactOwn(7).right(), clav.keyRectExactOwn(8).x());
}

TEST_F(ClaviatureTest, LogModeWidensHighKeysWithinTheKeyboard)
{
    clav.setLogMode(true);
    const QRectF first = clav.keyRectExactOwn(0);
    const QRectF last = clav.keyRectExactOwn(clav.numPitches() - 1);
    // In log mode the highest key is more than 20 times as wide as the lowest, yet all keys stay
    // within 0..880 and fill it exactly.
    EXPECT_GT(last.width(), 20 * first.width());
    for (int i = 0; i < clav.numPitches(); ++i) {
        const QRectF r = clav.keyRectExactOwn(i);
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), clav.keyboardLength());
    }
    EXPECT_DOUBLE_EQ(first.left(), 0);
    EXPECT_DOUBLE_EQ(last.right(), 880);
}

TEST_F(ClaviatureTest, HitTestPrefersBlackKeysAndHonoursZones)
{
    // x 15 lies on A0 (0..12.5), A sharp 0 (10..20) and B0 (12.5..): at the back it is the black key.
    EXPECT_EQ(clav.getPitchFromPos(15, 10), 22);
    EXPECT_EQ(clav.getPitchFromPos(15, 80), 23);
    EXPECT_EQ(clav.getPitchFromPos(5, 80), 21);
    // x 900 lies beyond the 880-pixel keyboard.
    EXPECT_EQ(clav.getPitchFromPos(900, 10), NO_PITCH);

    clav.setZebraMode(true);
    // 7 is none of the expected zones, so each pass proves the zone was written.
    int zone = 7;
    const int pitch = 60;
    for (int z : {1, 0, -1}) {
        // In zebra mode each key has touch rects for zones 1, 0 and -1; a hit at a rect's centre
        // must return the same pitch and zone.
        const QPointF p = clav.getKeyTouchRect(pitch, z).center();
        EXPECT_EQ(clav.getPitchFromPos(int(p.x()), int(p.y()), &zone), pitch);
        EXPECT_EQ(zone, z);
    }
}

TEST_F(ClaviatureTest, VerticalMirroredKeyboardHasLowKeysAtTheBottomAndBackEdgeRight)
{
    clav.resize(100, 880);
    clav.setOrientation(Qt::Vertical);
    clav.setMirrored(true);
    const QRectF lowest = clav.getKeyRect(21, false);
    // Vertical and mirrored, the key length runs across the 100-pixel width, and A0, exactly 12.5
    // semitone-pixels, comes back 13 pixels tall at the bottom.
    EXPECT_EQ(lowest, QRectF(0, 880 - 13, 100, 13));
    const QRectF black = clav.getKeyRect(22, false);
    EXPECT_DOUBLE_EQ(black.right(), 100);  // black keys start at the back edge, now on the right
    EXPECT_DOUBLE_EQ(black.left(), 40);
    // 15 pixels up from the bottom matches x 15 in the horizontal case: at the back (x 90) it hits
    // the black key, and at the front it hits A0.
    EXPECT_EQ(clav.getPitchFromPos(90, 880 - 15), 22);
    EXPECT_EQ(clav.getPitchFromPos(10, 880 - 5), 21);
}

TEST_F(ClaviatureTest, KeyRectsOutsideTheRangeAreFoldedByOctaves)
{
    // Pitch 12 is folded up an octave onto 24, so its rect is the same size, shifted 12 × 10
    // pixels to the left.
    const QRectF own = clav.getKeyRect(24, false);
    const QRectF below = clav.getKeyRect(24 - 12, false);
    EXPECT_DOUBLE_EQ(below.x(), own.x() - 12 * clav.semitoneWidth());
    EXPECT_EQ(below.size(), own.size());
    EXPECT_DOUBLE_EQ(clav.getKeyRect(108 + 12, false).x(), clav.getKeyRect(108, false).x() + 120);
    // Only the part of a white key between its black neighbours with restrictToTop.
    const QRectF d = clav.getKeyRect(26, true);
    EXPECT_DOUBLE_EQ(d.left(), clav.keyRectOwn(4).right());
    EXPECT_DOUBLE_EQ(d.right(), clav.keyRectOwn(6).left());

    clav.setPitches(60, 64);  // less than an octave: some folded pitches land nowhere
    // F sharp 66 folds to 54 or 78 and neither lies in 60..64, so it gets an empty rect and path.
    EXPECT_EQ(clav.getKeyRect(66, false), QRectF(0, 0, 0, 0));
    EXPECT_TRUE(clav.getKeyPath(66).isEmpty());
}

TEST_F(ClaviatureTest, WhiteKeyPathLeavesRoomForBlackNeighbours)
{
    const QPainterPath d = clav.getKeyPath(26);
    // Half the black key length is a depth where black keys are present, so a point just left of C
    // sharp's right edge belongs to C sharp there, while at depth 90 it belongs to D.
    const int blackBack = clav.blackKeyLength() / 2;
    const double underCSharp = clav.keyRectOwn(4).right() - 1;
    EXPECT_FALSE(d.contains(QPointF(underCSharp, blackBack)));
    EXPECT_TRUE(d.contains(QPointF(clav.keyRectOwn(5).center().x(), blackBack)));
    EXPECT_TRUE(d.contains(QPointF(underCSharp, 90)));  // the front part spans the whole key
    EXPECT_FALSE(clav.getKeyPath(25).contains(QPointF(underCSharp, 90)));
}

TEST_F(ClaviatureTest, OctaveLinesSitOnEveryBButTheLastKey)
{
    QVector<double> positions, widths;
    clav.getOctavSepLines(positions, widths);
    // B0 at index 2 through B7 each get a 3-pixel line; C8 follows B7, so B7 is not the last key.
    ASSERT_EQ(positions.size(), 8);  // B0 .. B7
    EXPECT_DOUBLE_EQ(positions[0], clav.keyRectOwn(2).right());
    EXPECT_DOUBLE_EQ(widths[0], 3.0);
    clav.setPitches(24, 71);  // ends with B4
    clav.getOctavSepLines(positions, widths);
    // B1, B2 and B3 get lines; B4 is the last key and gets none.
    EXPECT_EQ(positions.size(), 3);
}

TEST(ClaviatureScaleTest, FitsTheKeyboardToAPitchScale)
{
    int minPitch = 0, maxPitch = 0, length = 0, offset = 0;
    // 12.8 semitones on 128 pixels: 10 pixels per semitone, the keyboard reaches a pixel beyond each end.
    Claviature::getConfigForScale(59.6, 72.4, 128, false, minPitch, maxPitch, length, offset);
    EXPECT_EQ(minPitch, 60);
    EXPECT_EQ(maxPitch, 72);
    EXPECT_EQ(length, 130);
    EXPECT_EQ(offset, 1);
    // Black ends move outwards onto white keys.
    Claviature::getConfigForScale(61.0, 70.0, 90, false, minPitch, maxPitch, length, offset);
    EXPECT_EQ(minPitch, 60);
    EXPECT_EQ(maxPitch, 71);
    Claviature::getConfigForScale(59.6, 72.4, 128, true, minPitch, maxPitch, length, offset);
    EXPECT_EQ(minPitch, 60);
    EXPECT_EQ(maxPitch, 72);
    EXPECT_GT(offset, 0);
    EXPECT_GT(length, 128);
}

TEST_F(ClaviatureTest, ConstantKeyWidthChoosesTheRange)
{
    QSignalSpy changed(&clav, &Claviature::si_keyRectChanged);
    // 560 pixels hold 28 white keys of 20 pixels; the range starts at F1 (29) and spans 48
    // semitones, up to 77.
    clav.resize(7 * 20 * 4, 60);  // four octaves of 20-pixel white keys
    clav.setConstKeyWidth(20, true);
    EXPECT_EQ(clav.minPitch(), 12 * 2 + 5);  // e = 5: F1
    EXPECT_EQ(clav.maxPitch(), 29 + 48);
    clav.setConstKeyWidth(20, false);
    clav.resize(7 * 20 * 2, 60);
    // After the resize to two octaves the lowest key stays F1 and the range ends 24 semitones up,
    // at 53.
    EXPECT_EQ(clav.minPitch(), 29);
    EXPECT_EQ(clav.maxPitch(), 53);
    EXPECT_GE(changed.count(), 3);
}

// ---- Painting ------------------------------------------------------------------------------------

TEST_F(ClaviatureTest, KeyStatesDescribePressedNeighbours)
{
    clav.setPitches(60, 72);
    clav.pressKey(64, true);  // E4, its lower white neighbour D4 not pressed
    // Indexes count from 60. The expected values form a bit set: 1 appears on every pressed key, 4
    // on an unpressed black key beside pressed ones, and 8 on keys outside the ambitus; bit 2
    // changes with the neighbours as the steps show.
    EXPECT_EQ(clav.getKeyFlags(4), 3);
    clav.pressKey(62, true);
    EXPECT_EQ(clav.getKeyFlags(4), 1);
    EXPECT_EQ(clav.getKeyFlags(3), 4);  // D sharp 4 left unpressed below a pressed E4
    clav.pressKey(63, true);
    EXPECT_EQ(clav.getKeyFlags(3), 1);
    clav.pressKey(64, false);
    EXPECT_EQ(clav.getKeyFlags(3), 3);
    clav.pressKey(60, true);
    EXPECT_EQ(clav.getKeyFlags(0), 3);  // the lowest key has no lower neighbour
    clav.setAmbitus(62, 70);
    EXPECT_EQ(clav.getKeyFlags(12), 8);
    EXPECT_EQ(clav.getKeyFlags(1), 8 | 4);  // C sharp 4 below the pressed D4
}

TEST_F(ClaviatureTest, PixmapsAreCachedPerWidthAndStateUntilTheGeometryChanges)
{
    // The first render fills the cache and a second render adds nothing; a resize empties it.
    renderOf(clav);
    const int cached = clav.numCachedPixmaps();
    EXPECT_GT(cached, 0);
    renderOf(clav);
    EXPECT_EQ(clav.numCachedPixmaps(), cached);
    clav.resize(700, 80);
    EXPECT_EQ(clav.numCachedPixmaps(), 0);
    renderOf(clav);
    EXPECT_GT(clav.numCachedPixmaps(), 0);

    // 52 white keys across 52 pixels leaves each one a single pixel, so no pixmaps are cached.
    clav.resize(52, 40);  // white keys of one pixel are filled directly
    const QImage img = renderOf(clav);
    EXPECT_EQ(clav.numCachedPixmaps(), 0);
    EXPECT_GT(qGray(img.pixel(1, 35)), 150);  // a light white key
}

TEST_F(ClaviatureTest, CLabelsOnInnerCsWithMiddleCInRed)
{
    clav.resize(1400, 120);  // wide enough for the longest name, c''''
    clav.setCMarkerEnabled(true);
    EXPECT_GT(clav.cLabelPixelSize(), 7);
    const QImage img = renderOf(clav);
    // C1 through C7 carry dark labels and only C4 (60) is reddish; the darkness threshold is a
    // grey level of 180.
    for (int c = 24; c <= 96; c += 12) {
        const QRectF box = clav.getCMarkerRect(c);
        EXPECT_LT(darkestIn(img, box), 180) << c;
        EXPECT_EQ(hasReddish(img, box), c == 60) << c;
    }
    // The highest key gets no label.
    EXPECT_GT(darkestIn(img, clav.getCMarkerRect(108)), 180);

    clav.setPitches(24, 108);
    // Once C1 becomes the lowest key it loses its label, so the first and last keys go unlabelled.
    EXPECT_GT(darkestIn(renderOf(clav), clav.getCMarkerRect(24)), 180);
}

TEST_F(ClaviatureTest, PianoRollDrawsNeitherBackEdgeNorLabels)
{
    clav.setTopEdgeColor(QColor(0, 255, 0));
    clav.setCMarkerEnabled(true);
    QImage img = renderOf(clav);
    // In normal mode the back edge is drawn in the set colour along the top row.
    EXPECT_EQ(img.pixelColor(300, 0).green(), 255);
    clav.setPianoRollMode(true);
    img = renderOf(clav);
    EXPECT_NE(img.pixelColor(300, 0), QColor(0, 255, 0));
    // With no labels drawn, the red middle-C label cannot appear anywhere.
    EXPECT_FALSE(hasReddish(img, QRectF(0, 0, 880, 100)));
}

TEST_F(ClaviatureTest, ColourSettersIgnoreUnsuitableInput)
{
    int repaints = 0;
    // The callback gets the data pointer back and runs once per render until it is cleared.
    clav.setPaintCallback(&repaints, [](void* data, Claviature*, QPainter*, const QRect&) { ++*static_cast<int*>(data); });
    // A colour list one entry short of the key count is ignored, as is a pitch outside the range.
    clav.setAllKeyColors(QVector<QColor>(clav.numPitches() - 1, Qt::red));
    EXPECT_EQ(clav.keyColor(30), QColor(Qt::transparent));
    clav.setKeyColor(10, Qt::red);
    EXPECT_EQ(clav.keyColor(10), QColor(Qt::transparent));

    clav.setKeyColor(30, Qt::red);
    // Setting one key's colour alone clears the colour set on key 30.
    clav.setAloneKeyColor(40, Qt::blue);
    EXPECT_EQ(clav.keyColor(30), QColor(Qt::transparent));
    EXPECT_EQ(clav.keyColor(40), QColor(Qt::blue));

    clav.setAmbitus(40, 80);
    // Keys inside the ambitus stay transparent, and keys outside it get opaque greys.
    clav.setColorsFromAmbitus();
    EXPECT_EQ(clav.keyColor(60), QColor(Qt::transparent));
    EXPECT_EQ(clav.keyColor(30).alpha(), 255);
    EXPECT_NE(clav.keyColor(30), clav.keyColor(31)) << "black and white keys get different greys";

    renderOf(clav);
    EXPECT_EQ(repaints, 1);
    clav.setPaintCallback(nullptr, nullptr);
    renderOf(clav);
    EXPECT_EQ(repaints, 1);
}

// ---- Mouse and playing -----------------------------------------------------------------------------

class ClaviaturePlayTest : public ClaviatureTest
{
protected:
    ClaviaturePlayTest()
    {
        // Each signal appends a line to the log, so a test can compare the exact sequence.
        QObject::connect(&clav, &Claviature::si_keyPressed, [this](int p, int) { log << QString("press %1").arg(p); });
        QObject::connect(&clav, &Claviature::si_keyReleased,
                [this](int p, bool click) { log << QString("release %1%2").arg(p).arg(click ? " click" : ""); });
        QObject::connect(&clav, &Claviature::si_keyClicked, [this](int p, Qt::MouseButton, int) { log << QString("clicked %1").arg(p); });
        QObject::connect(&clav, &Claviature::si_keyMouse, [this](int p, int) {
            log << (p == NO_PITCH ? QString("mouse none") : QString("mouse %1").arg(p));
        });
    }

    // The centre of zone 0, the front part of the key.
    QPoint front(int pitch) const { return clav.getKeyTouchRect(pitch, 0).center().toPoint(); }
    void send(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
    {
        // A release carries no held buttons; presses and moves carry the given button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, pos, clav.mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(&clav, &e);
    }
    void moveTo(int pitch) { send(QEvent::MouseMove, front(pitch), Qt::NoButton); }
    void click(int pitch)
    {
        moveTo(pitch);
        send(QEvent::MouseButtonPress, front(pitch));
        send(QEvent::MouseButtonRelease, front(pitch));
    }
    QStringList take()
    {
        QStringList l = log;
        log.clear();
        return l;
    }

    QStringList log;
};

TEST_F(ClaviaturePlayTest, PressModeFollowsTheDraggedKey)
{
    clav.setPlayMode(Claviature::PlayPress);
    moveTo(60);
    take();
    send(QEvent::MouseButtonPress, front(60));
    EXPECT_TRUE(clav.isKeyPressed(60));
    EXPECT_EQ(clav.mousePitch(), 60);
    send(QEvent::MouseMove, front(62));
    send(QEvent::MouseButtonRelease, front(62));
    // The press emits the click first; dragging to 62 releases 60 and presses 62; the release
    // leaves the mouse pitch empty before 62 is released.
    EXPECT_EQ(take(), QStringList({"clicked 60", "mouse 60", "press 60", "mouse 62", "release 60", "press 62",
                                   "mouse none", "release 62"}));
    EXPECT_FALSE(clav.isAnyKeyPressed());
    EXPECT_EQ(clav.mousePitch(), NO_PITCH);
}

TEST_F(ClaviaturePlayTest, DelayedReleaseEndsAtTheNextPressOrWhenTheDelayIsCleared)
{
    clav.setPlayMode(Claviature::PlayPress);
    // With a 1000 ms delay the key stays down after the mouse is released, and the release is
    // pending.
    clav.setDelayTime(1000);
    click(60);
    EXPECT_TRUE(clav.isKeyPressed(60));
    EXPECT_TRUE(clav.isReleasePending());
    take();
    click(64);  // the move onto another key ends the earlier click first
    EXPECT_EQ(take().mid(0, 2), QStringList({"mouse none", "release 60"}));
    EXPECT_TRUE(clav.isKeyPressed(64));
    // A negative delay is clamped to 0, and the pending release happens at once.
    clav.setDelayTime(-3);
    EXPECT_EQ(clav.delayTime(), 0);
    EXPECT_FALSE(clav.isAnyKeyPressed());
    EXPECT_EQ(take(), QStringList({"mouse none", "release 64"}));
}

TEST_F(ClaviaturePlayTest, PedalledClicksToggleUntilThePedalIsLetGo)
{
    clav.setPlayMode(Claviature::PlayToggle);
    // Pedal key 0 asks for no modifier, so the pedal counts as held.
    clav.setPedalKey(0);  // always held
    clav.updatePedal();
    ASSERT_TRUE(clav.isPedal());
    click(60);
    click(64);
    // In toggle mode, a second click on 60 releases it, and the release is marked as a click.
    click(60);
    EXPECT_FALSE(clav.isKeyPressed(60));
    EXPECT_TRUE(clav.isKeyPressed(64));
    QStringList played;
    for (const QString& s : take())
        if (s.startsWith("press") || s.startsWith("release"))
            played << s;
    EXPECT_EQ(played, QStringList({"press 60", "press 64", "release 60 click"}));

    clav.setKeyPressed(67, true);  // callers may press keys while the pedal is held
    EXPECT_TRUE(clav.isKeyPressed(67));
    QSignalSpy pedal(&clav, &Claviature::si_pedalToggled);
    // All four modifiers are not held, so the pedal lifts and every pressed key is released,
    // including 67.
    clav.setPedalKey(Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    clav.updatePedal();
    EXPECT_EQ(pedal.count(), 1);
    EXPECT_FALSE(clav.isAnyKeyPressed());
    EXPECT_EQ(take(), QStringList({"release 64", "release 67"}));
}

TEST_F(ClaviaturePlayTest, WithoutPlayModeClicksPressNothing)
{
    click(60);
    // With no play mode only mouse and click signals come; setKeyPressed is ignored while pressKey
    // still works.
    EXPECT_EQ(take(), QStringList({"mouse 60", "clicked 60", "mouse 60", "mouse none"}));
    EXPECT_FALSE(clav.isAnyKeyPressed());
    clav.setKeyPressed(62, true);
    EXPECT_FALSE(clav.isKeyPressed(62));
    clav.pressKey(62, true);
    EXPECT_TRUE(clav.isKeyPressed(62));
}

TEST_F(ClaviaturePlayTest, StatusBarNamesTheHoveredKeyUntilThePointerLeaves)
{
    QStatusBar bar;
    clav.setStatusBar(&bar);
    moveTo(61);
    EXPECT_EQ(bar.currentMessage(),
              QString("Taste: %1   MIDI-Nr: 61").arg(MrvHelper::NoteLib::midiNoteName(61, MrvHelper::NoteLib::midiEnharmonicBoth)));
    QSignalSpy hover(&clav, &Claviature::si_keyHover);
    QEvent leave(QEvent::Leave);
    // Leaving the widget clears the message and emits one hover with NO_PITCH.
    QApplication::sendEvent(&clav, &leave);
    EXPECT_TRUE(bar.currentMessage().isEmpty());
    ASSERT_EQ(hover.count(), 1);
    EXPECT_EQ(hover[0][0].toInt(), NO_PITCH);

    clav.setPlayMode(Claviature::PlayToggle);
    // In toggle mode the pedal-hint status mode shows the pedal text instead of the key name.
    clav.setStatusMode(Claviature::StatusPedalHint);
    moveTo(60);
    EXPECT_TRUE(bar.currentMessage().startsWith("Haltepedal: "));
}

} // namespace
