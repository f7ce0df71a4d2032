#pragma once
// The ruler in beats per minute that stands left of the tone pane instead of the pitch scale
// while the bar-line mode shows the tempo curve. It follows the view's pitch axis, on which the
// view places 300 bpm near the top and 50 bpm near the bottom.

#include "gui/recogView/ScrollZoomClientWidget.h"

#include <QFont>

class RecogDoc;
class RecogView;

class TempoScaleWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    TempoScaleWidget(RecogView* view, ScrollZoomWidget* pitchAxis);

    QSize sizeHint() const override;

public slots:
    void on_docChanged(int nFlags);

protected:
    void paintEvent(QPaintEvent* event) override;
    void doScrZUpdate(bool scrolled, int dx, int dy) override;

private:
    RecogDoc* m_doc;
    RecogView* m_view;
    QFont m_font;
    const int m_tickLengths[3] = {7, 5, 3};
    const int m_leftMargin = 2;
    const int m_labelGap = 4;
};
