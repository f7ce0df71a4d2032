#pragma once
// The library's sound configuration: the output device its sound should take, the SoundFont
// and how far ahead the program's audio output renders it.

#include "platform/mrvtune/TuneConfig.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

namespace MrvTune {

class SoundConfigDialog : public QDialog
{
  Q_OBJECT
public:
  // `devices` are the output devices the program's audio output offers.
  SoundConfigDialog(QWidget* parent, const TuneConfig& config, const QStringList& devices);

  TuneConfig config() const;

private slots:
  void on_chooseSoundFont();

private:
  QComboBox* device = nullptr;
  QLabel* soundFont = nullptr;
  QSpinBox* latency = nullptr;
  QString soundFontFile;
};

} // namespace MrvTune
