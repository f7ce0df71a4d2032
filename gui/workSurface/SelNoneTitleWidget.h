#pragma once
// The title above the side-panel pages while nothing is selected: it names the work area of the
// current view's display mode.

#include <QLabel>

class AbstractView;

class SelNoneTitleWidget : public QLabel
{
    Q_OBJECT

public:
    explicit SelNoneTitleWidget(QWidget* parent = nullptr);

    // Any view but a recognition view (or none) keeps the text.
    void adapt(AbstractView* view);
};
