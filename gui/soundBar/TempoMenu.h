#pragma once
// The tempo pop-up of the sound bar: the playback tempo factor of the current recognition view,
// 1/8 to 8 times the recorded tempo, on a logarithmic slider, as a percentage and with a reset.

#include "gui/soundBar/SoundSettingsPopup.h"

#include <memory>

class AbstractView;
class Ui_TempoMenu;

class TempoMenu : public SoundSettingsPopup
{
    Q_OBJECT

public:
    explicit TempoMenu(QWidget* parent = nullptr);
    ~TempoMenu() override;

    // Disabled without a recognition view; otherwise the controls show the view's factor.
    void adaptToView(AbstractView* view);
    void setTempoF(double factor);

protected slots:
    void on_slTempo(int nValue);
    void on_spTempo(int nValue);
    void on_buTempoReset();

private:
    std::unique_ptr<Ui_TempoMenu> m_ui;
};
