#pragma once
// A piano keyboard over a range of MIDI pitches. It lies horizontally (low pitches left) or
// vertically (low pitches at the bottom), may be mirrored across the key length, may lay its keys
// out on a frequency-linear axis (log mode), show plain full-length bars (piano-roll mode) or split
// every key along its length into three touch zones (zebra mode). Keys can be coloured, labelled,
// given their own cursor and played with the mouse; a caller can paint over it through a callback.
//
// The keyboard's own frame: x runs along the pitch axis from 0 to the keyboard length, y across it
// from 0 (the back edge, where black keys begin) to the white-key length. Stored rectangles are in
// this frame; the queries that hand rectangles to callers map them into widget coordinates.

#include <QColor>
#include <QCursor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QVector>
#include <QWidget>

#include <climits>

class QPixmap;
class QStatusBar;
class QTimer;

namespace MrvHelper {

// Look of a note-name label on a C key.
class CClaviatureCMarker
{
public:
    CClaviatureCMarker(const QColor& color = QColor(0, 0, 0, 128), bool italic = false)
        : m_color(color), m_italic(italic)
    {
    }
    bool operator==(const CClaviatureCMarker& o) const { return m_color == o.m_color && m_italic == o.m_italic; }
    bool operator!=(const CClaviatureCMarker& o) const { return !(*this == o); }

    QColor m_color;
    bool m_italic;
};

class Claviature : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor topEdgeColor READ topEdgeColor WRITE setTopEdgeColor)
    Q_PROPERTY(QColor octavSepColor READ octavSepColor WRITE setOctavSepColor)
    Q_PROPERTY(bool cMarkerEnabled READ isCMarkerEnabled WRITE setCMarkerEnabled)

