#pragma once
// The pitch axis beside the tone pane: a vertical piano keyboard whose keys line up with the
// pane's semitone rows, scrolled and zoomed with the view's pitch axis, faded by a translucent
// overlay and crossed by a line below every C row, continuing the pane's octave lines.
// Hovering a key names it in the status line.

#include "gui/recogView/ScrollZoomClientWidget.h"

class QPainter;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class Claviature;
}

class ToneScaleWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    ToneScaleWidget(RecogView* view, ScrollZoomWidget* pitchAxis);

    QSize sizeHint() const override;
    MrvHelper::Claviature* claviature() const { return m_clav; }

public slots:
    void on_docChanged(int nFlags);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void doScrZUpdate(bool scrolled, int dx, int dy) override;

private:
    void adaptClav();
    static void paintClavOverlay(void* data, MrvHelper::Claviature* clav, QPainter* painter, const QRect& rect);

    RecogDoc* m_doc;
    RecogView* m_view;
    int m_widthHint = 60;
    MrvHelper::Claviature* m_clav;
};
