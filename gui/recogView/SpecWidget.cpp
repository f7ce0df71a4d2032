/*
 * Draws the spectrum pane of a RecogView and turns mouse input into play cursor, intensity and
 * playback actions. Painting has two layers: paintBackgr fills the cached background with a grey
 * image that spectrumImage builds pixel by pixel, and paintForegr draws the beat elements and time
 * elements over it. Each mouse event goes to the ObjManager first; this class handles only what
 * the manager does not take. Document and view signals decide whether the cached background must
 * be rebuilt or the pane only repainted, and m_settings keeps the last settings so that a change
 * can be detected.
 */
#include "gui/recogView/SpecWidget.h"

#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/paintTools.h"
#include "gui/managers/painterGuards.h"
#include "gui/recogView/ObjBeatElems.h"
#include "gui/recogView/ObjIntensity.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ObjTimeElems.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"
#include "gui/research/forschSpecChart.h"
#include "gui/soundBar/SoundBar.h"

#include "kernel/recogDoc/RecogDoc.h"

#include "valueCodes.h"
#include "wave/CWaveSpectrum.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// Indices into the sound bar's actions, used with triggerSoundBarAction.
enum SoundBarAction { SoundStartStop = 0, SoundMouseMode = 1 };

void triggerSoundBarAction(int index)
{
    // With no GUI, no main window or no sound bar, the action is skipped.
    SoundBar* bar = g_pGui && g_pGui->mainWindow() ? g_pGui->mainWindow()->soundBar() : nullptr;
    if (bar)
        triggerAction(bar->action(index));
}

} // namespace

SpecWidget::SpecWidget(RecogView* view, ScrollZoomWidget* timeAxis, ScrollZoomWidget* frqAxis)
    : ScrollZoomBackgrWidget(timeAxis, frqAxis, nullptr)
    , m_doc(view->doc())
    , m_view(view)
    , m_objManager(new ObjManager(this))
    , m_timeElems(new ObjTimeElems(view, this))
    , m_beatElems(new ObjBeatElems(view, ObjBeatElems::Lines, this))
    , m_intensity(new ObjIntensity(view, this))
    , m_settings(view->viewSettings())
{
    setObjectName("SpecWidget");
    setMouseTracking(true);
    m_objManager->setStautsBar(ViewServices::instance().mainStatusBar());
    // These three objects are registered with the manager, which receives every mouse event before
    // this class does.
    m_objManager->addObject(m_timeElems);
    m_objManager->addObject(m_beatElems);
    m_objManager->addObject(m_intensity);
    setAutoScrollButtons(Qt::LeftButton);
    setAutoScrollParams(10, 0.5);

    connect(m_doc, &AbstractDoc::si_changed, this, &SpecWidget::on_docChanged);
    connect(m_doc, &RecogDoc::si_playCursorChanged, this, &SpecWidget::on_playCursorChanged);
    connect(m_doc, &RecogDoc::si_playStartChanged, this, &SpecWidget::on_playStartChanged);
    connect(view, &RecogView::si_intensityChanged, this, &SpecWidget::on_viewIntensityChanged);
    connect(view, &RecogView::si_viewSettingsChanged, this, &SpecWidget::on_viewSettingsChanged);
    connect(view, &RecogView::si_forschSettingsChanged, this, &SpecWidget::on_forschSettingsChanged);
    connect(view, &RecogView::si_lightingTimeLineChanged, this, &SpecWidget::on_lightingTimeLineChanged);
}

void SpecWidget::clearHover() { m_objManager->setHoverState(nullptr, ObjHoverData()); }

// ---- Document and view changes ------------------------------------------------------------------

void SpecWidget::on_docChanged(int)
{
    // While the manager tracks a drag, the hover state is kept so the drag can go on.
    if (!m_objManager->isTracking())
        clearHover();
    update();
}