public:
    // What the mouse does to the keys (see mousePressEvent).
    enum PlayMode {
        PlayNone = 0,    // hover and clicks only
        PlayPress = 1,   // a key sounds while the left button holds it
        PlayToggle = 2   // with the pedal held, clicks toggle keys that then stay pressed
    };
    // Parts of the status-bar text.
    enum StatusBits { StatusKeyName = 1, StatusMidiNumber = 2, StatusPedalHint = 4 };

    using PaintCallback = void (*)(void* data, Claviature* claviature, QPainter* painter, const QRect& exposed);

    static constexpr int NO_PITCH = INT_MIN;

    explicit Claviature(QWidget* parent = nullptr);
    ~Claviature() override;

    // ---- Range and layout --------------------------------------------------------------------
    // A black key at either end is replaced by its white neighbour inside the range.
    void setPitches(int minPitch, int maxPitch);
    int minPitch() const { return m_minPitch; }
    int maxPitch() const { return m_maxPitch; }
    int numPitches() const { return m_numPitches; }
    bool isValidPitch(int pitch) const { return pitch >= m_minPitch && pitch <= m_maxPitch; }

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    void setMirrored(bool on);
    bool isMirrored() const { return m_mirrored; }
    void setLogMode(bool on);
    bool isLogMode() const { return m_logMode; }
    void setPianoRollMode(bool on);
    bool isPianoRollMode() const { return m_pianoRollMode; }
    void setZebraMode(bool on);
    bool isZebraMode() const { return m_zebraMode; }
    // Keys outside min..max are greyed; max 0 means no ambitus.
    void setAmbitus(int minPitch, int maxPitch);
    int minAmbitus() const { return m_minAmbitus; }
    int maxAmbitus() const { return m_maxAmbitus; }
    bool isValidAmbitus(int pitch) const;
    // A white-key width in pixels that fixes the range when the widget is resized (0 = off); with
    // autoRange the lowest pitch is chosen too.
    void setConstKeyWidth(int width, bool autoRange);
    int constKeyWidth() const { return m_constKeyWidth; }
    void resizeScale();
    void recalcGraphicValues();

    // ---- Geometry queries --------------------------------------------------------------------
    double keyboardLength() const { return m_keyboardLength; }
    double whiteKeyLength() const { return m_whiteKeyLength; }
    int blackKeyLength() const { return m_blackKeyLength; }
    double semitoneWidth() const { return m_semitoneWidth; }
    // Rounded rectangle of a key in the keyboard's own frame (index = pitch - minimum).
    QRectF keyRectOwn(int index) const { return m_keyRects.value(index); }
    QRectF keyRectExactOwn(int index) const { return m_keyRectsExact.value(index); }

    // Widget coordinates; pitches outside the range are folded in by octaves and placed where
    // they would lie on an extended keyboard (empty rectangle for a range under an octave).
    QRectF getKeyRect(int pitch, bool restrictToTop) const;
    // The part of a key that reacts to the mouse; the pitch must lie in the range.
    QRectF getKeyTouchRect(int pitch, int zebraPos) const;
    QPainterPath getKeyPath(int pitch) const;
    // Pitch under a widget point, or NO_PITCH.
    int getPitchFromPos(int x, int y, int* zebraPos = nullptr) const;
    void getOctavSepLines(QVector<double>& positions, QVector<double>& widths) const;
    // Box of the note-name label of a key in the range.
    QRectF getCMarkerRect(int pitch) const;
    void transformLogKeyX(double& x) const;
    static double getIdealKeyWHFactor() { return 6.8; }
    // Fits a keyboard to a scale that shows the pitches lowPitch..highPitch on `pixels` pixels:
    // the keyboard is `length` pixels long and starts `offset` pixels before the scale's pixel 0.
    static void getConfigForScale(double lowPitch, double highPitch, int pixels, bool logMode, int& minPitch,
                                  int& maxPitch, int& length, int& offset);

    // ---- What is painted ---------------------------------------------------------------------
    void setKeyColor(int pitch, const QColor& color);
    void setAloneKeyColor(int pitch, const QColor& color);
    void setAllKeyColors(const QVector<QColor>& colors);
    QColor keyColor(int pitch) const;
    void setColorsFromAmbitus();

    void setTopEdgeColor(const QColor& color);
    QColor topEdgeColor() const { return m_topEdgeColor; }
    void setOctavSepColor(const QColor& color);
    QColor octavSepColor() const { return m_octavSepColor; }
    void setCMarkerEnabled(bool on);
    bool isCMarkerEnabled() const { return m_cMarkerEnabled; }
    void setCMarkerDef(const CClaviatureCMarker& marker);
    CClaviatureCMarker cMarkerDef() const { return m_cMarkerDef; }
    // Per-octave exceptions to the default label look; the vectors must be of equal length.
    void setCMarkerCustom(const QVector<int>& octaves, const QVector<CClaviatureCMarker>& markers);
    void getCMarkerCustom(QVector<int>& octaves, QVector<CClaviatureCMarker>& markers) const;
    int cLabelPixelSize() const { return m_cLabelPixelSize; }
    // The callback paints last, in widget coordinates; a null function switches it off. The data
    // is not owned.
    void setPaintCallback(void* data, PaintCallback callback);
    QString toneName(int pitch) const;
    // The largest "Arial" label font (pixel size limit..8) at which the text fits the box width.
    static bool calcRectFont(const QString& text, const QRectF& box, int maxPixelSize, bool italic, QFont& font);

    // Key state bits: 1 pressed, 2 shadow variant of a pressed key, 4 shadow of a black key whose
    // upper neighbour is pressed, 8 outside the ambitus.
    int getKeyFlags(int index) const;
    QPixmap* getWhPixmap(int width, int state);
    QPixmap* getBlPixmap(int width, int state);
    int numCachedPixmaps() const;
    void drawWhiteKey(QPainter* painter, QRectF rect, int state);
    void drawBlackKey(QPainter* painter, QRectF rect, int state);
    void drawWhiteKeyD(QPainter* painter, QRectF rect, int state);
    void drawBlackKeyD(QPainter* painter, QRectF rect, int state);
    void showAmbitus(QPainter* painter, QRectF rect, int state);
    int getBlackKeyShadeW(int width) const;

    // ---- Mouse and playing -------------------------------------------------------------------
    void setKeyCursor(int pitch, const QCursor& cursor);
    void setAllKeyCursors(const QVector<QCursor>& cursors);
    QCursor keyCursor(int pitch) const;
    void setPlayMode(PlayMode mode);
    PlayMode playMode() const { return m_playMode; }
    // Mask of Qt::KeyboardModifier that acts as hold pedal; 0 counts as always held.
    void setPedalKey(int modifiers) { m_pedalKey = modifiers; }
    int pedalKey() const { return m_pedalKey; }
    // Minimum sounding time of a clicked key in seconds.
    void setDelayTime(double seconds);
    double delayTime() const { return m_delayTime; }
    void resetPlay();
    void setKeyPressed(int pitch, bool pressed);
    void setKeysPressed(const QVector<bool>& pressed);
    void pressKey(int pitch, bool pressed);
    bool isKeyPressed(int pitch) const;
    bool isAnyKeyPressed() const;
    int hoverPitch(int* zebraPos = nullptr) const;
    int mousePitch(int* zebraPos = nullptr) const;
    bool isPedal() const { return m_pedal; }
    bool isReleasePending() const { return m_pendingRelease >= 0; }
    void setStatusMode(int mode) { m_statusMode = mode; }
    int statusMode() const { return m_statusMode; }
    void setStatusBar(QStatusBar* bar) { m_statusBar = bar; }
    QStatusBar* statusBar() const { return m_statusBar; }
    void sendKeyHover();
    void adaptStatusInfo();
    void updatePedal();
    void sendPendingRelease();

