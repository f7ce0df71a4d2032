/*
 * Draws the recognition view's central pane and routes its mouse input. The constructor builds the
 * drawable objects, registers them with the object manager, which resolves hover and tracking, and
 * connects the document's and the view's signals to slots that repaint, invalidate the cached
 * background or clear the hover. paintBackgr lays the keyboard stripes, the carpet image built
 * pixel by pixel from the recogniser's carpet cache and the onset marks into the cached
 * background, and paintForegr draws the objects over it in stacking order. Mouse events go to the
 * object manager first; only what it declines reaches the free-space handling here.
 */
#include "gui/recogView/ToneWidget.h"

#include "gui/managers/Gui.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/ObjBeatElems.h"
#include "gui/recogView/ObjIntensity.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ObjRhythmTScale.h"
#include "gui/recogView/ObjToneBlobs.h"
#include "gui/recogView/ObjTimeElems.h"
#include "gui/recogView/ObjTones.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"
#include "gui/soundBar/SoundBar.h"

#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/sound/SoundManager.h"

#include "mrvHelper/painterGuards.h"
#include "valueCodes.h"
#include "wave/NeuroRecogForsch.h"
#include "wave/RecogInstr.h"
#include "wave/ToneRecog.h"
#include "wave/pitchTools.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Null without a kernel; the constructor then leaves the sound-state signal unconnected.
SoundManager* soundManager() { return g_pKernel ? g_pKernel->soundManag() : nullptr; }

// Follows the chain Gui, main window, sound bar and gives null as soon as one link is missing.
QAction* soundBarAction(int index)
{
    MainWindow* window = g_pGui ? g_pGui->mainWindow() : nullptr;
    SoundBar* bar = window ? window->soundBar() : nullptr;
    return bar ? bar->action(index) : nullptr;
}

// The index of the last segment of the level whose start is not after the frame.
int segmentAt(const std::vector<int>& borders, int numSegments, int frame)
{
    // upper_bound finds the first border after the frame, so one step back is the segment
    // containing it. Example: borders {0, 100, 250}, 3 segments, frame 120 gives index 2 minus 1 =
    // 1; a frame before the first border gives -1.
    const auto it = std::upper_bound(borders.begin(), borders.begin() + numSegments, frame);
    return int(it - borders.begin()) - 1;
}

} // namespace

