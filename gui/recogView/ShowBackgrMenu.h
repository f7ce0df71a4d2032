#pragma once
// The pop-up panel behind the view's "show background" action: the tone carpet or spectrum on
// or off, its intensity, and for the tone carpet grey levels or instrument colours and the onset
// marks. It edits the view it was last adapted to and is disabled without a view or in the
// voices mode.

#include "gui/recogView/RecogViewSettings.h"
#include "mrvHelper/PopupWidget.h"

#include <memory>

class RecogView;
class Ui_ShowBackgrMenu;

class ShowBackgrMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit ShowBackgrMenu(QWidget* parent = nullptr);
    ~ShowBackgrMenu() override;

    // Binds the panel to the view and shows its values without editing them.
    void adaptToView(RecogView* view);
    Ui_ShowBackgrMenu* form() const { return m_ui.get(); }

public slots:
    void on_grpMain(bool bOn);
    void on_slIntens(int nValue);
    void on_rbGray();
    void on_rbColors();
    void on_chkOnsets(bool bOn);

private:
    // Sets one flag of a fresh copy of the view's display settings.
    void setFlag(bool RecogViewSettings::*flag, bool on);

    const int m_intensityKind = 0;
    std::unique_ptr<Ui_ShowBackgrMenu> m_ui;
    RecogView* m_view = nullptr;
};
