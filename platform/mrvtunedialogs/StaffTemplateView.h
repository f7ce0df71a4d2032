#pragma once
// The library's staff-template editor: the staves of a layout drawn as the first bar of a
// system (brace or bracket, instrument name, staff lines, clef, one note per voice, bar lines)
// with a table of the columns the host chose to the right.
//
// Mouse: a click selects a staff (Ctrl adds or removes one, Shift a range); dragging a staff
// moves the selected staves; dragging the gap below a staff changes the space there; a double
// click edits a cell; the context menu offers the staff and voice edits. Keyboard: the arrow
// keys choose staff and column, Shift+arrows extend the selection, Ctrl+Up/Down move staves,
// Insert copies the staff (Shift+Insert above it), Delete deletes, Ctrl+J joins with the next
// staff, Ctrl+T splits off the last voice, Alt+Plus/Minus adds or removes a voice,
// Alt+Up/Down moves the current voice, Return or F2 edits the cell, Ctrl+Plus/Minus/0 zooms,
// Escape cancels a drag or an edit.

#include "platform/mrvtunedialogs/StaffLayoutDom.h"
#include "platform/mrvtunedialogs/systemTemplateEditor.h"

#include <QColor>
#include <QPointer>

class QGraphicsLineItem;
class QGraphicsRectItem;
class QMenu;

namespace MrvTune {

class StaffTemplateView : public systemTemplateEditor
{
  Q_OBJECT
  // Fill of the staff under the mouse; the program's style sheet sets it.
  Q_PROPERTY(QColor hoverFill READ hoverFill WRITE setHoverFill)
public:
  explicit StaffTemplateView(QWidget* parent = nullptr);
  ~StaffTemplateView() override;

  void setLayoutXml(const QByteArray& xml) override;
  QByteArray layoutXml() const override;
  int staffCount() const override;
  int voiceCount(int staff) const override;
  bool staffAttribute(int staff, int voice, int id, QVariant& value) const override;
  bool setStaffAttribute(int staff, int voice, int id, const QVariant& value) override;

  void setStaffOptions(int options) override;
  void setVoiceOptions(int maxVoices, int maxStaves, int flags) override;
  void setViewOptions(int options) override;

  void insertStaff(int staff, int below) override;
  void insertStaves(int staff, int count) override;
  void moveStaves(int first, int last, int step) override;
  void deleteStaves(const ScoreLayoutSel& staves) override;
  void joinStaves(int staff) override;
  void splitStaff(int staff, int voice) override;

  void addVoices(int staff, int voice, int count, int below, int options) override;
  void removeVoices(int staff, int firstVoice, int count, int options) override;
  void moveVoices(int staff, int voice, int count, int step) override;

  void setSelectedStaves(const ScoreLayoutSel& staves) override;
  ScoreLayoutSel selectedStaves() const override { return selection; }
  void selectAllStaves() override;
  void setCurrentCell(int staff, int column) override;
  int currentStaff() const override { return curStaff; }
  int currentColumn() const override { return curColumn; }
  void ensureStaffVisible(int staff) override;

  void setColumns(const QVector<int>& ids) override;
  QVector<int> columns() const override { return columnIds; }
  QString columnTitle(int id) const override;

  void setZoom(double zoom) override;
  double zoom() const override { return zoomF; }

  void editCell(int staff, int column) override;
  bool isEditing() const override { return !field.isNull(); }
  void endEditing(bool cancel) override;
  void cancelDrag() override;
  QString keyboardTip() const override { return lastTip; }

  QColor hoverFill() const { return hoverColor; }
  void setHoverFill(const QColor& color);

  // Where things are drawn, in scene coordinates: a cell (column -1: the staff drawing), the
  // gap below a staff that a drag resizes, and the staff's five lines.
  QRectF cellRect(int staff, int column) const;
  QRectF gapRect(int staff) const;
  QRectF staffLinesRect(int staff) const;
  // The voice whose line of a per-voice cell, or whose note, lies at the scene point; -1 none.
  int voiceAt(int staff, const QPointF& scenePos) const;
  // The voice that per-voice edits act on.
  int currentVoice() const { return curVoice; }

  // Clef names as the editor shows them.
  static QString clefTitle(int code);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  enum class Drag { None, Pending, Staves, Distance };
  enum class CellKind { Text, Number, Sound, Clef, Group, Toggle, ReadOnly };
  struct Hit
  {
    int staff = -1;
    int column = -2; // -2 nothing, -1 the staff drawing
    bool gap = false;
  };
  struct Row
  {
    double top = 0, height = 0, staffTop = 0, spaceBelow = 0;
  };

  // ---- Geometry and drawing (StaffTemplateViewScene.cpp) ----
  void layoutGeometry();
  void rebuildScene();
  void drawHeader();
  void drawStaff(int staff);
  void drawGroups();
  void drawCells(int staff);
  void placeHoverAndCurrent();
  Hit hitAt(const QPointF& scenePos) const;
  // The boundary (0..staff count) nearest to a scene y, for dropping dragged staves.
  int boundaryAt(double y) const;
  double columnWidth(int id) const;
  double lineHeight() const;
  // The line of one voice in a per-voice cell.
  QRectF voiceLineRect(int staff, int column, int voice) const;
  QString cellText(int staff, int voice, int id) const;
  static CellKind cellKind(int id);
  static bool isPerVoice(int id);

  // ---- Editing ----
  void changeSelection(const ScoreLayoutSel& staves, bool notify);
  void clickSelect(int staff, Qt::KeyboardModifiers modifiers);
  // After a structural edit: staff i of before is staff map[i] now (-1 gone).
  void remapSelection(const QVector<int>& map, const ScoreLayoutSel& fallback);
  void setCurrent(int staff, int column, int voice);
  void updateKeyboardTip();
  bool commitAttribute(int staff, int voice, int id, const QVariant& value);
  void openField(int staff, int voice, int id);
  void openMenu(int staff, int voice, int id);
  QMenu* createClefMenu(int current);
  QMenu* createGroupMenu(int staff);
  void showContextMenu(const QPoint& globalPos);
  bool contiguousSelection(int& first, int& last) const;
  void moveSelectionBy(int step);
  void finishStaffDrag(bool drop);
  void updateDrag(const QPointF& scenePos);
  QVector<int> voicesOfStaff(int staff) const;
  bool canAddVoices(int staff, int count) const;

  StaffLayoutDom layout;
  ScoreLayoutSel selection;
  int anchorStaff = -1;
  int curStaff = -1;
  int curColumn = -1;
  int curVoice = 0;
  QVector<int> columnIds;
  int staffOptions = 0;
  int maxVoices = 0;
  int maxStaves = 0;
  int voiceFlags = 0;
  int viewOptions = 0;
  double zoomF = 1.0;
  QColor hoverColor{0xf7, 0xf7, 0xf7};
  int hoverStaff = -1;
  QString lastTip;

  // Geometry of the last layout pass.
  QVector<Row> rows;
  double headerHeight = 0;
  double columnsLeft = 0;
  QVector<double> columnLeft;
  double totalWidth = 0;
  QGraphicsRectItem* hoverItem = nullptr;
  QGraphicsRectItem* currentItem = nullptr;
  QGraphicsLineItem* dropItem = nullptr;

  Drag drag = Drag::None;
  QPointF pressScenePos;
  int dragStaff = -1;
  int dragStartValue = 0;
  bool dragChangeStarted = false;
  QByteArray dragStartXml;

  QPointer<QWidget> field;
  int fieldStaff = -1;
  int fieldVoice = 0;
  int fieldId = 0;
};

} // namespace MrvTune