ToneWidget::ToneWidget(RecogView* view, ScrollZoomWidget* timeAxis, ScrollZoomWidget* pitchAxis)
    : ScrollZoomBackgrWidget(timeAxis, pitchAxis, nullptr)
    , m_doc(view->doc())
    , m_view(view)
    , m_settings(view->viewSettings())
    , m_soundSettings(view->soundSettings())
    , m_recogParams(view->doc()->toneTable.recogParams)
{
    setObjectName("ToneWidget");
    setMouseTracking(true);
    m_objManager = new ObjManager(this);
    m_objManager->setStautsBar(ViewServices::instance().mainStatusBar());
    m_timeElems = new ObjTimeElems(view, this);
    m_beatElems = new ObjBeatElems(view, ObjBeatElems::Lines, this);
    m_intensity = new ObjIntensity(view, this);
    m_tones = new ObjTones(view, this);
    m_blobs = new ObjToneBlobs(view, this);
    m_rhythmTScale = new ObjRhythmTScale(view, this);
    // Later objects win hover ties.
    for (ManagedObj* obj : std::initializer_list<ManagedObj*>{m_timeElems, m_beatElems, m_intensity, m_tones, m_blobs, m_rhythmTScale})
        m_objManager->addObject(obj);
    // Left-button drags scroll the pane automatically once the mouse leaves it.
    setAutoScrollButtons(Qt::LeftButton);
    setAutoScrollParams(10, 0.5);

    connect(m_doc, &AbstractDoc::si_changed, this, &ToneWidget::on_docChanged);
    connect(m_doc, &RecogDoc::si_playCursorChanged, this, &ToneWidget::on_playCursorChanged);
    connect(m_doc, &RecogDoc::si_playStartChanged, this, &ToneWidget::on_playStartChanged);
    connect(view, &RecogView::si_displayModeChanged, this, &ToneWidget::on_displayModeChanged);
    connect(view, &RecogView::si_intensityChanged, this, &ToneWidget::on_viewIntensityChanged);
    connect(view, &RecogView::si_viewSettingsChanged, this, &ToneWidget::on_viewSettingsChanged);
    connect(view, &RecogView::si_forschSettingsChanged, this, &ToneWidget::on_forschSettingsChanged);
    connect(view, &RecogView::si_lightingTimeLineChanged, this, &ToneWidget::on_lightingTimeLineChanged);
    connect(view, &RecogView::si_lightingTonesChanged, this, &ToneWidget::on_lightingTonesChanged);
    connect(view, &RecogView::si_rhythmTScaleStateChanged, this, &ToneWidget::on_rhythmTScaleStateChanged);
    connect(view, &RecogView::si_soundSettingsChanged, this, &ToneWidget::on_soundSettingsChanged);
    connect(view, &RecogView::si_selectionChanged, this, &ToneWidget::on_selectionChanged);
    connect(view, &RecogView::si_toneCursorBlinkVisibleChanged, this, &ToneWidget::on_toneCursorBlinkVisibleChanged);
    connect(view, &RecogView::si_toneCursorTrackVisibleChanged, this, &ToneWidget::on_toneCursorTrackVisibleChanged);
    if (SoundManager* sound = soundManager())
        connect(sound, &SoundManager::si_soundStateChanged, this, &ToneWidget::on_soundStateChanged);
}

// ---- Slots -----------------------------------------------------------------------------------

void ToneWidget::clearHover() { m_objManager->setHoverState(nullptr, ObjHoverData()); }

void ToneWidget::on_docChanged(int nFlags)
{
    bool sharpnessChanged = false;
    // With this flag set the parameters are re-read, and only a changed sharpness counts, since
    // the carpet colours and onset marks depend on the segment level it selects.
    if (nFlags & 0x10) {
        const NeuroRecogParams params = m_doc->toneTable.recogParams;
        sharpnessChanged = params.sharpness != m_recogParams.sharpness;
        m_recogParams = params;
    }
    // An ongoing drag keeps its hover object; otherwise the object under the mouse may no longer
    // exist after the change.
    if (!m_objManager->isTracking())
        clearHover();
    if (sharpnessChanged || (nFlags & 0x02))
        invalidateBackgr();
    update();
}

void ToneWidget::on_playCursorChanged(double dNew, double dOld)
{
    // Both positions are redrawn so the old play line is erased and the new one appears.
    m_timeElems->updatePlayLine(dOld);
    m_timeElems->updatePlayLine(dNew);
}

void ToneWidget::on_playStartChanged(double dNew, double dOld)
{
    m_timeElems->updatePlayLine(dOld);
    m_timeElems->updatePlayLine(dNew);
}

void ToneWidget::on_displayModeChanged(RecogView::DisplayMode)
{
    update();
    clearHover();
}

void ToneWidget::on_viewIntensityChanged(RecogView::IntensityKind kind, double)
{
    if (kind == RecogView::IntensBackgr)
        invalidateBackgr();
    update();
}

void ToneWidget::on_viewSettingsChanged(const RecogViewSettings& settings)
{
    // The comparison needs the old settings, so m_settings is overwritten only afterwards; only
    // these three settings reach the cached background.
    if (settings.showBackgr != m_settings.showBackgr || settings.backgrInstrColors != m_settings.backgrInstrColors ||
        settings.showOnsets != m_settings.showOnsets)
        invalidateBackgr();
    update();
    m_settings = settings;
    clearHover();
}

void ToneWidget::on_forschSettingsChanged(const RecogViewForschSettings&) { update(); }

