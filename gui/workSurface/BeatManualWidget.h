#pragma once
// Side-panel page with the instructions for correcting bar lines and beats. It shows only in
// the bar-line display mode.

#include "mrvHelper/RubricContentWidget.h"

class HelpLabel;
class RecogDoc;
class RecogView;

class BeatManualWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit BeatManualWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    HelpLabel* hlDetails = nullptr;

private:
    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
};