signals:
    void si_keyClicked(int nPitch, Qt::MouseButton button, int nZebraPos);
    void si_keyPressed(int nPitch, int nZebraPos);
    void si_keyReleased(int nPitch, bool bClick);
    void si_keyHover(int nPitch, int nZebraPos);
    void si_keyMouse(int nPitch, int nZebraPos);
    bool si_pedalToggled(bool bPedal);
    void si_keyRectChanged();

protected slots:
    void on_timer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct PixmapCache
    {
        QList<QPixmap*> pixmaps[16];
        QList<int> widths[16];
        QPixmap* find(int width, int state) const;
        void clear();
        int count() const;
    };

    int pitchOf(int index) const { return m_minPitch + index; }
    bool isBlackIndex(int index) const { return m_blackKeys.value(index); }
    // The keyboard's own frame to widget coordinates (mirroring, then the vertical turn).
    QRectF toWidget(const QRectF& own) const;
    void calcKeyPositions(QVector<double>& starts, QVector<double>& ends) const;
    void calcCLabelSize();
    void clearPixmapCaches();
    const CClaviatureCMarker& markerOf(int pitch) const;
    void paintKeys(QPainter& painter, const QRectF& exposed, bool black);
    void paintCLabels(QPainter& painter, const QRect& exposed);
    // Pressing and releasing through the mouse, with their signals and a repaint.
    void setPressedByMouse(int index, bool pressed, int zebraPos, bool click);
    void toggleByMouse(int index, int zebraPos);
    bool playsAsPress() const;

    int m_devicePixelRatio;
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_minPitch = INT_MIN;
    int m_maxPitch = INT_MIN;
    int m_numPitches = 0;
    int m_minAmbitus = 0;
    int m_maxAmbitus = 0;
    int m_constKeyWidth = 0;
    bool m_constKeyWidthAutoRange = false;
    QVector<bool> m_blackKeys;
    bool m_mirrored = false;
    bool m_logMode = false;
    bool m_pianoRollMode = false;
    bool m_zebraMode = false;
    QVector<QColor> m_keyColors;
    QColor m_topEdgeColor = QColor(64, 64, 64);
    QColor m_octavSepColor = QColor(Qt::transparent);
    bool m_cMarkerEnabled = false;
    CClaviatureCMarker m_cMarkerDef;
    QVector<int> m_cMarkerCustomOctaves{4};
    QVector<CClaviatureCMarker> m_cMarkerCustom{CClaviatureCMarker(QColor(255, 0, 0), true)};
    void* m_paintCallbackData = nullptr;
    PaintCallback m_paintCallback = nullptr;
    QVector<QCursor> m_keyCursors;
    PlayMode m_playMode = PlayNone;
    int m_pedalKey = Qt::ControlModifier;
    double m_delayTime = 0;
    int m_statusMode = 7;
    QStatusBar* m_statusBar = nullptr;

    double m_keyboardLength = 1;
    double m_whiteKeyLength = 1;
    int m_blackKeyLength = 1;
    double m_semitoneWidth = 1;
    QVector<double> m_keyStarts, m_keyEnds;
    QVector<QRectF> m_keyRects;
    QVector<double> m_keyStartsExact, m_keyEndsExact;
    QVector<QRectF> m_keyRectsExact;
    int m_zebraWhite1 = 0, m_zebraWhite2 = 0, m_zebraBlack1 = 0, m_zebraBlack2 = 0;
    int m_cLabelPixelSize = -1;
    PixmapCache m_whiteCache;
    PixmapCache m_blackCache;

    int m_hoverIndex = -1;
    int m_hoverZebra = 0;
    bool m_mouseDown = false;
    double m_pressTime = 0;
    QVector<bool> m_pressed;
    bool m_pedal = false;
    double m_pendingRelease = -1;
    QTimer* m_timer = nullptr;
};

} // namespace MrvHelper