void ToneWidget::on_lightingTimeLineChanged(double dNew, bool, double dOld)
{
    m_timeElems->updateLightingTimeLine(dOld);
    m_timeElems->updateLightingTimeLine(dNew);
}

void ToneWidget::on_lightingTonesChanged(const QVector<RecogSelTone>&, const QColor&) { update(); }

void ToneWidget::on_rhythmTScaleStateChanged(const RhythmTScaleState&) { update(); }

void ToneWidget::on_soundSettingsChanged(const SoundSettings& settings)
{
    // The tone boxes move between their frames and their rhythm times.
    if (settings.midiQuant != m_soundSettings.midiQuant) {
        update();
        clearHover();
    }
    // Stored after the comparison above, like the view settings.
    m_soundSettings = settings;
}

void ToneWidget::on_selectionChanged(const RecogSel&) { update(); }

void ToneWidget::on_toneCursorBlinkVisibleChanged() { update(); }

void ToneWidget::on_toneCursorTrackVisibleChanged() { update(); }

void ToneWidget::on_soundStateChanged()
{
    update();
    resetPlayHover();
    resetRhythmScaleHover();
}

void ToneWidget::resetPlayHover()
{
    // With the tone cursor shown the play line is no drag target.
    if (!m_objManager->isTracking() && m_view->isToneCursorVisible(false) && m_objManager->hoverObj() == m_timeElems)
        clearHover();
}

void ToneWidget::resetRhythmScaleHover()
{
    // The opposite case of resetPlayHover: the rhythm scale is a target only while the tone cursor
    // is visible, and this check does not wait for a drag to end.
    if (!m_view->isToneCursorVisible(false) && m_objManager->hoverObj() == m_rhythmTScale)
        clearHover();
}

// ---- Mouse -----------------------------------------------------------------------------------

double ToneWidget::mouseTime(const QMouseEvent* event) const
{
    // The x position is rounded to a whole pixel before conversion, so the result matches the
    // pixel grid the pane draws on.
    return m_view->pixToTime(qRound(event->localPos().x()), true);
}

int ToneWidget::soundState() const { return ViewServices::instance().currSoundState(); }

void ToneWidget::setPlayCursor(double seconds) { ViewServices::instance().setDocPlayCursor(m_doc, seconds); }

void ToneWidget::mousePressEvent(QMouseEvent* event)
{
    // The object manager gets the press first; everything below is free space only.
    if (m_objManager->mousePressEvent(event))
        return;
    if (event->button() == Qt::LeftButton) {
        // A plain left press clears the selection, a Shift press keeps it.
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            RecogSel sel = m_view->selection();
            sel.setNone();
            m_view->setSelection(sel, false, RecogView::ScrollAllButAlways);
        }
        // The play line jumps here and is dragged from the press on.
        setPlayCursor(mouseTime(event));
        // Handing the press on again with the time elements set as hovered lets the object manager
        // track the play line, so the same drag moves it.
        m_objManager->setHoverState(m_timeElems, m_timeElems->hoverDataForPlayCursor());
        m_objManager->mousePressEvent(event);
    } else if (event->button() == Qt::RightButton) {
        ManagedObj* hovered = m_objManager->hoverObj();
        // A right press on free space is passed to the intensity object only when the hover rests
        // on the time elements or the rhythm time scale and the intensity object accepts hovering.
        if ((hovered == m_timeElems || hovered == m_rhythmTScale) && m_intensity->canHover()) {
            m_objManager->setHoverState(m_intensity, m_intensity->hoverData());
            m_objManager->mousePressEvent(event);
        }
    }
}

void ToneWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A middle-button release that no object took triggers the sound bar's mouse action.
    if (!m_objManager->mouseReleaseEvent(event) && event->button() == Qt::MiddleButton)
        triggerAction(soundBarAction(SoundBar::ActMouse));
    resetPlayHover();
}

void ToneWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double click on free space is handled: it moves the play cursor there and then
    // triggers the sound bar's play action.
    if (m_objManager->mouseDoubleClickEvent(event) || event->button() != Qt::LeftButton)
        return;
    setPlayCursor(mouseTime(event));
    triggerAction(soundBarAction(SoundBar::ActPlay));
}

void ToneWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_objManager->mouseMoveEvent(event))
        return;
    // In sound state 2 the play cursor follows the mouse on free space.
    if (soundState() == 2)
        setPlayCursor(mouseTime(event));
}

void ToneWidget::leaveEvent(QEvent* event) { m_objManager->leaveEvent(event); }

// ---- Scroll and zoom -------------------------------------------------------------------------

void ToneWidget::doScrZUpdate(bool scrolled, int dx, int dy)
{
    ScrollZoomBackgrWidget::doScrZUpdate(scrolled, dx, dy);
    // Only vertical scrolling matters here; horizontal scrolling is left to the base class.
    if (!scrolled || dy == 0)
        return;
    // These elements keep fixed heights in the pane and must not move with the pixels.
    const RecogViewSettings s = m_view->viewSettings();
    const bool barMode = m_view->displayMode() == RecogView::DisplayBarLines;
    // The base class shifts existing pixels, which would move these fixed-height elements, so the
    // whole pane is repainted when any of them is shown.
    if ((s.showBeatElems && s.showBarNumbers) || (barMode && (s.showMusicAccents || s.showTempoCurve)) ||
        m_view->forschSettings().sampleMeasure || m_view->rhythmTScaleState().on)
        update();
}

bool ToneWidget::doWheelZoom(double steps)
{
    // Each wheel step scales all zooms by 1.05: two steps give 1.1025, one step back gives 1/1.05.
    // Returning true marks the wheel event as handled.
    m_view->scaleAllZooms(std::pow(1.05, steps));
    return true;
}

// ---- Background ------------------------------------------------------------------------------

void ToneWidget::paintClavBackgr(QPainter* painter, RecogView* view, const QRect& rect)
{
    const RecogDoc* doc = view->doc();
    MrvHelper::AntiAlias antiAlias(painter, true);
    painter->fillRect(rect, Qt::white);
    // Pitch p covers the band from p - 0.5 to p + 0.5 on the pitch axis; black keys get a filled
    // band.
    for (int p = doc->minPitch; p <= doc->maxPitch; ++p) {
        const double top = view->pitchToPix(p + 0.5);
        const double bottom = view->pitchToPix(p - 0.5);
        if (isToneBlackKey(p))
            painter->fillRect(QRectF(rect.left(), top, rect.width(), bottom - top), COL_TONES_CLAV_BACKGR);
        const int octaveTone = getOctaveTone(p);
        // Only octave tones 0 and 5 get a separator line, drawn in different colours.
        if (octaveTone != 0 && octaveTone != 5)
            continue;
        // Flooring and adding 0.5 centres the one-pixel line on a pixel row, so antialiasing keeps
        // it sharp; the line reaches one pixel left and two right of rect.
        const double y = std::floor(bottom) + 0.5;
        MrvHelper::Pen pen(painter, octaveTone == 0 ? COL_CLAV_LINE : COL_TONES_CLAV_BACKGR, 1);
        painter->drawLine(QPointF(rect.left() - 1, y), QPointF(rect.right() + 2, y));
    }
}

void ToneWidget::paintBackgr(QPainter* painter, const QRect& rect)
{
    const QRect content = contentRect();
    // The whole rect is first filled with the underzoom colour; the keyboard and carpet then cover
    // only the content part.
    painter->fillRect(rect, COL_UNDERZOOM_BACKR);
    int offset = 0, end = 0, length = 0;
    xScrZ()->getPixelValues(offset, end, length);
    {
        MrvHelper::Pen pen(painter, COL_UNDERZOOM_BORDER, 1);
        const double left = content.left(), top = content.top();
        const double w = content.width(), h = content.height();
        // Border lines are drawn at the content's right edge when the x axis reports a length
        // below its end, and at its top edge when the y scroll position is negative.
        if (length < end)
            painter->drawLine(QPointF(left + w + 0.5, top - 0.5), QPointF(left + w + 0.5, top + h + 0.5));
        if (scrollPosPix().y() < 0)
            painter->drawLine(QPointF(left - 0.5, top - 0.5), QPointF(left + w + 0.5, top - 0.5));
    }
    const QRect v = content & rect;
    if (v.isEmpty())
        return;
    painter->save();
    // The clip keeps the carpet and marks inside the visible content.
    painter->setClipRect(v, Qt::IntersectClip);
    paintClavBackgr(painter, m_view, v);
    if (m_view->viewSettings().showBackgr) {
        paintCarpet(painter, v);
        if (m_view->viewSettings().showOnsets)
            paintOnsetMarks(painter, v);
    }
    painter->restore();
}

