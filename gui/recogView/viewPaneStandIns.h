#pragma once
// Stand-ins for the panes, scales and show pop-ups of the recognition view, with the
// constructors the view uses. Each paints only its name on a plain background and keeps no
// content; the real classes replace them one by one (then move the class out of
// this file into its own).

#include "gui/recogView/ScrollZoomBackgrWidget.h"

#include "mrvHelper/PopupWidget.h"
#include "platform/staffcore/ScoreRecords.h"

#include <QMap>

class RecogView;

// A pane on up to two zoom axes that shows its name.
class StandInPane : public ScrollZoomBackgrWidget
{
    Q_OBJECT

public:
    StandInPane(const QString& name, const QSize& sizeHint, ScrollZoomWidget* xAxis, ScrollZoomWidget* yAxis,
                RecogView* view);

    RecogView* view() const { return m_view; }
    QSize sizeHint() const override { return m_sizeHint; }
    QSize minimumSizeHint() const override { return QSize(std::min(m_sizeHint.width(), 20), std::min(m_sizeHint.height(), 20)); }

protected:
    void paintBackgr(QPainter* painter, const QRect& rect) override;

private:
    RecogView* m_view;
    QSize m_sizeHint;
};

// The voice panel. The clefs are those of the document's voice set-up; a new clef becomes the
// undoable step "Stimmen einrichten".
class VoiceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceWidget(RecogView* view);
    void setClef(int staff, const Clef& clef);
    Clef clef(int staff) const;
    QSize sizeHint() const override { return QSize(200, 300); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecogView* m_view;
};

// The show pop-ups of the tone/spectrum title; they follow the view they are adapted to.