void SpecWidget::on_playCursorChanged(double dTimeNew, double dTimeOld)
{
    // Both positions are updated so that the old play line is erased and the new one drawn.
    m_timeElems->updatePlayLine(dTimeOld);
    m_timeElems->updatePlayLine(dTimeNew);
}

void SpecWidget::on_playStartChanged(double dTimeNew, double dTimeOld)
{
    m_timeElems->updatePlayLine(dTimeOld);
    m_timeElems->updatePlayLine(dTimeNew);
}

void SpecWidget::on_viewIntensityChanged(RecogView::IntensityKind kind, double)
{
    // Only the background intensity is part of the cached spectrum image.
    if (kind == RecogView::IntensBackgr)
        invalidateBackgr();
    update();
}

void SpecWidget::on_viewSettingsChanged(const RecogViewSettings& settings)
{
    // Only showBackgr changes the cached image; the other flags affect the foreground, so a
    // repaint is enough for them.
    if (settings.showBackgr != m_settings.showBackgr)
        invalidateBackgr();
    update();
    // m_settings is replaced only after the comparison above has used the old value.
    m_settings = settings;
    clearHover();
}

void SpecWidget::on_forschSettingsChanged(const RecogViewForschSettings&) { update(); }

void SpecWidget::on_lightingTimeLineChanged(double dTimeNew, bool, double dTimeOld)
{
    m_timeElems->updateLightingTimeLine(dTimeOld);
    m_timeElems->updateLightingTimeLine(dTimeNew);
}

// ---- Mouse -------------------------------------------------------------------------------------------

double SpecWidget::mouseTime(const QMouseEvent* event) const
{
    return m_view->pixToTime(roundPixHalfUp(event->localPos().x()), true);
}

void SpecWidget::mousePressEvent(QMouseEvent* event)
{
    // An object the manager hovers or drags takes the press first.
    if (m_objManager->mousePressEvent(event))
        return;
    if (event->button() == Qt::LeftButton) {
        // A left press clears the selection and moves the play cursor to the mouse. It then gives
        // hover to the time elements and forwards the press again, so the manager starts dragging
        // the play line.
        RecogSel sel = m_view->selection();
        sel.setNone();
        m_view->setSelection(sel, false, RecogView::ScrollAllButAlways);
        ViewServices::instance().setDocPlayCursor(m_doc, mouseTime(event));
        // The play line is under the mouse now and is dragged from this press on.
        m_objManager->setHoverState(m_timeElems, m_timeElems->hoverDataForPlayCursor());
        m_objManager->mousePressEvent(event);
    } else if (event->button() == Qt::RightButton) {
        // The time elements take no right press; the intensity drag lies behind them.
        if (m_objManager->hoverObj() == m_timeElems && m_intensity->canHover()) {
            m_objManager->setHoverState(m_intensity, m_intensity->hoverData());
            m_objManager->mousePressEvent(event);
        }
    }
}

void SpecWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_objManager->mouseReleaseEvent(event))
        return;
    // A middle release that the manager did not take switches the sound bar's mouse mode.
    if (event->button() == Qt::MiddleButton)
        triggerSoundBarAction(SoundMouseMode);
}

void SpecWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_objManager->mouseDoubleClickEvent(event))
        return;
    if (event->button() != Qt::LeftButton)
        return;
    // The cursor is moved first, so start/stop takes effect at the clicked moment.
    ViewServices::instance().setDocPlayCursor(m_doc, mouseTime(event));
    triggerSoundBarAction(SoundStartStop);
}

void SpecWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_objManager->mouseMoveEvent(event))
        return;
    const double t = mouseTime(event);
    if (ViewServices::instance().currSoundState() == 2)
        ViewServices::instance().setDocPlayCursor(m_doc, t);
    // In research mode the pane shows a cross cursor and reports the spectrum values under the
    // mouse.
    if (g_pApp && g_pApp->isForschung()) {
        setCursor(Qt::CrossCursor);
        showResearchSpecValues(t, roundPixHalfUp(event->localPos().y()));
    }
}