void ToneWidget::paintCarpet(QPainter* painter, const QRect& v)
{
    const int F = m_doc->numSamples;
    // Each key has 10 carpet rows, so R carpet rows cover all keys and a carpet row n belongs to
    // key n / 10.
    const int R = m_doc->numKeys * 10;
    ToneRecog* recog = m_doc->toneRecog.get();
    // At least two frames and two rows are needed because every pixel interpolates between two
    // neighbours in each direction.
    if (F < 2 || R < 2 || !recog || !recog->isInit())
        return;
    int xOffset = 0, xEnd = 0, X = 0, yOffset = 0, yEnd = 0, Y = 0;
    xScrZ()->getPixelValues(xOffset, xEnd, X);
    yScrZ()->getPixelValues(yOffset, yEnd, Y);
    if (X <= 0 || Y <= 0)
        return;
    // The image is built at device resolution, d image pixels per logical pixel, and drawn at v's
    // logical size via its pixel ratio.
    const int d = std::max(1, int(devicePixelRatio()));
    // Alpha is amplitude times the background intensity scaled to 0..255.
    const double s = m_view->intensity(RecogView::IntensBackgr) * 255.5;
    const bool colours = m_view->viewSettings().backgrInstrColors;
    const double cr = COL_TONES_CARPET.redF(), cg = COL_TONES_CARPET.greenF(), cb = COL_TONES_CARPET.blueF();
    const std::vector<double>& decode = REALC8_VALUE[0];

    QImage image(v.width() * d, v.height() * d, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(d);
    const int w = image.width(), h = image.height();

    // Per image row: the carpet rows n and n - 1 and the fraction between them.
    std::vector<int> rowN(static_cast<size_t>(h));
    std::vector<double> rowF(static_cast<size_t>(h));
    for (int r = 0; r < h; ++r) {
        // Image row r maps linearly onto the carpet rows, counted from the top so the highest row
        // comes first. Example: R = 880, Y = 880, d = 1, no offset: row 0 gives q = 0 and n = 879,
        // row 879 gives q = 879 and n = 0.
        const double q = double(r + d * (yOffset + v.top())) * R / (double(d) * Y);
        const int k = int(q);
        int n = (R - 1) - k;
        double fy = q - k;
        // Row 0 has no row below to blend with, so it is replaced by row 1 weighted almost fully
        // towards row 0.
        if (n <= 0) {
            n = 1;
            fy = 0.99;
        }
        rowN[size_t(r)] = std::min(n, R - 1);
        rowF[size_t(r)] = fy;
    }

    // Colour mode: per pitch index the instrument colour of the segment the column lies in.
    const int level = m_recogParams.sharpness;
    const OnsetValues& onsets = m_doc->onsetValues;
    // Instrument colours need colour mode, a valid sharpness level and at least one segment at it;
    // in colour mode without segments every pitch colour stays black.
    const bool haveSegments = colours && level >= 0 && level < NeuroRecogParams::NumSharpnessLevels &&
                              onsets.numSegments(level) > 0;
    std::vector<std::array<double, 3>> pitchColours(size_t(m_doc->numKeys), {0.0, 0.0, 0.0});
    int segment = -1;
    bool firstColumn = true;
    // Columns advance in time: the first finds its segment by search, the later ones step on.
    const auto adaptColours = [&](int frame) {
        const std::vector<int>& borders = onsets.segmentBorder(level);
        const int count = onsets.numSegments(level);
        // Columns never go back in time, so after the first column's binary search the segment
        // only steps forward.
        int seg = firstColumn ? segmentAt(borders, count, frame) : segment;
        while (seg + 1 < count && borders[size_t(seg + 1)] <= frame)
            ++seg;
        // Colours are recomputed only when the column enters another segment.
        if (!firstColumn && seg == segment)
            return;
        firstColumn = false;
        segment = seg;
        for (int k = 0; k < m_doc->numKeys; ++k) {
            std::array<double, 3> c = {0.0, 0.0, 0.0};
            if (seg >= 0 && seg < count) {
                const ToneSegmEvent& e = onsets.segmentEvent(level, k, seg, m_doc->stdPitchFrq);
                // An offset event or an event without an instrument leaves the pitch black.
                const int instr = e.kind != ToneSegmEvent::Offset ? mostImportantInstr(e.instrSet) : -1;
                if (instr >= 0) {
                    const QColor col = RecogInstr::colorForInstr(instr);
                    c = {col.redF(), col.greenF(), col.blueF()};
                }
            }
            pitchColours[size_t(k)] = c;
        }
    };

    CEnvCacheHold<CCarpetCacheSample> taken(recog->carpetEcoCache());
    // Each column takes the two neighbouring cache samples, i and i + 1, and releases them after
    // the column.
    taken.reserve(2);
    for (int c = 0; c < w; ++c) {
        // Columns map linearly onto frames like rows onto carpet rows; t's fraction ft weights
        // sample i + 1.
        const double t = double(c + d * (xOffset + v.left())) * F / (double(d) * X);
        int i = int(t);
        double ft = t - i;
        // The last column would need a sample past the end, so it uses the last pair, weighted
        // almost fully towards the last frame.
        if (i >= F - 1) {
            i = F - 2;
            ft = 0.99;
        }
        const CCarpetCacheSample* s0 = taken.get(i);
        const CCarpetCacheSample* s1 = taken.get(i + 1);
        if (haveSegments)
            adaptColours(i);
        // A column whose cached samples hold fewer than R amplitudes stays fully transparent.
        const bool complete = int(s0->ampl.size()) >= R && int(s1->ampl.size()) >= R;
        for (int r = 0; r < h; ++r) {
            QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(r))[c];
            if (!complete) {
                pixel = 0;
                continue;
            }
            const int n = rowN[size_t(r)];
            const double fy = rowF[size_t(r)];
            const auto mix = [&](const std::vector<unsigned char>& a0, const std::vector<unsigned char>& a1) {
                // Bilinear blend: weight 1 - fy on row n and fy on row n - 1, weight 1 - ft on
                // sample i and ft on sample i + 1.
                return (1 - fy) * ((1 - ft) * decode[a0[size_t(n)]] + ft * decode[a1[size_t(n)]]) +
                       fy * ((1 - ft) * decode[a0[size_t(n - 1)]] + ft * decode[a1[size_t(n - 1)]]);
            };
            const double value = mix(s0->ampl, s1->ampl);
            // Clamped to 0..255 so the pixel stays a valid premultiplied value.
            const int a = int(std::max(0.0, std::min(255.0, value * s)));
            if (colours) {
                const std::array<double, 3>& col = pitchColours[size_t(n / 10)];
                // Premultiplied format: each colour channel is the colour times alpha, so it never
                // exceeds alpha.
                pixel = qRgba(int(col[0] * a), int(col[1] * a), int(col[2] * a), a);
            } else {
                const double onset = mix(s0->onsetAmpl, s1->onsetAmpl);
                // The tint grows with the onset amplitude's share of the amplitude, at most the
                // full carpet colour; amplitudes below the tiny threshold give ratio 0, which
                // avoids dividing by near zero.
                const double ratio = std::abs(value) < 2.220446049250313e-14 ? 0.0 : std::min(1.0, onset / value);
                pixel = qRgba(int(cr * ratio * a), int(cg * ratio * a), int(cb * ratio * a), a);
            }
        }
        taken.release();
    }
    painter->drawImage(v.topLeft(), image);
}

