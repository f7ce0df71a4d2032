#pragma once
// Pop-up panel of the work raster page: whether the view shows, plays and edits the quantised
// or the unquantised tones, and whether editing one kind adjusts the other. Both are settings
// of the view, not history steps.

#include "mrvHelper/PopupWidget.h"

class HelpField;
class QGroupBox;
class QRadioButton;
class RecogView;
namespace MrvHelper {
class Switch;
}

class QuantModeMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit QuantModeMenu(QWidget* parent = nullptr);

    // Shows the view's settings; without a view the panel is disabled.
    void adaptToView(RecogView* view);

    QGroupBox* groupBox = nullptr;
    QRadioButton* rbUnquant = nullptr;
    QRadioButton* rbQuant = nullptr;
    HelpField* hfMode = nullptr;
    MrvHelper::Switch* chkSync = nullptr;
    HelpField* hfSync = nullptr;

protected slots:
    void on_rbUnquant();
    void on_rbQuant();
    void on_chkSync(bool bOn);

private:
    void buildForm();

    RecogView* m_view = nullptr;
};

// Whether the view shows, plays and edits the quantised tones: a sound setting of the view,
// not a history step. Does nothing without a view.
void setViewQuantised(RecogView* view, bool quantised);

// The icon of the quantised or the unquantised tones, from the icon manager when there is one.
QIcon quantModeIcon(bool quantised);
