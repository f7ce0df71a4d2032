#pragma once
// The pane of the recognition view that shows the document's spectrum (display mode 5): time
// on the view's time axis, frequency on its frequency axis with the highest line at the top.
// The spectrum is a grey image in the cached background; bar lines, beat lines and the time
// elements are drawn over it. A left press moves the play cursor and drags it, a right drag
// changes the intensity, a double click starts or stops playback, the middle button switches
// the mouse mode of playback.

#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewForschSettings.h"
#include "gui/recogView/RecogViewSettings.h"
#include "gui/recogView/ScrollZoomBackgrWidget.h"

class ObjBeatElems;
class ObjIntensity;
class ObjManager;
class ObjTimeElems;
class RecogDoc;

class SpecWidget : public ScrollZoomBackgrWidget
{
    Q_OBJECT

public:
    SpecWidget(RecogView* view, ScrollZoomWidget* timeAxis, ScrollZoomWidget* frqAxis);

    RecogView* view() const { return m_view; }
    ObjManager* objManager() const { return m_objManager; }
    ObjTimeElems* timeElems() const { return m_timeElems; }
    ObjBeatElems* beatElems() const { return m_beatElems; }
    ObjIntensity* intensityDrag() const { return m_intensity; }

    QSize sizeHint() const override { return QSize(400, 300); }

    // Research mode: shows the spectrum's values around a moment and a pane y in the research
    // chart; false when the document has no spectrum to show (yet).
    bool showResearchSpecValues(double seconds, int y);

public slots:
    void on_docChanged(int nFlags);
    void on_playCursorChanged(double dTimeNew, double dTimeOld);
    void on_playStartChanged(double dTimeNew, double dTimeOld);
    void on_viewIntensityChanged(RecogView::IntensityKind kind, double dIntens);
    void on_viewSettingsChanged(const RecogViewSettings& settings);
    void on_forschSettingsChanged(const RecogViewForschSettings& settings);
    void on_lightingTimeLineChanged(double dTimeNew, bool bThick, double dTimeOld);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void doScrZUpdate(bool scrolled, int dx, int dy) override;
    bool doWheelZoom(double steps) override;
    void paintBackgr(QPainter* painter, const QRect& rect) override;
    void paintForegr(QPainter* painter, const QRect& rect) override;

private:
    // The spectrum of the visible part v of the content, as grey levels.
    QImage spectrumImage(const QRect& v) const;
    double mouseTime(const QMouseEvent* event) const;
    void clearHover();

    RecogDoc* m_doc;
    RecogView* m_view;
    ObjManager* m_objManager;
    ObjTimeElems* m_timeElems;
    ObjBeatElems* m_beatElems;
    ObjIntensity* m_intensity;
    RecogViewSettings m_settings;
};