void ToneWidget::paintOnsetMarks(QPainter* painter, const QRect& v)
{
    const OnsetValues& onsets = m_doc->onsetValues;
    const int level = m_recogParams.sharpness;
    if (level < 0 || level >= NeuroRecogParams::NumSharpnessLevels)
        return;
    const int count = onsets.numSegments(level);
    if (count <= 0)
        return;
    const std::vector<int>& borders = onsets.segmentBorder(level);
    const double h = m_view->toneH() * 0.5;
    // The mark width is the width of 0.05 seconds at the current time zoom, at least 5 pixels but
    // at most half a tone height.
    const double w = std::min(h, std::max(5.0, m_view->zoom(RecogView::ZoomTime) * m_doc->timeToSampleInd(0.05)));
    // The frame range is widened by three mark widths on each side, so marks whose border lies
    // just outside v but whose triangle reaches into it are drawn too.
    const int f0 = m_doc->timeToSampleIndI(m_view->pixToTime(v.left() - 3 * w, true));
    const int f1 = m_doc->timeToSampleIndI(m_view->pixToTime(v.right() + 1 + 3 * w, true));
    // lower_bound gives the first border at or after f0; the last segment is the one containing
    // f1, capped at the last segment.
    const int segFirst = int(std::lower_bound(borders.begin(), borders.begin() + count, f0) - borders.begin());
    const int segLast = std::min(count - 1, segmentAt(borders, count, f1));
    // Three pitches of margin on each side, later clipped to the document's pitch range.
    const int pitchLo = qRound(m_view->pixToPitch(v.bottom() + 1)) - 3;
    const int pitchHi = qRound(m_view->pixToPitch(v.top())) + 3;

    MrvHelper::AntiAlias antiAlias(painter, true);
    MrvHelper::Pen pen(painter, Qt::NoPen);
    MrvHelper::Brush brush(painter, COL_TONES_ONSET_MARK);
    for (int j = segFirst; j <= segLast; ++j) {
        const int x = qRound(m_view->timeToPix(m_doc->sampleIndToTime(borders[size_t(j)]), true));
        for (int p = std::max(pitchLo, m_doc->minPitch); p <= std::min(pitchHi, m_doc->maxPitch); ++p) {
            // Events are indexed by pitch minus the document's lowest pitch.
            if (onsets.segmentEvent(level, p - m_doc->minPitch, j, m_doc->stdPitchFrq).kind != ToneSegmEvent::Onset)
                continue;
            const double top = m_view->pitchToPix(p + 0.5);
            const double bottom = m_view->pitchToPix(p - 0.5);
            // A triangle whose upright edge stands on the segment border and whose tip points
            // forward in time at mid-pitch.
            const QPointF points[3] = {QPointF(x, top), QPointF(x + w, (top + bottom) / 2), QPointF(x, bottom)};
            painter->drawPolygon(points, 3);
        }
    }
}

