/*
 * Lets the user pick a local .sf2 file or fall back to the installed default, and reports which
 * file will play. The choice lives in `file`, where empty means the default. Browsing and
 * resetting change it and then call updateStatus, which writes statusText for it into the status
 * label. Callers read the result through soundFontFile() once exec() has accepted.
 */
#include "platform/mrvtunedialogs/SoundFontDialog.h"

#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/TuneSynth.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace MrvTune {

SoundFontDialog::SoundFontDialog(QWidget* parent, const QString& caption, const QString& hint,
                                 const QString& current)
  : QDialog(parent)
  , file(current)
{
  setWindowTitle(caption.isEmpty() ? tr("SoundFont") : caption);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(tr("Die erkannten Noten werden mit den Klängen einer SoundFont-Datei "
                              "(.sf2) gespielt. Sie können eine eigene Datei auswählen."), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  if (!hint.isEmpty()) {
    auto* hintLabel = new QLabel(hint, this);
    hintLabel->setWordWrap(true);
    layout->addWidget(hintLabel);
  }
  status = new QLabel(this);
  status->setObjectName("status");
  status->setWordWrap(true);
  layout->addWidget(status);

  auto* row = new QHBoxLayout;
  auto* browse = new QPushButton(tr("SoundFont-Datei wählen…"), this);
  auto* reset = new QPushButton(tr("Installierte SoundFont verwenden"), this);
  row->addWidget(browse);
  row->addWidget(reset);
  row->addStretch();
  layout->addLayout(row);
  connect(browse, &QPushButton::clicked, this, &SoundFontDialog::on_browse);
  connect(reset, &QPushButton::clicked, this, &SoundFontDialog::on_useDefault);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Fills the status label for the initial choice before the dialog is shown.
  updateStatus();
}

QString SoundFontDialog::statusText(const QString& chosen)
{
  // findSoundFont resolves the choice to the file that will actually play. Comparing the two
  // separates a missing choice from a found one: if a chosen "/a.sf2" resolves to another path,
  // the message names both.
  const QString playing = findSoundFont(chosen);
  if (playing.isEmpty())
    return tr("Es wurde keine SoundFont-Datei gefunden. Installieren Sie das Paket "
              "„fluid-soundfont-gm“ oder „timgm6mb-soundfont“, oder wählen Sie eine Datei aus.");
  if (!chosen.isEmpty() && playing != chosen)
    return tr("Die gewählte Datei '%1' fehlt; es wird '%2' gespielt.").arg(chosen, playing);
  return tr("Es wird '%1' gespielt.").arg(playing);
}

bool SoundFontDialog::setSoundFontFile(const QString& path)
{
  // A rejected file leaves `file` unchanged and shows the reason above the usual status text.
  if (!TuneSynth::isSoundFontFile(path)) {
    updateStatus(tr("Die Datei '%1' ist keine SoundFont-Datei.").arg(path));
    return false;
  }
  // The choice is stored as an absolute path, so it keeps pointing at the same file whatever the
  // working directory.
  file = QFileInfo(path).absoluteFilePath();
  updateStatus();
  return true;
}

void SoundFontDialog::on_browse()
{
  // With no choice yet, the file dialog opens in the folder of the default SoundFont; otherwise it
  // opens at the chosen file.
  const QString start = file.isEmpty() ? QFileInfo(findSoundFont(QString())).absolutePath() : file;
  const QString path = QFileDialog::getOpenFileName(this, tr("SoundFont-Datei wählen"), start,
                                                    tr("SoundFont-Dateien (*.sf2)"));
  // A cancelled file dialog returns an empty path, which changes nothing.
  if (!path.isEmpty())
    setSoundFontFile(path);
}

void SoundFontDialog::on_useDefault()
{
  // An empty path stands for the installed default, both here and in statusText.
  file.clear();
  updateStatus();
}

void SoundFontDialog::updateStatus(const QString& problem)
{
  // A problem is shown first, with the normal status text on the line below it.
  status->setText(problem.isEmpty() ? statusText(file) : problem + "\n" + statusText(file));
}

} // namespace MrvTune
