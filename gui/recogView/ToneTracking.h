#pragma once
// One mouse drag of recognised tones as one undoable edit: the selected tones moved in time
// and pitch (from a tone box or from a note of the score pane), copied, or their common left
// or right border moved. While the drag runs it keeps one tone operation open in the
// document's editor and applies it again at every mouse step, snaps rhythm shifts to the fine
// places of the tone cursor, plays the frame under the grabbed tone, shows the bar range on
// the rhythm time scale and a move, copy or resize mouse cursor. done() commits the step.
//
// The starter creates it at a press, calls init() once, changeMouse() for every move and
// done() once at the release, then deletes it. A drag whose document is closed meanwhile ends
// without touching the document; one deleted before done() gives back the mouse cursor and
// the view's tone-cursor override it took.

#include "kernel/recogDoc/RecogSel.h"
#include "kernel/recogDoc/RecogSelTone.h"
#include "kernel/recogDoc/ToneTableTone.h"

#include "rational.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVector>

class RecogDoc;
class RecogOpTonesDrag;
class RecogView;
class ScrollZoomClientWidget;

class ToneTracking
{
    Q_DECLARE_TR_FUNCTIONS(ToneTracking)

public:
    enum Mode {
        ModeMove = 0,       // move or copy from the tone pane
        ModeMoveScore = 1,  // move or copy from the score pane
        ModeBorderL = 2,    // the common left border
        ModeBorderR = 3,    // the common right border
        ModeMoveNoHost = 4  // move without a host pane and without a mouse cursor
    };

    ToneTracking() = default;
    ~ToneTracking();
    ToneTracking(const ToneTracking&) = delete;
    ToneTracking& operator=(const ToneTracking&) = delete;

    // copyRequested: a Control press on a tone that was already selected.
    void init(RecogView* view, Mode mode, ScrollZoomClientWidget* host, const RecogSelTone& grabbed,
              bool copyRequested);
    // The mouse offsets from the press point in content coordinates.
    void changeMouse(int dx, int dy);
    void done();

    void adapt();
    void adaptMouseCursor();
    void adaptRhythmTScale();
    void adaptPlayCursor();

    // The view's selected tones all start (L), resp. end (R), at one place, so their common
    // border can be dragged.
    static bool canModeMouseBorderL(RecogView* view);
    static bool canModeMouseBorderR(RecogView* view);
    // The element of the sorted places nearest to x (a tie takes the upper one); -1 for none.
    static rational nearestFinePlace(const QVector<rational>& places, rational x);

    bool isRunning() const { return m_running; }
    bool isCopying() const { return m_copying; }
    rational rhythmShift() const { return m_rhythmShift; }
    double timeShift() const { return m_timeShift; }
    int pitchShift() const { return m_pitchShift; }

private:
    bool isBorderMode() const { return m_mode == ModeBorderL || m_mode == ModeBorderR; }
    bool mayCopy() const { return m_mode == ModeMove || m_mode == ModeMoveScore; }
    // The recording's time of a frame or of a moment in whole notes, never before the rhythm
    // origin.
    double frameRhythmT(int frame) const;
    double timeRhythmT(double seconds) const;
    rational scoreEnd() const;
    void calcLimits();
    rational snappedShift(double d) const;
    // Semitones per pixel of a vertical move; 0 where no pitch move is defined.
    double semitoneHeight() const;
    void setSoundState(int state) const;
    // What the drag holds outside the document, given back at its end.
    void releaseGuiState();

    QPointer<RecogDoc> m_doc;
    QPointer<RecogView> m_view;
    Mode m_mode = ModeMove;
    QPointer<ScrollZoomClientWidget> m_host;
    RecogSelTone m_grabbed;
    bool m_copyRequested = false;
    bool m_rhythmDrag = false;
    QVector<rational> m_finePlaces;
    RecogOpTonesDrag* m_op = nullptr;
    bool m_savedTrackVisible = true;
    QVector<QVector<ToneTableTone>> m_startTones;
    RecogSel m_startSel;
    int m_startX = 0;
    double m_timeShiftMin = 0, m_timeShiftMax = 0;
    rational m_rhythmShiftMin, m_rhythmShiftMax;
    int m_pitchShiftMin = 0, m_pitchShiftMax = 0;
    bool m_copying = false;
    double m_timeShift = 0;
    rational m_rhythmShift;
    int m_pitchShift = 0;
    bool m_changed = false;

    bool m_running = false;
    bool m_cursorOverridden = false;
    bool m_visibleOverridden = false;
};
