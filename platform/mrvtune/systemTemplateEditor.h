#pragma once
// The staff-template editor the library hands out: a view of a staff layout (the layout XML
// of the score library: `layout` / `staves` / one `staffLayout` per staff with one `sound`
// per voice) that the voice panel places, drives through the operations below and follows
// through the signals.

#include "platform/mrvtune/mrvtuneRecords.h"

#include <QByteArray>
#include <QGraphicsView>
#include <QVariant>
#include <QVector>

namespace MrvTune {

class systemTemplateEditor : public QGraphicsView
{
  Q_OBJECT
public:
  // Attribute id of a staff's clef, as the score library's one-byte clef code.
  static constexpr int ATTR_CLEF = 9;

  explicit systemTemplateEditor(QWidget* parent = nullptr) : QGraphicsView(parent) {}

  // Shows a layout (UTF-8; empty gives an empty layout) without a content signal.
  virtual void setLayoutXml(const QByteArray& xml) = 0;
  virtual QByteArray layoutXml() const = 0;
  virtual int staffCount() const = 0;
  virtual int voiceCount(int staff) const = 0;

  virtual bool staffAttribute(int staff, int voice, int id, QVariant& value) const = 0;
  virtual bool setStaffAttribute(int staff, int voice, int id, const QVariant& value) = 0;

  // Set-up calls of the voice panel; this editor keeps the values and shows no difference.
  virtual void setStaffOptions(int options) = 0;
  virtual void setVoiceOptions(int options, int first, int second) = 0;
  virtual void setViewOptions(int options) = 0;

  virtual void insertStaff(int staff, int below) = 0;
  virtual void moveStaves(int first, int last, int step) = 0;
  virtual void deleteStaves(const ScoreLayoutSel& staves) = 0;
  virtual void addVoices(int staff, int voice, int count, int from, int options) = 0;
  virtual void removeVoices(int staff, int firstVoice, int count, int options) = 0;

  virtual void setSelectedStaves(const ScoreLayoutSel& staves) = 0;
  virtual ScoreLayoutSel selectedStaves() const = 0;
  virtual void setColumns(const QVector<int>& ids) = 0;
  virtual QVector<int> columns() const = 0;

signals:
  void contentChanged();
  void contentChangedStart();
  void contentChangedModified();
  void contentChangedFinished(bool bCancel);
  void transposeNotes(const QVector<int>& nLayoutInd, const QVector<int>& nSemitones);
  void stavesInserted(int nInd, int nCount, int nFrom);
  void stavesMoved(int nInd0, int nInd1, int nStep);
  void stavesDeleted(MrvTune::ScoreLayoutSel sel);
  void askForStavesDelete(MrvTune::ScoreLayoutSel sel, bool& bOk);
  void stavesJoined(int nStaff);
  void stavesSplit(int nStaff, int nVoice);
  void voicesInserted(int nStaff, int nVoice, int nCount, int nFrom);
  void voicesMoved(int nStaff, int nVoice, int nCount, int nStep);
  void voicesDeleted(int nStaff, int nVoice, int nCount);
  void askForVoicesDelete(int nStaff, int nVoice, int nCount, bool& bOk);
  void selectionChanged(MrvTune::ScoreLayoutSel sel);
  void keyboardTooltip(const QString& s);
  void columnsChanged(const QVector<int>& nColIdList);
  void zoomChanged(double dZoom);
  void leave();
};

} // namespace MrvTune