bool SpecWidget::showResearchSpecValues(double seconds, int y)
{
    // The pane shows before the spectrum is computed, and a document may come without one.
    CWaveSpectrum* spec = m_doc->spectra[0].get();
    if (!spec || spec->getNumFrqs() < 1 || spec->getNumSamples() < 1)
        return false;
    // The mouse time becomes a frame index of the document, and the y position becomes the nearest
    // frequency line of the first channel's spectrum.
    const int frame = m_doc->timeToSampleIndI(seconds);
    const int line = spec->getNearestFrqInd(m_view->pixToFrq(y + 1));
    forsch_showSpecValues(spec, frame, line, true, true);
    return true;
}

void SpecWidget::leaveEvent(QEvent* event)
{
    m_objManager->leaveEvent(event);
    ScrollZoomBackgrWidget::leaveEvent(event);
}

// ---- Scrolling and zooming ---------------------------------------------------------------------------

void SpecWidget::doScrZUpdate(bool scrolled, int dx, int dy)
{
    // The base class scrolls the cached pixels first; the repaint below redraws what must not move
    // with them.
    ScrollZoomBackgrWidget::doScrZUpdate(scrolled, dx, dy);
    // Bar numbers keep their height in the pane and the research curve its base line, so a
    // vertical scroll must not move them with the pixels.
    if (scrolled && dy != 0 &&
        ((m_settings.showBeatElems && m_settings.showBarNumbers) || m_view->forschSettings().sampleMeasure))
        update();
}

bool SpecWidget::doWheelZoom(double steps)
{
    // Each wheel step scales all zooms by 1.05, so 3 steps give about 1.158 and -2 steps about
    // 0.907.
    m_view->scaleAllZooms(std::pow(1.05, steps));
    return true;
}

// ---- Painting ----------------------------------------------------------------------------------------

void SpecWidget::paintBackgr(QPainter* painter, const QRect& rect)
{
    const QRect content = contentRect();
    // Any area outside the content keeps the under-zoom colour and border lines.
    painter->fillRect(rect, COL_UNDERZOOM_BACKR);
    {
        Pen pen(painter, COL_UNDERZOOM_BORDER, 1);
        const double left = content.left() - 0.5;
        const double right = content.left() + content.width() + 0.5;
        const double top = content.top() - 0.5;
        const double bottom = content.top() + content.height() + 0.5;
        // The right border appears when the scroll end lies past the content, and the top border
        // when the content starts below the pane's top.
        if (scrollEndPix().x() > contentLengthPix().width())
            painter->drawLine(QPointF(right, top), QPointF(right, bottom));
        if (scrollPosPix().y() < 0)
            painter->drawLine(QPointF(left, top), QPointF(right, top));
    }

    const QRect visible = content & rect;
    if (visible.isEmpty())
        return;
    // The content area is white even when the spectrum is hidden or missing.
    painter->fillRect(visible, Qt::white);
    const CWaveSpectrum* spec = m_doc->spectra[0].get();
    // At least 2 frames and 2 lines are needed, because spectrumImage reads frame i + 1 and line n
    // - 1.
    if (!m_settings.showBackgr || !spec || std::min(m_doc->numSamples, spec->getNumSamples()) < 2 ||
        spec->getNumFrqs() < 2)
        return;
    painter->drawImage(visible.topLeft(), spectrumImage(visible));
}

