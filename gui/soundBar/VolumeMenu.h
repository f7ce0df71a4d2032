#pragma once
// The volume pop-up of the sound bar: the volumes of the original recording, of the recognised
// notes and of the metronome of the current recognition view, in percent. Only the rows that
// the view's display mode plays are shown. The original and metronome volumes are stored as
// amplitude factors and shown as perceived volumes.

#include "gui/soundBar/SoundSettingsPopup.h"

#include <memory>

class AbstractView;
class Ui_VolumeMenu;

class VolumeMenu : public SoundSettingsPopup
{
    Q_OBJECT

public:
    explicit VolumeMenu(QWidget* parent = nullptr);
    ~VolumeMenu() override;

    // Disabled without a recognition view; otherwise every control shows the view's value
    // without editing it.
    void adaptToView(AbstractView* view);

protected slots:
    void on_waveChanged(int nValue);
    void on_midiChanged(int nValue);
    void on_metronomeChanged(int nValue);

private:
    std::unique_ptr<Ui_VolumeMenu> m_ui;
};
