/*
 * Tests the tone pane and the panes and controls around it: tone boxes and the carpet, the rhythm
 * scale, the pitch scale, the pitch-range grips, the tempo scale, the show-tones pop-up, the blobs
 * and the score-difference hint. TonePaneTest works on the hand-made document of ToneDocTest, and
 * TonePaneRenderTest works on the shown synthetic recording. The helpers turn a tone's rhythm span
 * and pitch into pane pixels through the view's own conversions. They send mouse events that also
 * move the real cursor, and compare grabbed images taken with a feature off and on, using
 * per-channel blending with a small tolerance.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/synthDocTest.h"
#include "tests/gui/toneDocTest.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ObjRhythmTScale.h"
#include "gui/recogView/ObjToneBlobs.h"
#include "gui/recogView/ObjTonePitches.h"
#include "gui/recogView/ObjTones.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/ShowTonesMenu.h"
#include "gui/recogView/SpecWidget.h"
#include "gui/recogView/TonePitchWidget.h"
#include "gui/recogView/ToneScaleWidget.h"
#include "gui/recogView/ToneWidget.h"
#include "gui/recogView/ui_ShowTonesMenu.h"
#include "gui/workSurface/HintScoreDiffWidget.h"

#include "kernel/recogDoc/RecogOpTonesDrag.h"
#include "mrvHelper/Claviature.h"
#include "wave/CWaveSpectrum.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QMouseEvent>

#include <cmath>

namespace {

QColor pixel(const QImage& image, QPoint p) { return image.pixelColor(p); }

// The colour `over` painted with opacity a over `under`.
QColor blend(const QColor& over, const QColor& under, double a)
{
    // Each channel is mixed linearly and alpha is ignored. For example, red (1, 0, 0) at a 0.5
    // opacity over white (1, 1, 1) gives (1, 0.5, 0.5).
    return QColor::fromRgbF(a * over.redF() + (1 - a) * under.redF(), a * over.greenF() + (1 - a) * under.greenF(),
                            a * over.blueF() + (1 - a) * under.blueF());
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    // The tolerance absorbs the rounding of blended colours to 8-bit channels; alpha is not
    // compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The real cursor is moved to the event's point first, so code that reads QCursor::pos sees
    // the same place as the event.
    QCursor::setPos(w->mapToGlobal(pos));
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

// A left-button drag from `from` by `by`, hovering first so that the pane's drawables elect.
void drag(QWidget* w, QPoint from, QPoint by)
{
    // The button stays held after the final move, so a test can inspect or cancel the running drag
    // before calling release.
    sendMouse(w, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
}

void release(QWidget* w, QPoint at) { sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

// The middle of a tone's row at the middle of its rhythm time span, in tone-pane pixels.
QPoint toneCentre(const RecogView& view, const ToneTableTone& tone, double at = 0.5)
{
    const BeatTable& beats = view.doc()->beatTable;
    // r is a rhythm position between the tone's start and end. For the fixture's tone at 1/2 to
    // 3/4 with at 0.5, r is 0.625, which the beat table turns into 1.25 s when a whole note takes
    // 2 s. The result is truncated to an int pixel.
    const double r = tone.rhythmStart.getD() + at * (tone.rhythmEnd - tone.rhythmStart).getD();
    return QPoint(int(view.timeToPix(beats.rhythmT2Time(r), true)), int(view.pitchToPix(tone.pitch)));
}

class TonePaneTest : public ToneDocTest
{
protected:
    ToneWidget* pane() const { return view->toneWidget(); }
    // The pitch-range pane is found as a child of the view, not through an accessor.
    TonePitchWidget* pitchPane() const { return view->findChild<TonePitchWidget*>(); }
    QImage grabPane() const { return pane()->grab().toImage(); }
    void setShowTones(bool on)
    {
        RecogViewSettings s = view->viewSettings();
        s.showTones = on;
        view->setViewSettings(s);
    }
};

// The synthetic recording with its recognised tones, shown.
class TonePaneRenderTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        SynthDocTest::SetUp();
        view->resize(1200, 900);
        view->show();
        // The wait lets the shown view lay out its tone pane before any pixels are read.
        QTRY_VERIFY(view->toneWidget()->width() > 600);
    }
    // Each grab first switches the tones on or off, so two grabs differ only in the tone boxes.
    QImage grabPane(bool tonesShown)
    {
        RecogViewSettings s = view->viewSettings();
        s.showTones = tonesShown;
        view->setViewSettings(s);
        return view->toneWidget()->grab().toImage();
    }
};

} // namespace

// ---- Tone pane and tone boxes ------------------------------------------------------------------

TEST_F(TonePaneRenderTest, TonesAreBoxesAtTheirRowsAndTimesInTheirVoicesColour)
{
    const QImage without = grabPane(false);
    const QImage with = grabPane(true);
    // The tone intensity serves as the opacity of a box over the pixel beneath it.
    const double opacity = view->intensity(RecogView::IntensTones);
    const QRect content = view->toneWidget()->contentRect();
    int checked = 0;
    for (int v = 0; v < doc->voiceTable.voiceCount; ++v) {
        for (const ToneTableTone& tone : doc->toneTable.tones[v]) {
            // Each tone gets three probes: one at 80% of its span, one 3 pixels before its start
            // and one a row above. A tone is skipped when any probe falls outside the content
            // rect, and at least three tones must remain.
            const QPoint inside = toneCentre(*view, tone, 0.8);
            const QPoint before = toneCentre(*view, tone, 0) - QPoint(3, 0);
            const QPoint above = inside - QPoint(0, int(view->toneH()));
            if (!content.contains(inside) || !content.contains(before) || !content.contains(above))
                continue;
            SCOPED_TRACE(testing::Message() << "voice " << v << " pitch " << tone.pitch);
            // The expected colour is the voice's colour laid over whatever the tone-less grab
            // shows at that place.
            const QColor expected = blend(doc->voiceTable.voiceColors[v], pixel(without, inside), opacity);
            EXPECT_PRED3(near, pixel(with, inside), expected, 3);
            EXPECT_EQ(pixel(with, before), pixel(without, before));
            EXPECT_EQ(pixel(with, above), pixel(without, above));
            ++checked;
        }
    }
    EXPECT_GE(checked, 3);
}

TEST_F(TonePaneRenderTest, TheCarpetShadesTheSoundingRowsAndFollowsItsIntensity)
{
    // Each grab hides the tones, so only the carpet or the stripes under it differ between the
    // images.
    const auto grabWith = [this](bool backgr, double intensity) {
        RecogViewSettings s = view->viewSettings();
        s.showTones = false;
        s.showBackgr = backgr;
        view->setViewSettings(s);
        view->setIntensity(RecogView::IntensBackgr, intensity, false);
        return view->toneWidget()->grab().toImage();
    };
    const double normal = view->intensity(RecogView::IntensBackgr);
    const QImage stripes = grabWith(false, normal);
    const QImage carpet = grabWith(true, normal);
    // The background intensity is set to 1/20 and 20 times its normal value, to see the carpet
    // follow it.
    const QImage faint = grabWith(true, normal / 20);
    const QImage strong = grabWith(true, normal * 20);

    const QRect content = view->toneWidget()->contentRect();
    int checked = 0;
    for (const ToneTableTone& tone : doc->toneTable.tones[0]) {
        const QPoint inside = toneCentre(*view, tone, 0.3);
        if (!content.contains(inside))
            continue;
        SCOPED_TRACE(testing::Message() << "pitch " << tone.pitch);
        // At 30% of a voice-0 tone the recording sounds, so the carpet darkens the stripes there.
        EXPECT_LT(pixel(carpet, inside).lightness(), pixel(stripes, inside).lightness());
        // A fainter carpet lets more of the stripes through.
        EXPECT_GT(pixel(faint, inside).lightness(), pixel(carpet, inside).lightness());
        ++checked;
    }
    EXPECT_GE(checked, 2);

    // The recording is silent for its first 0.2 s: there the stripes show through on every row.
    const int silentX = int(view->timeToPix(0.1, true));
    ASSERT_TRUE(content.contains(QPoint(silentX, content.center().y())));
    // Every 7th row is sampled down the whole pane; even the strong carpet leaves the stripes
    // unchanged where nothing sounds.
    for (int y = content.top(); y <= content.bottom(); y += 7)
        EXPECT_EQ(pixel(strong, QPoint(silentX, y)), pixel(stripes, QPoint(silentX, y))) << "y " << y;
}

TEST_F(TonePaneTest, CoincidingTonesShareTheRowInSlices)
{
    // Voice 1 sounds the first tone's pitch while it sounds: the row splits in two.
    setTones({{0, 60, 100, 150, rational(1, 2), rational(3, 4)}, {1, 60, 120, 200, rational(1, 2), rational(1, 1)}});
    // The document's change signal makes the pane pick up the replaced tables.
    emit doc->si_changed(0x10 | 0x20);
    const QRect upper = pane()->objTones()->rectForTone(0, 0, true, false);
    const QRect lower = pane()->objTones()->rectForTone(1, 0, true, false);
    // Higher pitches lie higher up, so pitch 60's row runs from the pixel of 60.5 at the top to
    // that of 59.5 at the bottom. The lower slice starts half a row down, rounded: a row from 100
    // to 111 splits at 100 + qRound(5.5) = 106.
    const int top = int(std::floor(view->pitchToPix(60.5)));
    const int bottom = int(std::floor(view->pitchToPix(59.5)));
    EXPECT_EQ(upper.top(), top);
    EXPECT_EQ(lower.top(), top + qRound((bottom - top) / 2.0));
    EXPECT_EQ(lower.top() + lower.height(), bottom);

    setShowTones(false);
    const QImage without = grabPane();
    setShowTones(true);
    const QImage with = grabPane();
    // Three quarters into voice 0's box, both tones sound.
    const int x = upper.left() + upper.width() * 3 / 4;
    const QPoint inUpper(x, upper.top() + upper.height() / 2);
    const QPoint inLower(x, lower.top() + lower.height() / 2);
    const QVector<QColor>& colours = doc->voiceTable.voiceColors;
    // Each slice shows its own voice's colour at half opacity over the tone-less grab.
    EXPECT_PRED3(near, pixel(with, inUpper), blend(colours[0], pixel(without, inUpper), 0.5), 3);
    EXPECT_PRED3(near, pixel(with, inLower), blend(colours[1], pixel(without, inLower), 0.5), 3);
}

TEST_F(TonePaneTest, BoxesFollowTheQuantisedPlaybackFlag)
{
    ObjTones* tones = pane()->objTones();
    const auto x = [this](double seconds) { return qRound(view->timeToPix(seconds, true)); };
    setQuantised(false);
    // Unquantised, voice 1's box spans its frames 100 to 200. The width is taken as the difference
    // of the two rounded edges, so it rounds the same way as the box.
    EXPECT_EQ(tones->rectForTone(1, 0, false, false).left(), x(doc->sampleIndToTime(100)));
    EXPECT_EQ(tones->rectForTone(1, 0, false, false).width(), x(doc->sampleIndToTime(200)) - x(doc->sampleIndToTime(100)));
    // Zoomed out far, a short tone is still one pixel wide.
    view->setZoom(RecogView::ZoomTime, 0.001);
    EXPECT_EQ(tones->rectForTone(0, 0, false, false).width(), 1);
}

TEST_F(TonePaneTest, WithoutToneEditingAPressOnABoxChangesNothing)
{
    const QPoint at = toneCentre(*view, tone(0, 0));
    const double cursor = doc->playCursor;
    // Tone editing stays off in this test, yet hovering still lights the tone and shows its rhythm
    // bars.
    sendMouse(pane(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(pane()->objManager()->hoverObj(), pane()->objTones());
    EXPECT_TRUE(view->rhythmTScaleState().on) << "a hovered tone shows its bars";
    EXPECT_EQ(view->lightingTones(), QVector<RecogSelTone>({RecogSelTone(0, 0)}));
    sendMouse(pane(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    release(pane(), at);
    EXPECT_TRUE(view->selection().isNone());
    EXPECT_EQ(doc->playCursor, cursor);
    EXPECT_EQ(ObjManager::trackingManag(), nullptr);

    // On free space the press moves the play cursor.
    const QPoint free(at.x() + 200, at.y() - 100);
    sendMouse(pane(), QEvent::MouseMove, free, Qt::NoButton, Qt::NoButton);
    sendMouse(pane(), QEvent::MouseButtonPress, free, Qt::LeftButton, Qt::LeftButton);
    release(pane(), free);
    EXPECT_NEAR(doc->playCursor, view->pixToTime(free.x(), true), 0.02);
}

TEST_F(TonePaneTest, TheIntensityDragStartsOnlyOnFreeSpace)
{
    const QPoint onTone = toneCentre(*view, tone(0, 0));
    const QPoint free(onTone.x() + 200, onTone.y() - 100);
    for (const QPoint& at : {onTone, free}) {
        sendMouse(pane(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        sendMouse(pane(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        // The right press starts the intensity drag on the pane's manager only on free space; on a
        // box nothing tracks.
        EXPECT_EQ(ObjManager::trackingManag(), at == free ? pane()->objManager() : nullptr);
        sendMouse(pane(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
}

TEST_F(TonePaneTest, DraggingAToneChangesItsPitchAsOneStepAndEscapeRestoresIt)
{
    allowToneEditing();
    const QPoint at = toneCentre(*view, tone(0, 0));
    // y grows downward, so a negative offset of two rounded row heights moves the tone up two
    // pitches, from 60 to 62.
    const QPoint up2(0, -int(std::lround(2 * view->toneH())));
    drag(pane(), at, up2);
    EXPECT_EQ(tone(0, 0).pitch, 62);
    EXPECT_EQ(view->selection().tones, QVector<RecogSelTone>({RecogSelTone(0, 0)}));
    release(pane(), at + up2);
    EXPECT_EQ(steps(), QStringList({"Töne verschieben"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const QPoint at2 = toneCentre(*view, tone(0, 0));
    drag(pane(), at2, -up2);
    EXPECT_EQ(tone(0, 0).pitch, 60);
    // Escape in the main window cancels the running drag.
    ObjManager::trackingManag()->cancelTracking();
    EXPECT_EQ(tone(0, 0).pitch, 62);
    EXPECT_EQ(steps(), QStringList({"Töne verschieben"}));
    EXPECT_EQ(ObjManager::trackingManag(), nullptr);
    // Undo takes back the first, completed drag.
    undo();
    EXPECT_EQ(tone(0, 0).pitch, 60);
}

TEST_F(TonePaneTest, AViewClosedDuringADragLeavesNothingBehind)
{
    allowToneEditing();
    drag(pane(), toneCentre(*view, tone(0, 0)), QPoint(0, -int(std::lround(3 * view->toneH()))));
    ASSERT_EQ(tone(0, 0).pitch, 63);
    // The view is destroyed in the middle of a drag that has moved the tone up three rows to 63.
    view.reset();
    EXPECT_EQ(ObjManager::trackingManag(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The tones and the history agree, and the editor takes the next edit.
    EXPECT_EQ(tone(0, 0).pitch, steps().isEmpty() ? 60 : 63);
    RecogSel sel;
    // A fresh op on the editor must become the newest step, which shows the editor is no longer
    // held by the aborted drag.
    doc->editor->execOp(new RecogOpTonesDrag(doc.get(), sel), "next", sel);
    EXPECT_EQ(steps().last(), "next");
}

TEST_F(TonePaneTest, RhythmScaleBandsFollowTheState)
{
    const QRect content = pane()->contentRect();
    // x turns a rhythm position into a pane pixel through the beat table and the time axis.
    const auto x = [this](rational r) { return qRound(view->timeToPix(doc->beatTable.rhythmT2Time(r.getD()), true)); };
    // A beat tick of the straight grid at the bottom, an eighth-triplet tick at the top.
    const QPoint beatTick(x(rational(1, 4)), content.bottom() - 2);
    const QPoint tripletTick(x(rational(1, 12)), content.top() + 2);
    const QImage off = grabPane();

    RhythmTScaleState state;
    state.on = true;
    state.barFrom = rational(0, 1);
    state.barTo = rational(1, 1);
    // A fine place at 1/2 alone gives the straight grid in the bottom band. Adding 1/12 turns on
    // the triplet band at the top.
    state.finePlaces = {rational(1, 2)};
    view->setRhythmTScaleState(state);
    QImage on = grabPane();
    EXPECT_EQ(pixel(on, beatTick), COL_RHYTHMSCALE_LINE);
    EXPECT_EQ(pixel(on, tripletTick), pixel(off, tripletTick)) << "no triplets, no top band";

    state.finePlaces.append(rational(1, 12));
    view->setRhythmTScaleState(state);
    on = grabPane();
    EXPECT_EQ(pixel(on, tripletTick), COL_RHYTHMSCALE_LINE);
}

TEST_F(TonePaneTest, WithTheToneCursorShownTheScaleFollowsTheMouse)
{
    // Rhythm 2.3 at pitch 66 lies away from every tone.
    const QPoint free(qRound(view->timeToPix(doc->beatTable.rhythmT2Time(2.3), true)), qRound(view->pitchToPix(66)));
    sendMouse(pane(), QEvent::MouseMove, free, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(view->rhythmTScaleState().on) << "no tone cursor in this edition";

    allowToneEditing();
    // The move goes one pixel further, to a new position, now that tone editing is on.
    sendMouse(pane(), QEvent::MouseMove, free + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(pane()->objManager()->hoverObj(), pane()->objRhythmTScale());
    const RhythmTScaleState state = view->rhythmTScaleState();
    EXPECT_TRUE(state.on);
    // Rhythm 2.3 falls in the bar from 2 to 3, and the pitch under the mouse is reported as 66.
    EXPECT_EQ(state.barFrom, rational(2, 1));
    EXPECT_EQ(state.barTo, rational(3, 1));
    EXPECT_EQ(state.pitchFrom, 66);
    EXPECT_TRUE(state.markedBorders.isEmpty());
}

// ---- Pitch scale -------------------------------------------------------------------------------

TEST_F(TonePaneTest, PitchScaleLabelsTheCRowsAndLinesThemUpWithThePane)
{
    ToneScaleWidget* scale = view->findChild<ToneScaleWidget*>();
    MrvHelper::Claviature* clav = scale->claviature();
    EXPECT_EQ(clav->minPitch(), doc->minPitch);
    EXPECT_EQ(clav->maxPitch(), doc->maxPitch);
    const QImage image = scale->grab().toImage();
    int seen = 0;
    // Every C from 24 to 108 is checked. y0 is the lower edge of the C row, since c - 0.5 lies
    // lower. Rows within 2 pixels of the scale's edges are skipped, and at least three must
    // remain.
    for (int c = 24; c <= 108; c += 12) {
        const int y0 = int(std::floor(view->pitchToPix(c - 0.5)));
        const double rowMiddle = view->pitchToPix(c);
        if (y0 < 2 || y0 >= scale->height() - 2)
            continue;
        SCOPED_TRACE(c);
        // The label of the C key sits in the C row of the tone pane.
        const QRectF label = clav->getCMarkerRect(c).translated(clav->pos());
        EXPECT_LE(label.top(), rowMiddle + 1);
        EXPECT_GE(label.bottom(), rowMiddle - 1);
        EXPECT_TRUE(clav->toneName(c).contains('c', Qt::CaseInsensitive)) << clav->toneName(c);
        // The octave line lies at the lower edge of the row, as in the tone pane.
        EXPECT_EQ(pixel(image, QPoint(scale->width() / 2, y0)), COL_CLAV_LINE);
        ++seen;
    }
    EXPECT_GE(seen, 3);
}

// ---- Pitch-range pane --------------------------------------------------------------------------

TEST_F(TonePaneTest, PitchRangeGripsChangeTheRangeAsOneStep)
{
    TonePitchWidget* w = pitchPane();
    ObjTonePitches* obj = w->objTonePitches();
    const auto grip = [&](int voice, int part) {
        // A grip sits on its voice's line at the height the drawable reports for the given part.
        return QPoint(qRound(obj->lineX(voice)), qRound(obj->gripY(voice, part)));
    };
    // row is one pitch row in whole pixels, the step a grip drag needs for one pitch.
    const int row = int(std::lround(view->toneH()));
    const auto range = [this](int voice) { return doc->voiceTable.values()[voice].recog; };

    // Three rows up moves voice 0's top from 70 to 73.
    drag(w, grip(0, ObjTonePitches::GripUpper), QPoint(0, -3 * row));
    EXPECT_EQ(range(0).maxPitch, 73);
    release(w, grip(0, ObjTonePitches::GripUpper));
    EXPECT_EQ(steps(), QStringList({"Tonhöhenbereich"}));

    // The lower grip stops at the maximum: a range of one pitch.
    drag(w, grip(0, ObjTonePitches::GripLower), QPoint(0, -100 * row));
    EXPECT_EQ(range(0).minPitch, 73);
    release(w, grip(0, ObjTonePitches::GripLower));
    EXPECT_EQ(steps().size(), 2);
    // Two undos restore 55 to 70, and steps() counts only steps up to the undo index, so it is
    // empty again.
    undo();
    undo();
    EXPECT_EQ(range(0).minPitch, 55);
    EXPECT_EQ(range(0).maxPitch, 70);

    // Less than a row, a press on the bar or a right press: no step.
    drag(w, grip(1, ObjTonePitches::GripLower), QPoint(0, row / 3));
    release(w, grip(1, ObjTonePitches::GripLower));
    // The bar's middle lies half-way between the grips of parts 1 and -1; a drag there records no
    // step either.
    const QPoint bar(qRound(obj->lineX(1)), qRound((obj->gripY(1, 1) + obj->gripY(1, -1)) / 2));
    drag(w, bar, QPoint(0, 5 * row));
    release(w, bar);
    sendMouse(w, QEvent::MouseMove, grip(1, ObjTonePitches::GripUpper), Qt::NoButton, Qt::NoButton);
    sendMouse(w, QEvent::MouseButtonPress, grip(1, ObjTonePitches::GripUpper), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(ObjManager::trackingManag(), nullptr);
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(range(1).minPitch, 30);
}

TEST_F(TonePaneTest, PitchRangeTextsNameTheVoiceEscapedAndBothSpellings)
{
    ObjTonePitches* obj = pitchPane()->objTonePitches();
    QString xml = doc->voiceTable.xml();
    // The XML carries the escaped form, so the voice is named A<B.
    xml.replace("Stimme 1", "A&lt;B");
    ASSERT_TRUE(doc->voiceTable.setXml(xml));
    // The fixture's test comment marks 61 as a black key, so the range texts show both of its
    // spellings.
    doc->voiceTable.values()[0].recog.minPitch = 61;
    const ObjHoverData bar(2, QVariantList{0, 0});
    const QString tip = obj->queryToolTip(bar);
    // The rich-text tooltip keeps the name escaped, while the plain status tip below shows A<B.
    EXPECT_TRUE(tip.startsWith("<p style='white-space:pre'>Tonhöhenbereich 'A&lt;B':<br>")) << tip;
    EXPECT_TRUE(tip.contains("/")) << "a black key shows both spellings";
    EXPECT_TRUE(tip.endsWith("</p><p>Verändern durch Ziehen der Anfasser am oberen/unteren Ende.</p>")) << tip;
    EXPECT_TRUE(obj->queryStatusTip(bar).startsWith("Tonhöhenbereich 'A<B': "));
    EXPECT_TRUE(obj->queryStatusTip(bar).contains("/"));
}

// ---- Show-tones pop-up and blobs ----------------------------------------------------------------

TEST_F(TonePaneTest, ShowTonesMenuFollowsAndEditsTheView)
{
    ShowTonesMenu menu;
    // In display modes 0, 1, 4 and 5 the menu is disabled.
    for (int mode : {0, 1, 4, 5}) {
        view->setDisplayMode(RecogView::DisplayMode(mode));
        menu.adaptToView(view.get());
        EXPECT_FALSE(menu.isEnabled()) << mode;
    }
    view->setDisplayMode(RecogView::DisplayRecog);
    menu.adaptToView(view.get());
    ASSERT_TRUE(menu.isEnabled());
    EXPECT_EQ(menu.form()->slIntens->value(), 100);
    EXPECT_TRUE(menu.form()->grpMain->isChecked());

    menu.form()->grpMain->setChecked(false);
    EXPECT_FALSE(view->viewSettings().showTones);
    menu.form()->chkBlobs->setChecked(false);
    EXPECT_FALSE(view->viewSettings().showBlobs);
    // A slider value of 200 gives a tone intensity of 1.0.
    menu.form()->slIntens->setValue(200);
    EXPECT_DOUBLE_EQ(view->intensity(RecogView::IntensTones), 1.0);
}

TEST_F(TonePaneTest, BlobsComeAndGoWithTheirNotes)
{
    ObjToneBlobs* blobs = pane()->objBlobs();
    const double h = view->toneH();
    // At time 0 with velocity 127 and a last argument of 1 the radius is 3 rows. At time 1 it has
    // decayed to 0.5 rows plus 2.5 rows times e^-3. With velocity 0 and a last argument of 2 it is
    // a quarter row.
    EXPECT_DOUBLE_EQ(blobs->blobRadiusForTimeAndVel(0, 127, 1), 3 * h);
    EXPECT_NEAR(blobs->blobRadiusForTimeAndVel(1, 127, 1), 0.5 * h + 2.5 * h * std::exp(-3.0), 1e-9);
    EXPECT_DOUBLE_EQ(blobs->blobRadiusForTimeAndVel(0, 0, 2), h / 4);

    blobs->on_noteOn(0, 60, 100, 1.0, 0);
    blobs->on_noteOn(0, 60, 90, 1.5, 1);
    // A note-off with first argument 1 leaves both blobs. A note-off with first argument 0 removes
    // one, leaving the blob of velocity 90.
    blobs->on_noteOff(1, 60);
    EXPECT_EQ(blobs->blobs().size(), 2);
    blobs->on_noteOff(0, 60);
    ASSERT_EQ(blobs->blobs().size(), 1);
    EXPECT_EQ(blobs->blobs().first().velocity, 90);

    // On a row shared by two tones the blob sits in its tone's half.
    setTones({{0, 60, 100, 150, rational(1, 2), rational(3, 4)}, {1, 60, 120, 200, rational(1, 2), rational(1, 1)}});
    emit doc->si_changed(0x10 | 0x20);
    blobs->on_noteOn(1, 60, 100, 1.0, 0);
    int slices = 0;
    const QPointF c = blobs->blobCenter(blobs->blobs().size() - 1, &slices);
    EXPECT_EQ(slices, 2);
    // Voice 1 holds the lower slice, so its blob sits a quarter row below the middle of pitch 60's
    // row.
    EXPECT_NEAR(c.y(), view->pitchToPix(60) + h / 4, 1e-9);
}

TEST_F(TonePaneTest, ANewViewOpensWhereTheTonesAre)
{
    // Pitches 48 to 64, low in the document's range: a view that opened at the top of the axes
    // would show neither them nor their fundamentals.
    RecogView fresh(doc.get());
    fresh.setViewSettings(view->viewSettings()); // no carpet: the document has no recording
    fresh.resize(1100, 700);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    const int h = fresh.toneWidget()->height();
    // Both the highest tone's top edge and the lowest tone's bottom edge must lie inside the fresh
    // pane, with their middle within 2 pixels of the pane's centre.
    const double top = fresh.pitchToPix(64 + 0.5);
    const double bottom = fresh.pitchToPix(48 - 0.5);
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, h);
    EXPECT_NEAR((top + bottom) / 2, h / 2.0, 2) << "centred on the tones";

    fresh.setDisplayMode(RecogView::DisplayAudioEditSpec);
    ASSERT_TRUE(QTest::qWaitFor([&fresh] { return fresh.specWidget()->isVisible(); }));
    const int specH = fresh.specWidget()->height();
    for (int pitch : {48, 64}) {
        // In the spectrum display the fundamentals of pitches 48 and 64 must also lie inside the
        // spec widget.
        const double y = fresh.frqToPix(pitchToFrq(doc->stdPitchFrq, pitch));
        EXPECT_GT(y, 0) << pitch;
        EXPECT_LT(y, specH) << pitch;
    }

    // A full view state from the project keeps its own positions (the fixture's view shows
    // pitch 72 at the top).
    RecogViewGuiData::registerType();
    RecogViewGuiData stored = view->queryGuiData().value<RecogViewGuiData>();
    // With fullVariant set, the restored view takes its stored positions and shows pitch 72.5 at
    // the same height as the fixture's view.
    stored.fullVariant = true;
    RecogView restored(doc.get());
    restored.applyGuiData(QVariant::fromValue(stored));
    restored.resize(1100, 700);
    restored.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&restored));
    QTest::qWait(100);
    EXPECT_NEAR(restored.pitchToPix(72 + 0.5), view->pitchToPix(72 + 0.5), 1);
}

TEST_F(TonePaneTest, TempoScaleLabelsFollowTheTempoCurve)
{
    // A beat every 50 frames (0.5 s): 120 beats per minute all through.
    BeatTable& beats = doc->beatTable;
    beats.beatLines.clear();
    // 20 beat lines, one every 50 frames (0.5 s), numbered as bar i/4 and beat i%4; calcBeats2
    // then recomputes the beats from them.
    for (int i = 0; 50 * i < 1000; ++i)
        beats.beatLines.append(BeatLine(50 * i, i / 4, i % 4));
    beats.calcBeats2();
    view->setDisplayMode(RecogView::DisplayBarLines);
    RecogViewSettings settings = view->viewSettings();
    settings.showTempoCurve = true;
    view->setViewSettings(settings);
    QWidget* scale = view->scaleStackPage();
    ASSERT_EQ(scale->objectName(), "TempoScaleWidget");
    // The scale must be visible and the view's updates enabled before anything is rendered.
    ASSERT_TRUE(QTest::qWaitFor([this, scale] { return scale->isVisible() && view->updatesEnabled(); }));

    // The curve crosses the tone pane between two beats at the height of 120 bpm.
    QImage pane(view->toneWidget()->size(), QImage::Format_ARGB32_Premultiplied);
    pane.fill(Qt::white);
    view->toneWidget()->render(&pane);
    // 1.25 s lies between the beats at 1.0 s and 1.5 s.
    const int x = qRound(view->timeToPix(1.25, true));
    double rows = 0;
    int count = 0;
    for (int y = 0; y < pane.height(); ++y) {
        const QColor c = pane.pixelColor(x, y);
        // Curve pixels are recognised as clearly bluer than red. Their mean row plus half a pixel,
        // the middle of a pixel, must match the height of 120 bpm.
        if (c.blue() > c.red() + 80) {
            rows += y;
            ++count;
        }
    }
    ASSERT_GT(count, 0) << "the curve is drawn";
    EXPECT_NEAR(rows / count + 0.5, view->tempoToPix(120), 1.5);

    // The scale's labels stand at the heights of their tempi: ink left of the ticks of 100 and
    // 150 bpm, none half-way between them.
    QImage image(scale->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    scale->render(&image);
    // The ink counts dark pixels in the seven rows around a tempo's height, leaving out the
    // rightmost 12 columns where the ticks are. 125, half-way between 100 and 150, must show none.
    auto labelInk = [this, &image](double bpm) {
        const int y = qRound(view->tempoToPix(bpm));
        int ink = 0;
        for (int row = y - 3; row <= y + 3; ++row)
            for (int col = 0; col < image.width() - 12; ++col)
                ink += qGray(image.pixel(col, row)) < 128 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(labelInk(100), 5);
    EXPECT_GT(labelInk(150), 5);
    EXPECT_EQ(labelInk(125), 0);
    for (double bpm : {100.0, 150.0}) {
        const int y = qRound(view->tempoToPix(bpm));
        int darkest = 255;
        for (int row = y - 1; row <= y + 1; ++row)
            darkest = std::min(darkest, qGray(image.pixel(image.width() - 4, row)));
        EXPECT_LT(darkest, 160) << "the main tick of " << bpm;
    }
}

TEST_F(TonePaneTest, ScoreDifferenceHintLightsAndAlignsTheDifferingTones)
{
    // Voice 0's first tone starts a little after the notation's place for it.
    setTones({{0, 60, 100, 150, rational(1, 2) + rational(1, 96), rational(3, 4)},
              {0, 64, 200, 250, rational(1, 1), rational(5, 4)},
              {1, 48, 100, 200, rational(1, 2), rational(1, 1)}});
    // The start shifted by 1/96 differs from the notation, so voice 0's first tone is the only one
    // that differs.
    ASSERT_TRUE(doc->toneTable.isScoreDiff());
    const QVector<RecogSelTone> differing = doc->toneTable.scoreDiffTones();
    ASSERT_EQ(differing, QVector<RecogSelTone>{RecogSelTone(0, 0)});

    HintScoreDiffWidget hint;
    hint.setView(view.get());
    QEvent enter(QEvent::Enter);
    // Entering the hint lights exactly the differing tones in the diff colour, and leaving clears
    // them.
    QCoreApplication::sendEvent(&hint, &enter);
    EXPECT_EQ(view->lightingTones(), differing);
    EXPECT_EQ(view->ligthingTonesColor(), COL_HOVER_DIFF);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&hint, &leave);
    EXPECT_TRUE(view->lightingTones().isEmpty());

    // The link aligns the boxes with the notation as one step, which undo takes back.
    emit hint.linkActivated(QStringLiteral("XXX"));
    EXPECT_FALSE(doc->toneTable.isScoreDiff());
    EXPECT_EQ(tone(0, 0).rhythmStart, tone(0, 0).scoreStart);
    EXPECT_EQ(steps(), QStringList{"Tonkästchen angleichen"});
    EXPECT_EQ(view->selection().tones, differing);
    undo();
    EXPECT_TRUE(doc->toneTable.isScoreDiff());

    // Unbound, the hint does nothing.
    hint.setView(nullptr);
    QCoreApplication::sendEvent(&hint, &enter);
    emit hint.linkActivated(QStringLiteral("XXX"));
    EXPECT_TRUE(doc->toneTable.isScoreDiff());
}