QImage SpecWidget::spectrumImage(const QRect& v) const
{
    const CWaveSpectrum* spec0 = m_doc->spectra[0].get();
    // A second channel counts only when it matches the first one line for line.
    const CWaveSpectrum* spec1 = m_doc->numChannels == 2 ? m_doc->spectra[1].get() : nullptr;
    // If the second channel differs in frames or lines, only the first channel is drawn.
    if (spec1 && (spec1->getNumSamples() != spec0->getNumSamples() || spec1->getNumFrqs() != spec0->getNumFrqs()))
        spec1 = nullptr;

    // The image is built in device pixels; d is at least 1, so the loops below also work without
    // high-DPI scaling.
    const int d = std::max(1, devicePixelRatio());
    const int frames = std::min(m_doc->numSamples, spec0->getNumSamples());
    const int lines = spec0->getNumFrqs();
    const QPoint offset = scrollPosPix();
    const double lengthX = std::max(1, contentLengthPix().width());
    const double lengthY = std::max(1, contentLengthPix().height());
    // The gain scales a decoded amplitude to a grey index; at intensity 1 it is 255.5.
    const double gain = m_view->intensity(RecogView::IntensBackgr) * 255.5;
    const double* decoded = REALC8_VALUE[0].data();

    QImage image(v.width() * d, v.height() * d, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(d);
    const int w = image.width();
    const int h = image.height();

    // Per row the upper line and the weight of the line below it.
    std::vector<int> rowLine(static_cast<size_t>(h));
    std::vector<double> rowWeight(static_cast<size_t>(h));
    for (int r = 0; r < h; ++r) {
        const double q = double(r + d * (offset.y() + v.top())) * lines / (d * lengthY);
        const int k = int(q);
        int n = lines - 1 - k;
        double fy = q - k;
        if (n <= 0) {
            n = 1;
            fy = 0.99;
        }
        rowLine[size_t(r)] = n;
        rowWeight[size_t(r)] = fy;
    }

    uchar* bits = image.bits();
    const int stride = image.bytesPerLine();
    for (int c = 0; c < w; ++c) {
        // Columns map to frames the same way: with 1000 frames and lengthX 2000, column 3 gives t
        // 1.5, so i is 1 and ft is 0.5. At the last frame i is clamped to frames - 2 so that frame
        // i + 1 exists.
        const double t = double(c + d * (offset.x() + v.left())) * frames / (d * lengthX);
        int i = int(t);
        double ft = t - i;
        if (i >= frames - 1) {
            i = frames - 2;
            ft = 0.99;
        }
        const CFrqPhase* a0 = spec0->getSample(i).lines().data();
        const CFrqPhase* a1 = spec0->getSample(i + 1).lines().data();
        const CFrqPhase* b0 = spec1 ? spec1->getSample(i).lines().data() : nullptr;
        const CFrqPhase* b1 = spec1 ? spec1->getSample(i + 1).lines().data() : nullptr;
        // With two channels the amplitudes of both are averaged; the raw amplitude values are
        // decoded through the REALC8_VALUE table.
        auto ampl = [&](const CFrqPhase* a, const CFrqPhase* b, int n) {
            return b ? 0.5 * (decoded[a[n].ampl] + decoded[b[n].ampl]) : decoded[a[n].ampl];
        };
        // Each ARGB32 pixel takes 4 bytes, so column c starts at c * 4, and every row is one
        // stride further on.
        uchar* column = bits + c * 4;
        for (int r = 0; r < h; ++r) {
            const int n = rowLine[size_t(r)];
            const double fy = rowWeight[size_t(r)];
            const double upper = (1 - ft) * ampl(a0, b0, n) + ft * ampl(a1, b1, n);
            const double lower = (1 - ft) * ampl(a0, b0, n - 1) + ft * ampl(a1, b1, n - 1);
            // The amplitude is blended over time first and then between the two lines, and the
            // resulting index is clamped to 0..255 before the GRAYVALUE_INV lookup.
            const int u = int(((1 - fy) * upper + fy * lower) * gain);
            *reinterpret_cast<QRgb*>(column + r * stride) = GRAYVALUE_INV[u <= 0 ? 0 : (u >= 256 ? 255 : u)];
        }
    }
    return image;
}

void SpecWidget::paintForegr(QPainter* painter, const QRect& rect)
{
    const QRect area = contentRect() & rect;
    if (area.isEmpty())
        return;
    // The clip keeps the objects inside the content, and restore removes it again; the time
    // elements are drawn last, over the beat elements.
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    m_beatElems->paint(painter, area);
    m_timeElems->paint(painter, area);
    painter->restore();
}
