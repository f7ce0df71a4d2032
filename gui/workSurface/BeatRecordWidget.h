#pragma once
// Side-panel page with the steps of tapping the beats during playback. It shows only in the
// bar-line display mode.

#include "mrvHelper/RubricContentWidget.h"

class RecogDoc;
class RecogView;

class BeatRecordWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit BeatRecordWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    QSize sizeHint() const override { return minimumSize(); }

private:
    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
};