// ---- Foreground ------------------------------------------------------------------------------

void ToneWidget::paintForegr(QPainter* painter, const QRect& rect)
{
    // Nothing is drawn outside the content area.
    const QRect v = contentRect() & rect;
    if (v.isEmpty())
        return;
    painter->save();
    painter->setClipRect(v, Qt::IntersectClip);
    // The drawing order is the stacking order: later calls paint over earlier ones. The rhythm
    // time scale is drawn in two passes, one below and one above the tone-cursor line.
    paintResearch(painter, v);
    m_tones->paintCursorOct(painter, v);
    m_tones->paintSel(painter, v);
    m_beatElems->paint(painter, v);
    m_tones->paint(painter, v);
    m_blobs->paint(painter, v);
    m_timeElems->paint(painter, v);
    m_rhythmTScale->paintBackgrForegr(painter, v, false);
    m_tones->paintCursorLine(painter, v);
    m_rhythmTScale->paintBackgrForegr(painter, v, true);
    painter->restore();
}

void ToneWidget::paintResearch(QPainter* painter, const QRect&)
{
    const RecogViewForschSettings research = m_view->forschSettings();
    const NeuroRecogForsch* output = m_doc->neuroRecogForsch.get();
    const int level = m_recogParams.sharpness;
    if (!output || !m_doc->forschValid || level < 0 || level >= NeuroRecogParams::NumSharpnessLevels)
        return;
    if (research.pitchCorridors == 0 && !research.pitchPaths)
        return;
    const std::vector<int>& borders = m_doc->onsetValues.segmentBorder(level);
    const QVector<QColor>& colours = m_doc->voiceTable.voiceColors;
    // Interval i of a cluster runs from the border of its segment i to that of segment i + 1; a
    // segment index outside the border list maps to frame 0.
    const auto borderX = [&](const NeuroRecogForschCluster& cluster, int i) {
        const int segment = cluster.intervalSegments.value(i);
        const int frame = segment >= 0 && size_t(segment) < borders.size() ? borders[size_t(segment)] : 0;
        return m_view->timeToPix(m_doc->sampleIndToTime(frame), true);
    };
    MrvHelper::AntiAlias antiAlias(painter, true);

    // Corridor setting 1 shows the partition voices, 2 the note voices; other values draw no
    // corridors.
    if (research.pitchCorridors == 1 || research.pitchCorridors == 2) {
        for (const NeuroRecogForschCluster& cluster : output->clusters) {
            const QVector<QVector<int>>& voices =
                research.pitchCorridors == 2 ? cluster.noteVoices : cluster.partitionVoices;
            for (int i = 0; i < cluster.numIntervals; ++i) {
                const double x0 = borderX(cluster, i), x1 = borderX(cluster, i + 1);
                for (int p = cluster.minPitch; p <= cluster.maxPitch; ++p) {
                    // value() gives -1 for a pitch or interval outside the cluster's tables, and
                    // such cells are skipped like cells without a voice.
                    const int voice = voices.value(p - cluster.minPitch).value(i, -1);
                    if (voice < 0)
                        continue;
                    // The boxes are inset by one pixel on each side, so neighbouring cells stay
                    // apart.
                    const QRectF box(QPointF(x0 + 1, m_view->pitchToPix(p + 0.5) + 1),
                                     QPointF(x1 - 1, m_view->pitchToPix(p - 0.5) - 1));
                    QColor c = colours.value(voice);
                    c.setAlpha(75);
                    // Intervals narrower than two pixels give boxes of no size, which are skipped.
                    if (box.width() > 0 && box.height() > 0)
                        painter->fillRect(box, c);
                }
            }
        }
    }
    if (research.pitchPaths) {
        for (const NeuroRecogForschCluster& cluster : output->clusters) {
            for (int j = 0; j < cluster.voicePaths.size(); ++j) {
                const QVector<int>& path = cluster.voicePaths[j];
                if (path.isEmpty())
                    continue;
                QPainterPath line;
                // Each path entry k is a pitch held over interval k: a horizontal stroke across
                // the interval, joined by a vertical step to the next one.
                for (int k = 0; k < path.size(); ++k) {
                    const double y = m_view->pitchToPix(path[k]);
                    const QPointF a(borderX(cluster, k), y), b(borderX(cluster, k + 1), y);
                    if (k == 0)
                        line.moveTo(a);
                    else
                        line.lineTo(a);
                    line.lineTo(b);
                }
                // The path's colour comes from the voice its chain index j maps to.
                MrvHelper::Pen pen(painter, colours.value(cluster.chainVoices.value(j)), 3);
                MrvHelper::Brush brush(painter, Qt::NoBrush);
                painter->drawPath(line);
            }
        }
    }
}
