#pragma once
// The recognised tones of the tone pane as boxes, one row high and as long as the tone, in the
// colour of their voice, with a start mark, plus the selection, the highlighted tones, the
// tone-cursor line and the tone-cursor octave band. A press on a box selects and, where tone
// editing is allowed, starts a tone drag. Tones stand at their rhythm times while the view
// plays the quantised notes, else at their recognised frames.

#include "gui/recogView/ManagedObj.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QRect>

#include <memory>

class RecogDoc;
class RecogView;
class ScrollZoomClientWidget;
class ToneTracking;

// The hovered part of a tone box.
class ObjTonesHD
{
public:
    enum Kind { Body = 0, BorderL = 1, BorderR = 2 };

    ObjTonesHD() = default;
    ObjTonesHD(Kind kind, int voice, int index) : kind(kind), voice(voice), index(index) {}
    bool operator==(const ObjTonesHD& o) const { return kind == o.kind && voice == o.voice && index == o.index; }

    Kind kind = Body;
    int voice = -1;
    int index = -1;
};

Q_DECLARE_METATYPE(ObjTonesHD)

class ObjTones : public ManagedObj
{
    Q_OBJECT

public:
    ObjTones(RecogView* view, ScrollZoomClientWidget* host);
    ~ObjTones() override;

    // The box of a tone in widget coordinates, at its rhythm times (quant) or frames; widen
    // grows it by half a row on every side.
    QRect rectForTone(int voice, int index, bool quant, bool widen) const;

    void paintSel(QPainter* painter, const QRect& rect);
    void paintCursorLine(QPainter* painter, const QRect& rect);
    void paintCursorOct(QPainter* painter, const QRect& rect);

    // The running tone drag, or null.
    ToneTracking* toneTracking() const { return m_tracking.get(); }

    void updateHover() override;
    QVector<ObjHoverData> queryHoverObjs(const QPoint& pos) const override;
    bool queryCursor(const ObjHoverData& data, QCursor& cursor) const override;
    QString queryToolTip(const ObjHoverData& data) const override;
    QString queryStatusTip(const ObjHoverData& data) const override;
    int trackStart(QMouseEvent* event) override;
    void trackMove(int dx, int dy) override;
    void trackEnd(int dx, int dy) override;
    bool dblClick(QMouseEvent* event) override;
    void paint(QPainter* painter, const QRect& rect) override;

private:
    bool isQuant() const;
    bool areTonesShown() const;
    bool isToneValid(int voice, int index) const;
    // The indexes of a voice's tones in the time range of the pixels x0..x1.
    QVector<int> tonesInPixRange(int voice, double x0, double x1) const;

    const int m_cursorLineW = 3;
    const int m_borderCatchW = 5;

    RecogDoc* m_doc;
    RecogView* m_view;
    ScrollZoomClientWidget* m_host;
    std::unique_ptr<ToneTracking> m_tracking;
};
