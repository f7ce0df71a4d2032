// The plain staff-template editor: its edits of the layout XML and the signals that report them.

#include "platform/mrvtune/StaffTemplateView.h"

#include <QDomDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace MrvTune;

namespace {

QByteArray layout(const QStringList& names)
{
  // Builds a layout with an empty distances element and one staffLayout per name. Each staff has a
  // treble notation and a sound that carries transpose='2'.
  QByteArray xml = "<layout><distances/><staves>";
  for (const QString& n : names)
    xml += QString("<staffLayout description='%1'><notation defaultClef='treble'/>"
                   "<sound instr='1' volume='80' transpose='2'/></staffLayout>").arg(n).toUtf8();
  return xml + "</staves></layout>";
}

// Reads the staff descriptions back, in document order, from the editor's current XML.
QStringList staffNames(const StaffTemplateView& view)
{
  QDomDocument doc;
  doc.setContent(view.layoutXml());
  QStringList names;
  for (QDomElement e = doc.documentElement().firstChildElement("staves").firstChildElement("staffLayout");
       !e.isNull(); e = e.nextSiblingElement("staffLayout"))
    names << e.attribute("description");
  return names;
}

TEST(StaffTemplateView, LayoutXmlRoundTripAndEmptyInput)
{
  StaffTemplateView view;
  view.setLayoutXml(layout({"A", "B"}));
  EXPECT_EQ(view.staffCount(), 2);
  EXPECT_EQ(staffNames(view), (QStringList{"A", "B"}));
  // The parts of the layout the editor does not show stay as they were.
  EXPECT_TRUE(view.layoutXml().contains("<distances/>"));
  // Empty input, an unterminated root and a wrong root element each leave zero staves.
  for (const QByteArray& bad : {QByteArray(), QByteArray("<layout"), QByteArray("<other/>")}) {
    view.setLayoutXml(bad);
    EXPECT_EQ(view.staffCount(), 0) << bad.constData();
  }
}

TEST(StaffTemplateView, StaffEditsAndTheirSignals)
{
  StaffTemplateView view;
  view.setLayoutXml(layout({"A", "B", "C"}));
  QSignalSpy inserted(&view, &systemTemplateEditor::stavesInserted);
  QSignalSpy moved(&view, &systemTemplateEditor::stavesMoved);
  QSignalSpy deleted(&view, &systemTemplateEditor::stavesDeleted);
  QSignalSpy content(&view, &systemTemplateEditor::contentChanged);

  view.insertStaff(1, 1); // a copy of B below it
  EXPECT_EQ(staffNames(view), (QStringList{"A", "B", "B", "C"}));
  ASSERT_EQ(inserted.size(), 1);
  // The three signal values are reported as {2, 1, 1} for this insert.
  EXPECT_EQ(inserted[0], (QList<QVariant>{2, 1, 1}));
  view.insertStaff(0, 0); // a copy of A above it; the source is counted after the insertion
  EXPECT_EQ(inserted[1], (QList<QVariant>{0, 1, 1}));

  view.setLayoutXml(layout({"A", "B", "C", "D"}));
  // Staves 1 to 2 (B and C) move down by one past D: A, B, C, D becomes A, D, B, C.
  view.moveStaves(1, 2, 1);
  EXPECT_EQ(staffNames(view), (QStringList{"A", "D", "B", "C"}));
  view.moveStaves(0, 0, -1); // beyond the top: nothing happens
  EXPECT_EQ(moved.size(), 1);

  bool refuse = true;
  QObject::connect(&view, &systemTemplateEditor::askForStavesDelete, [&](ScoreLayoutSel, bool& ok) { ok = !refuse; });
  // The askForStavesDelete handler refuses, so all four staves stay.
  view.deleteStaves({3, 0});
  EXPECT_EQ(view.staffCount(), 4);
  refuse = false;
  // Index 9 is ignored. Staves 0 and 3 (A and C) go, and the signal carries the sorted selection
  // {0, 3}.
  view.deleteStaves({3, 0, 9});
  EXPECT_EQ(staffNames(view), (QStringList{"D", "B"}));
  ASSERT_EQ(deleted.size(), 1);
  EXPECT_EQ(deleted[0][0].value<ScoreLayoutSel>(), (ScoreLayoutSel{0, 3}));
  // contentChanged fired four times: two inserts, one move and one delete.
  EXPECT_EQ(content.size(), 4);
}

TEST(StaffTemplateView, VoicesAndClefs)
{
  StaffTemplateView view;
  view.setLayoutXml(layout({"A"}));
  QSignalSpy inserted(&view, &systemTemplateEditor::voicesInserted);
  QSignalSpy deleted(&view, &systemTemplateEditor::voicesDeleted);

  // Two voices are added to staff 0, so the count goes from 1 to 3 and the signal carries {0, 1,
  // 2, 0}.
  view.addVoices(0, 0, 2, 1, 1);
  EXPECT_EQ(view.voiceCount(0), 3);
  EXPECT_EQ(inserted[0], (QList<QVariant>{0, 1, 2, 0}));
  // Only the first sound of a staff carries its transposition.
  EXPECT_EQ(view.layoutXml().count("transpose="), 1);

  view.removeVoices(0, 1, 2, 1);
  EXPECT_EQ(view.voiceCount(0), 1);
  EXPECT_EQ(deleted[0], (QList<QVariant>{0, 1, 2}));
  // Removing the only remaining voice is refused, so the count stays at 1.
  view.removeVoices(0, 0, 1, 1); // the last voice stays
  EXPECT_EQ(view.voiceCount(0), 1);

  QVariant clef;
  ASSERT_TRUE(view.staffAttribute(0, 0, systemTemplateEditor::ATTR_CLEF, clef));
  EXPECT_EQ(clef.toInt(), 0x58);
  // Each clef code that is set reads back unchanged. Staff 5 does not exist, so the read there
  // fails.
  for (int code : {0x4A, 0x51, 0x98, 0x50, 0x0A, 0x81}) {
    ASSERT_TRUE(view.setStaffAttribute(0, 0, systemTemplateEditor::ATTR_CLEF, code));
    view.staffAttribute(0, 0, systemTemplateEditor::ATTR_CLEF, clef);
    EXPECT_EQ(clef.toInt(), code);
  }
  EXPECT_FALSE(view.staffAttribute(5, 0, systemTemplateEditor::ATTR_CLEF, clef));
}

TEST(StaffTemplateView, SelectionAndColumns)
{
  StaffTemplateView view;
  view.setLayoutXml(layout({"A", "B", "C"}));
  // The index 7 and the duplicate 2 are dropped, leaving the selection {0, 2}.
  view.setSelectedStaves({2, 0, 7, 2});
  EXPECT_EQ(view.selectedStaves(), (ScoreLayoutSel{0, 2}));
  QSignalSpy columns(&view, &systemTemplateEditor::columnsChanged);
  view.setColumns({9, 1});
  // Setting the same columns again emits no second columnsChanged.
  view.setColumns({9, 1});
  EXPECT_EQ(columns.size(), 1);
  EXPECT_EQ(view.columns(), (QVector<int>{9, 1}));
}

} // namespace
