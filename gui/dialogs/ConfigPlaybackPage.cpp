/*
 * Fills the output-device box, keeps its selection in step with the sound configuration copy, and
 * hands the MIDI and soundfont buttons to the kernel's sound manager. A choice in the box writes
 * the device into the copy, tells the binder which widget changed and asks it to refresh. The
 * refresh comes back through si_updateGui to reselect the matching row. fillDevices must run
 * before the first on_updateGui so that there are rows to match.
 */
#include "gui/dialogs/ConfigPlaybackPage.h"

#include "gui/dialogs/ui_ConfigPlaybackPage.h"
#include "kernel/Kernel.h"
#include "kernel/sound/CSoundOutput.h"
#include "kernel/sound/SoundManagConfig.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/GuiDataSync.h"

#include <QSignalBlocker>

ConfigPlaybackPage::ConfigPlaybackPage(MrvHelper::GuiDataSync* binder, SoundManagConfig* config, QWidget* parent)
    : QWidget(parent), m_ui(new Ui_ConfigPlaybackPage), m_binder(binder), m_config(config)
{
    m_ui->setupUi(this);
    m_ui->hfMidi->setHelpText(
        tr("<p>Das Vorspiel der erkannten Töne erfolgt über das Modul <b>morvane-tune</b>, eine einheitliche "
           "Sound-Schnittstelle für alle Programme von morvane-software.</p><p>Zur besseren Soundqualität und "
           "für korrekte zeitliche Synchronisierung mit dem Original empfehlen wir die Verwendung eines "
           "<b>Soundfonts</b>.</p><p>Details finden Sie in der <a href='help:///configPlayback'>Hilfe</a>.</p>"));
    fillDevices();
    connect(m_ui->cbWaveDev, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ConfigPlaybackPage::on_cbWaveDev);
    connect(m_ui->buMidi, &QPushButton::clicked, this, &ConfigPlaybackPage::on_buMidi);
    connect(m_ui->buSoundFont, &QPushButton::clicked, this, &ConfigPlaybackPage::on_buSoundFont);
    connect(binder, &MrvHelper::GuiDataSync::si_updateGui, this, &ConfigPlaybackPage::on_updateGui);
    on_updateGui();
}

ConfigPlaybackPage::~ConfigPlaybackPage()
{
    delete m_ui;
}

void ConfigPlaybackPage::fillDevices()
{
    QComboBox* box = m_ui->cbWaveDev;
    // The default entry carries an empty string as its data, which is what an empty waveOutDev
    // matches in on_updateGui.
    box->addItem(tr("[Standardgerät]"), QString());
    const QStringList devices = CSoundOutput::deviceList();
    for (const QString& device : devices)
        box->addItem(device, device);
    // A configured device that is missing now (unplugged, say) stays choosable, so confirming
    // the dialog does not drop it silently.
    if (!m_config->waveOutDev.isEmpty() && !devices.contains(m_config->waveOutDev))
        box->addItem(m_config->waveOutDev, m_config->waveOutDev);
}

void ConfigPlaybackPage::on_updateGui()
{
    QComboBox* box = m_ui->cbWaveDev;
    for (int i = 0; i < box->count(); ++i) {
        // Rows are matched by their data, not their text, so the default entry's label never has
        // to equal a device name; without a match the box keeps its current row.
        if (box->itemData(i).toString() == m_config->waveOutDev) {
            // Blocked so that setting the row does not fire on_cbWaveDev, which would write the
            // value straight back and start another refresh.
            const QSignalBlocker blocker(box);
            box->setCurrentIndex(i);
            return;
        }
    }
}

void ConfigPlaybackPage::on_cbWaveDev()
{
    m_config->waveOutDev = m_ui->cbWaveDev->currentData().toString();
    m_binder->emitGuiChanged(this);
    m_binder->updateGui();
}

void ConfigPlaybackPage::on_buMidi()
{
    // Without a kernel or a sound manager the button does nothing.
    if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr)
        sound->showSoundConfig(this);
}

void ConfigPlaybackPage::on_buSoundFont()
{
    if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr)
        sound->showSF2Dialog(this, true, QString(), QString());
}
