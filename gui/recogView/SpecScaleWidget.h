#pragma once
// The frequency axis beside the spectrum pane: ticks on the view's frequency axis and the main
// lines labelled in kilohertz.

#include "gui/recogView/ScrollZoomClientWidget.h"

#include <QFont>

class RecogDoc;
class RecogView;

class SpecScaleWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    SpecScaleWidget(RecogView* view, ScrollZoomWidget* frqAxis);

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
