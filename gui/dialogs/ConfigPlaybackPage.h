#pragma once
// Options page for playing the recording (the audio output device of a copy of the sound
// configuration) and for the tune library's sound set-up of the recognised notes.

#include <QWidget>

class SoundManagConfig;
class Ui_ConfigPlaybackPage;
namespace MrvHelper {
class GuiDataSync;
}

class ConfigPlaybackPage : public QWidget
{
    Q_OBJECT

public:
    ConfigPlaybackPage(MrvHelper::GuiDataSync* binder, SoundManagConfig* config, QWidget* parent);
    ~ConfigPlaybackPage() override;

public slots:
    void on_updateGui();
    void on_cbWaveDev();
    void on_buMidi();
    void on_buSoundFont();

private:
    void fillDevices();

    Ui_ConfigPlaybackPage* m_ui;
    MrvHelper::GuiDataSync* m_binder;
    SoundManagConfig* m_config;
};
