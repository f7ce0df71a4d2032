/*
 * Edits a TuneConfig's output device, SoundFont and latency. The constructor fills one widget per
 * setting from the given config, and config() builds a new TuneConfig from the widgets' current
 * state. The SoundFont is chosen in a nested SoundFontDialog. Its path is kept in soundFontFile,
 * and the label only shows SoundFontDialog::statusText for it.
 */
#include "platform/mrvtunedialogs/SoundConfigDialog.h"

#include "platform/mrvtunedialogs/SoundFontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace MrvTune {

SoundConfigDialog::SoundConfigDialog(QWidget* parent, const TuneConfig& config, const QStringList& devices)
  : QDialog(parent)
  , soundFontFile(config.soundFont)
{
  setWindowTitle(tr("Klang-Einstellung"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  device = new QComboBox(this);
  // This entry carries an empty string as data, so config() returns an empty outputDevice when the
  // program's own audio output is chosen.
  device->addItem(tr("Audio-Ausgabe des Programms"), QString());
  for (const QString& name : devices)
    device->addItem(name, name);
  // A configured device that is no longer offered is still listed, marked as unavailable, so
  // accepting the dialog keeps that setting.
  if (!config.outputDevice.isEmpty() && device->findData(config.outputDevice) < 0)
    device->addItem(tr("%1 (nicht verfügbar)").arg(config.outputDevice), config.outputDevice);
  // findData returns -1 when nothing matches, and clamping to 0 then selects the program's audio
  // output.
  device->setCurrentIndex(std::max(0, device->findData(config.outputDevice)));
  form->addRow(tr("Ausgabegerät:"), device);

  auto* fontRow = new QHBoxLayout;
  soundFont = new QLabel(this);
  soundFont->setWordWrap(true);
  soundFont->setText(SoundFontDialog::statusText(soundFontFile));
  auto* choose = new QPushButton(tr("Ändern…"), this);
  connect(choose, &QPushButton::clicked, this, &SoundConfigDialog::on_chooseSoundFont);
  fontRow->addWidget(soundFont, 1);
  fontRow->addWidget(choose);
  form->addRow(tr("SoundFont:"), fontRow);

  latency = new QSpinBox(this);
  latency->setRange(TuneConfig::MIN_LATENCY_MS, TuneConfig::MAX_LATENCY_MS);
  latency->setSuffix(tr(" ms"));
  latency->setValue(config.latencyMs);
  form->addRow(tr("Latenz:"), latency);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

TuneConfig SoundConfigDialog::config() const
{
  TuneConfig c;
  c.outputDevice = device->currentData().toString();
  c.soundFont = soundFontFile;
  c.latencyMs = latency->value();
  return c;
}

void SoundConfigDialog::on_chooseSoundFont()
{
  // An empty caption and hint give the SoundFont dialog its own title and no hint line.
  SoundFontDialog dlg(this, QString(), QString(), soundFontFile);
  // On cancel, both the previous choice and its label stay unchanged.
  if (dlg.exec() != QDialog::Accepted)
    return;
  soundFontFile = dlg.soundFontFile();
  soundFont->setText(SoundFontDialog::statusText(soundFontFile));
}

} // namespace MrvTune
