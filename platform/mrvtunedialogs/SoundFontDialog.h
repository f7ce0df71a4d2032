#pragma once
// The library's SoundFont dialog: shows which SoundFont plays and lets the user choose a
// local .sf2 file instead. There is no download; the Debian packages provide the defaults.

#include <QDialog>

class QLabel;

namespace MrvTune {

class SoundFontDialog : public QDialog
{
  Q_OBJECT
public:
  // An empty caption gives the dialog's own title; an empty hint shows no hint line.
  // `current` is the chosen file so far (empty: the installed default).
  SoundFontDialog(QWidget* parent, const QString& caption, const QString& hint, const QString& current);

  // Takes `path` when it is a SoundFont file; otherwise the status line names the reason and
  // the previous choice stays. Returns whether the file was taken.
  bool setSoundFontFile(const QString& path);
  // The chosen file; empty when the user keeps the installed default.
  QString soundFontFile() const { return file; }

  // What the status line says about `chosen`: the file that will play, or that none is found.
  static QString statusText(const QString& chosen);

private slots:
  void on_browse();
  void on_useDefault();

private:
  void updateStatus(const QString& problem = QString());

  QString file;
  QLabel* status = nullptr;
};

} // namespace MrvTune
