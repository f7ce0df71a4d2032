#pragma once
// Side-panel page for editing tone borders by hand: the view's work raster (the grid that
// edited tone borders and the tone cursor snap to, optionally also in triplets) and, behind
// its tool button, the pop-up that picks the quantised or the unquantised tones. All of it is
// view state, saved with the view, not history steps. The page serves only the post-process
// display mode.

#include "mrvHelper/RubricContentWidget.h"

class HelpField;
class QComboBox;
class QMenu;
class QToolButton;
class QuantModeMenu;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class Switch;
}

class WorkRasterWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit WorkRasterWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    QuantModeMenu* quantModeMenu() const { return m_quantMode; }

    QComboBox* cbRaster = nullptr;
    HelpField* hfWorkRaster = nullptr;
    MrvHelper::Switch* chkTriplet = nullptr;
    QToolButton* buQuantMode = nullptr;
    HelpField* hfQuantMode = nullptr;

protected slots:
    void on_raster();
    void on_triplet(bool bOn);

private:
    void buildForm();

    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
    QuantModeMenu* m_quantMode = nullptr;
    QMenu* m_quantModeMenu = nullptr;
};
