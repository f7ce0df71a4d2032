/*
 * Shows three volumes in percent, each on a slider paired with a box, both from 0 to 200. Any
 * change in either control of a pair is written straight into the view's sound settings. The
 * original and metronome volumes pass through the sound manager's perceived and technical
 * conversions in both directions; the recognition volume is stored as the plain factor.
 * adaptToView sets the values and the row visibility with signals blocked, so showing never writes
 * back.
 */
#include "gui/soundBar/VolumeMenu.h"

#include "gui/recogView/RecogView.h"
#include "gui/soundBar/ui_VolumeMenu.h"
#include "kernel/sound/SoundManager.h"

#include <QSignalBlocker>

#include <cmath>

namespace {

int percent(double factor) { return int(std::floor(factor * 100 + 0.5)); }

void showValue(QSlider* slider, QSpinBox* spin, int value)
{
    // Both controls are blocked so that showing a value does not reach the on_*Changed slots.
    const QSignalBlocker b1(slider), b2(spin);
    slider->setValue(value);
    spin->setValue(value);
}

} // namespace

VolumeMenu::VolumeMenu(QWidget* parent) : SoundSettingsPopup(parent), m_ui(std::make_unique<Ui_VolumeMenu>())
{
    m_ui->setupUi(this);
    QMetaObject::connectSlotsByName(this);
    const Ui_VolumeMenu& ui = *m_ui;
    for (QSlider* sl : {static_cast<QSlider*>(ui.slWave), static_cast<QSlider*>(ui.slMidi),
                        static_cast<QSlider*>(ui.slMetronome)}) {
        // The slider and box ranges are equal, so a value that fits one control also fits its
        // partner.
        sl->setRange(0, 200);
        sl->setFixedWidth(150);
    }
    for (QSpinBox* sp : {ui.spWave, ui.spMidi, ui.spMetronome})
        sp->setRange(0, 200);
    const auto spinChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    // Both controls of a row feed the same slot, which does not sync the partner; that happens
    // when adaptToView runs again.
    connect(ui.slWave, &QSlider::valueChanged, this, &VolumeMenu::on_waveChanged);
    connect(ui.spWave, spinChanged, this, &VolumeMenu::on_waveChanged);
    connect(ui.slMidi, &QSlider::valueChanged, this, &VolumeMenu::on_midiChanged);
    connect(ui.spMidi, spinChanged, this, &VolumeMenu::on_midiChanged);
    connect(ui.slMetronome, &QSlider::valueChanged, this, &VolumeMenu::on_metronomeChanged);
    connect(ui.spMetronome, spinChanged, this, &VolumeMenu::on_metronomeChanged);
    adaptToView(nullptr);
}

VolumeMenu::~VolumeMenu() = default;

void VolumeMenu::adaptToView(AbstractView* view)
{
    if (!bindToView(view))
        return;
    const SoundSettings s = m_recogView->soundSettings();
    const Ui_VolumeMenu& ui = *m_ui;
    // The stored amplitude factor is converted to the perceived volume before rounding to percent.
    showValue(ui.slWave, ui.spWave, percent(SoundManager::waveTechnToSensedF(s.waveVolume)));
    showValue(ui.slMidi, ui.spMidi, percent(s.midiVolume));
    showValue(ui.slMetronome, ui.spMetronome, percent(SoundManager::waveTechnToSensedF(s.metronomeVolume)));

    // The recognition row is shown only when the view reports its tones as relevant.
    const bool midiRow = m_recogView->areTonesRelevant();
    for (QWidget* w : {static_cast<QWidget*>(ui.lbMidi), static_cast<QWidget*>(ui.slMidi),
                       static_cast<QWidget*>(ui.spMidi)})
        w->setVisible(midiRow);
    // The metronome row is shown only in the bar-line display mode.
    const bool metronomeRow = m_recogView->displayMode() == RecogView::DisplayBarLines;
    for (QWidget* w : {static_cast<QWidget*>(ui.lbMetronome), static_cast<QWidget*>(ui.slMetronome),
                       static_cast<QWidget*>(ui.spMetronome)})
        w->setVisible(metronomeRow);
}

void VolumeMenu::on_waveChanged(int nValue)
{
    // A value of 150 is stored as waveSensedToTechnF(1.5), an amplitude factor and not 1.5 itself.
    editSettings([nValue](SoundSettings& s) { s.waveVolume = SoundManager::waveSensedToTechnF(nValue / 100.0); });
}

void VolumeMenu::on_midiChanged(int nValue)
{
    // The recognition volume needs no conversion: 80 is stored as 0.8.
    editSettings([nValue](SoundSettings& s) { s.midiVolume = nValue / 100.0; });
}

void VolumeMenu::on_metronomeChanged(int nValue)
{
    editSettings([nValue](SoundSettings& s) { s.metronomeVolume = SoundManager::waveSensedToTechnF(nValue / 100.0); });
}
