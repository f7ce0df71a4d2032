#pragma once
// Side-panel page of the document's quantisation: the raster, smallest rest and triplets the
// score is built with (an undoable edit), and the switch between the quantised and the
// unquantised tones of the view (a view setting, saved with the view state). The page serves
// only the recognition display mode.

#include "music/CQuantSettings.h"
#include "mrvHelper/RubricContentWidget.h"

class HelpField;
class QuantWidget;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class Switch;
}

class RecogQuantWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit RecogQuantWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    MrvHelper::Switch* chkActive = nullptr;
    HelpField* hfInfo = nullptr;
    QuantWidget* wiQuant = nullptr;

protected slots:
    void on_quantActive(bool bActive);
    void on_quantChanged(CQuantSettings quant);

private:
    void buildForm();

    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
};
