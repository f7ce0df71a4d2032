#pragma once
// The library's notifier: one object while the library runs, handed out by E_NOTIFIER.

#include "platform/mrvtune/mrvtuneRecords.h"

#include <QMetaType>
#include <QObject>

Q_DECLARE_METATYPE(MrvTune::MrvFilePos)

namespace MrvTune {

class mrvtuneObject : public QObject
{
  Q_OBJECT
public:
  using QObject::QObject;

signals:
  void MrvFileChangedQueued(int CFN, MrvTune::MrvFilePos pos);
  void MrvFileChanged(int CFN, MrvTune::MrvFilePos pos);
  void Progress(int CFProgress, int percent, QString title, QString text);
  void Busy(int CFBusy);
  // The user asked for help on a topic of the library's dialogs.
  void Help(QString target);
};

} // namespace MrvTune
