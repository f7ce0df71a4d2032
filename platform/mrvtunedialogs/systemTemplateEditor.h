#pragma once
// The staff-template editor the library hands out: a view of a staff layout (the layout XML
// of the score library: `layout` / `staves` / one `staffLayout` per staff with one `sound`
// per voice) that the voice panel places, drives through the operations below and follows
// through the signals.
//
// Every change the user makes is reported by exactly one kind of signal, after the layout
// already holds it: a structural edit by its own signal (stavesInserted, stavesMoved,
// stavesDeleted, voicesInserted, voicesMoved, voicesDeleted), any other edit by
// contentChanged (joining and splitting staves announce themselves first through stavesJoined
// and stavesSplit), and a change that runs while the user drags by contentChangedStart, one
// contentChangedModified per step and contentChangedFinished at the end. Operations the host
// calls report the same way; setLayoutXml, setStaffAttribute and setSelectedStaves report no
// content change.

#include "platform/mrvtune/mrvtuneRecords.h"

#include <QByteArray>
#include <QGraphicsView>
#include <QString>
#include <QVariant>
#include <QVector>

namespace MrvTune {

// Attribute ids of staffAttribute and of the columns. Per-voice attributes take the voice.
enum StaffAttr : int {
  AttrDescription = 2,   // text: the staff's description (the voices' names)
  AttrName = 3,          // text: instrument name printed before the staff
  AttrAbbrev = 4,        // text: short instrument name
  AttrSound = 5,         // int per voice: General MIDI program 0..127
  AttrVolume = 6,        // int per voice: 0..127
  AttrPanorama = 7,      // int per voice: -64..63
  AttrClef = 9,          // int: the score library's one-byte clef code
  AttrTransposition = 10,// int: semitones, written pitch = sounding pitch minus this
  AttrVoices = 11,       // int: voices of the staff (read only; voices change through addVoices)
  AttrGroup = 12,        // int: brace or bracket starting here, symbol | (staves << 8); 0 none
  AttrDistTop = 33,      // int: space above the staff, in staff spaces
  AttrDistBottom = 34,   // int: space below the staff
  AttrDistGroup = 35,    // int: extra space to the next staff
  AttrBarlines = 36,     // bool: bar lines run on to the next staff
  AttrChannel = 37,      // int per voice: preferred output channel 1..16, 0 none
  AttrPercussion = 39,   // bool per voice: the voice plays the drum kit
};
// Symbols of AttrGroup.
enum StaffGroupSymbol : int { GroupNone = 0, GroupBrace = 1, GroupBracket = 2 };

class systemTemplateEditor : public QGraphicsView
{
  Q_OBJECT
public:
  // Attribute id of a staff's clef, as the score library's one-byte clef code.
  static constexpr int ATTR_CLEF = AttrClef;

  explicit systemTemplateEditor(QWidget* parent = nullptr) : QGraphicsView(parent) {}

  // ---- Layout ----------------------------------------------------------------------------
  // Shows a layout (UTF-8; empty or no layout gives an empty one). The selection stays as it
  // is; indexes beyond the new staves are the host's to drop.
  virtual void setLayoutXml(const QByteArray& xml) = 0;
  virtual QByteArray layoutXml() const = 0;
  virtual int staffCount() const = 0;
  virtual int voiceCount(int staff) const = 0;
  // False for an unknown staff, voice or id (value untouched).
  virtual bool staffAttribute(int staff, int voice, int id, QVariant& value) const = 0;
  virtual bool setStaffAttribute(int staff, int voice, int id, const QVariant& value) = 0;

  // ---- Set-up ----------------------------------------------------------------------------
  // Staff options: StaffOptNoNames hides the instrument names in the drawing.
  virtual void setStaffOptions(int options) = 0;
  // Voice options: at most maxVoices voices per staff (0: no limit), at most maxStaves staves
  // (0: no limit); flags are reserved.
  virtual void setVoiceOptions(int maxVoices, int maxStaves, int flags) = 0;
  // View options: ViewOptNoHeader hides the column titles.
  virtual void setViewOptions(int options) = 0;

  // ---- Staves ----------------------------------------------------------------------------
  // A copy of the staff above it (below 0) or below it (below 1).
  virtual void insertStaff(int staff, int below) = 0;
  // Count new one-voice treble staves at the index.
  virtual void insertStaves(int staff, int count) = 0;
  // The staves first..last by step places (negative: up).
  virtual void moveStaves(int first, int last, int step) = 0;
  // Asks askForStavesDelete first.
  virtual void deleteStaves(const ScoreLayoutSel& staves) = 0;
  // The staff and the one below become one staff with the voices of both.
  virtual void joinStaves(int staff) = 0;
  // The voices from `voice` on go to a new staff below.
  virtual void splitStaff(int staff, int voice) = 0;

  // ---- Voices ----------------------------------------------------------------------------
  // Count copies of voice `voice`, put in before it (below 0) or after it (below 1); options
  // are reserved.
  virtual void addVoices(int staff, int voice, int count, int below, int options) = 0;
  // Asks askForVoicesDelete first; a staff keeps at least one voice.
  virtual void removeVoices(int staff, int firstVoice, int count, int options) = 0;
  virtual void moveVoices(int staff, int voice, int count, int step) = 0;

  // ---- Selection and current cell ----------------------------------------------------------
  virtual void setSelectedStaves(const ScoreLayoutSel& staves) = 0;
  virtual ScoreLayoutSel selectedStaves() const = 0;
  virtual void selectAllStaves() = 0;
  // Column -1 is the staff itself, otherwise an index into columns().
  virtual void setCurrentCell(int staff, int column) = 0;
  virtual int currentStaff() const = 0;
  virtual int currentColumn() const = 0;
  virtual void ensureStaffVisible(int staff) = 0;

  // ---- Columns ---------------------------------------------------------------------------
  virtual void setColumns(const QVector<int>& ids) = 0;
  virtual QVector<int> columns() const = 0;
  virtual QString columnTitle(int id) const = 0;

  // ---- Zoom ------------------------------------------------------------------------------
  virtual void setZoom(double zoom) = 0;
  virtual double zoom() const = 0;

  // ---- Editing in place ------------------------------------------------------------------
  // Opens the cell's editor: a text or number field, a menu (sound, clef, group) or a toggle.
  virtual void editCell(int staff, int column) = 0;
  virtual bool isEditing() const = 0;
  // Closes an open text or number field, taking its value unless cancelled.
  virtual void endEditing(bool cancel) = 0;
  // Ends a running drag as if it had not happened (contentChangedFinished(true) when the
  // drag had started a change).
  virtual void cancelDrag() = 0;
  // What the keys do at the current cell (the text keyboardTooltip last reported).
  virtual QString keyboardTip() const = 0;

  enum StaffOption { StaffOptNoNames = 0x01 };
  enum ViewOption { ViewOptNoHeader = 0x01 };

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
