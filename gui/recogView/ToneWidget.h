#pragma once
// The central pane of the recognition view: time runs horizontally on the view's time axis,
// pitch vertically on its pitch axis with the highest pitch at the top. The cached background
// shows piano-keyboard stripes and over them the document's tone carpet as a translucent image
// (grey, or tinted by the recognised instrument of each segment) with optional onset marks.
// The foreground shows, in this order, the research overlays, the tone-cursor octave band, the
// selection, the beat elements, the tone boxes, the playback blobs, the time elements, the
// rhythm time scale and the tone-cursor line. Mouse gestures on free space move the play
// cursor and start or stop playback; everything on an object is the drawables' business.

#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomBackgrWidget.h"

#include "kernel/sound/SoundSettings.h"
#include "wave/NeuroRecogParams.h"

class ObjBeatElems;
class ObjIntensity;
class ObjManager;
class ObjRhythmTScale;
class ObjTimeElems;
class ObjToneBlobs;
class ObjTones;
class RecogDoc;

class ToneWidget : public ScrollZoomBackgrWidget
{
    Q_OBJECT

public:
    ToneWidget(RecogView* view, ScrollZoomWidget* timeAxis, ScrollZoomWidget* pitchAxis);

    ObjManager* objManager() const { return m_objManager; }
    ObjTimeElems* objTimeElems() const { return m_timeElems; }
    ObjBeatElems* objBeatElems() const { return m_beatElems; }
    ObjTones* objTones() const { return m_tones; }
    ObjToneBlobs* objBlobs() const { return m_blobs; }
    ObjRhythmTScale* objRhythmTScale() const { return m_rhythmTScale; }

    // The keyboard stripes of the document's pitch range over rect, also the pitch-range pane's.
    static void paintClavBackgr(QPainter* painter, RecogView* view, const QRect& rect);

public slots:
    void on_docChanged(int nFlags);
    void on_playCursorChanged(double dNew, double dOld);
    void on_playStartChanged(double dNew, double dOld);
    void on_displayModeChanged(RecogView::DisplayMode mode);
    void on_viewIntensityChanged(RecogView::IntensityKind kind, double dValue);
    void on_viewSettingsChanged(const RecogViewSettings& settings);
    void on_forschSettingsChanged(const RecogViewForschSettings& settings);
    void on_lightingTimeLineChanged(double dNew, bool bThick, double dOld);
    void on_lightingTonesChanged(const QVector<RecogSelTone>& tones, const QColor& col);
    void on_rhythmTScaleStateChanged(const RhythmTScaleState& state);
    void on_soundSettingsChanged(const SoundSettings& settings);
    void on_selectionChanged(const RecogSel& sel);
    void on_toneCursorBlinkVisibleChanged();
    void on_toneCursorTrackVisibleChanged();
    void on_soundStateChanged();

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
    void paintCarpet(QPainter* painter, const QRect& v);
    void paintOnsetMarks(QPainter* painter, const QRect& v);
    void paintResearch(QPainter* painter, const QRect& v);
    void clearHover();
    void resetPlayHover();
    void resetRhythmScaleHover();
    double mouseTime(const QMouseEvent* event) const;
    void setPlayCursor(double seconds);
    int soundState() const;

    RecogDoc* m_doc;
    RecogView* m_view;
    ObjManager* m_objManager;
    ObjTimeElems* m_timeElems = nullptr;
    ObjBeatElems* m_beatElems = nullptr;
    ObjIntensity* m_intensity = nullptr;
    ObjTones* m_tones = nullptr;
    ObjToneBlobs* m_blobs = nullptr;
    ObjRhythmTScale* m_rhythmTScale = nullptr;
    RecogViewSettings m_settings;
    SoundSettings m_soundSettings;
    NeuroRecogParams m_recogParams;
};
