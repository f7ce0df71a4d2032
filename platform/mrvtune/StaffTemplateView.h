#pragma once
// A plain staff-template editor: one row per staff of the layout with its name, clef and
// number of voices, five staff lines and a selection by click. It edits the layout XML
// directly (insert, move, delete staves; add and remove voices; the clef) and reports every
// change through the editor's signals. There is no in-place editing of names or sounds yet.

#include "platform/mrvtune/systemTemplateEditor.h"

#include <QDomDocument>

namespace MrvTune {

class StaffTemplateView : public systemTemplateEditor
{
  Q_OBJECT
public:
  explicit StaffTemplateView(QWidget* parent = nullptr);

  void setLayoutXml(const QByteArray& xml) override;
  QByteArray layoutXml() const override;
  int staffCount() const override;
  int voiceCount(int staff) const override;

  bool staffAttribute(int staff, int voice, int id, QVariant& value) const override;
  bool setStaffAttribute(int staff, int voice, int id, const QVariant& value) override;

  void setStaffOptions(int options) override { staffOptions = options; }
  void setVoiceOptions(int options, int first, int second) override;
  void setViewOptions(int options) override { viewOptions = options; }

  void insertStaff(int staff, int below) override;
  void moveStaves(int first, int last, int step) override;
  void deleteStaves(const ScoreLayoutSel& staves) override;
  void addVoices(int staff, int voice, int count, int from, int options) override;
  void removeVoices(int staff, int firstVoice, int count, int options) override;

  void setSelectedStaves(const ScoreLayoutSel& staves) override;
  ScoreLayoutSel selectedStaves() const override { return selection; }
  void setColumns(const QVector<int>& ids) override;
  QVector<int> columns() const override { return columnIds; }

  // Clef codes and the clef names of the layout XML.
  static int clefCodeFromName(const QString& name);
  static QString clefNameFromCode(int code);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  QDomElement stavesElement() const;
  QDomElement staffElement(int staff) const;
  QList<QDomElement> soundElements(int staff) const;
  void rebuildScene();
  void changed();

  QDomDocument doc;
  ScoreLayoutSel selection;
  QVector<int> columnIds;
  int staffOptions = 0;
  int voiceOptions[3] = {0, 0, 0};
  int viewOptions = 0;
  double zoom = 1.0;
};

} // namespace MrvTune
