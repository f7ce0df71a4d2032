#pragma once
// The pop-up panel that sets how the recognised tones are shown in the tone pane: on or off,
// their intensity (the opacity of the tone boxes) and whether playback shows blobs. It edits
// the view it was last adapted to and is disabled while that view shows no tones.

#include "mrvHelper/PopupWidget.h"

#include <memory>

class RecogView;
class Ui_ShowTonesMenu;

class ShowTonesMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit ShowTonesMenu(QWidget* parent = nullptr);
    ~ShowTonesMenu() override;

    // Binds the panel to the view and shows its values without editing them.
    void adaptToView(RecogView* view);
    Ui_ShowTonesMenu* form() const { return m_ui.get(); }

public slots:
    void on_grpMain(bool bOn);
    void on_slIntens(int nPos);
    void on_chkBlobs(bool bOn);

private:
    const int m_intensityKind = 2;
    std::unique_ptr<Ui_ShowTonesMenu> m_ui;
    RecogView* m_view = nullptr;
};
