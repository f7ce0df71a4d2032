#pragma once
// The pop-up panel behind the view's "show beat elements" action: beat elements on or off,
// their intensity, and which of bar numbers, bar lines and beat lines are drawn. It edits the
// view it was last adapted to and is disabled without a view or in the voices mode.

#include "gui/recogView/RecogViewSettings.h"
#include "mrvHelper/PopupWidget.h"

#include <memory>

class RecogView;
class Ui_ShowBeatMenu;

class ShowBeatMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit ShowBeatMenu(QWidget* parent = nullptr);
    ~ShowBeatMenu() override;

    // Binds the panel to the view and shows its values without editing them.
    void adaptToView(RecogView* view);
    Ui_ShowBeatMenu* form() const { return m_ui.get(); }

public slots:
    void on_grpMain(bool bOn);
    void on_slIntens(int nValue);
    void on_chkBarNumbers(bool bOn);
    void on_chkBarLines(bool bOn);
    void on_chkBeatLines(bool bOn);

private:
    // Sets one flag of a fresh copy of the view's display settings.
    void setFlag(bool RecogViewSettings::*flag, bool on);

    const int m_intensityKind = 1;
    std::unique_ptr<Ui_ShowBeatMenu> m_ui;
    RecogView* m_view = nullptr;
};
