// The library's staff-template editor: its edits of the layout XML, the one report each edit
// makes, and what mouse and keyboard do.

#include "platform/mrvtunedialogs/StaffTemplateView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDomDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace MrvTune;

namespace {

// One staff of a test layout: its name fills the description, instrument name and abbreviation,
// voices sets the number of sound elements, and extra is raw XML placed after the instrument.
struct StaffDef
{
  StaffDef(const QString& staffName, int voiceCount = 1, const QString& children = QString())
    : name(staffName), voices(voiceCount), extra(children)
  {
  }

  QString name;
  int voices;
  QString extra; // further children of the staff element
};

QByteArray layout(const QList<StaffDef>& staves)
{
  // The empty distances element ahead of the staves is the unshown part the round-trip test looks
  // for.
  QByteArray xml = "<layout><distances/><staves>";
  for (const StaffDef& s : staves) {
    xml += QString("<staffLayout description='%1'><notation defaultClef='treble'/>"
                   "<distances top='4' bottom='4'/><instrument name='%1' abbrev='%1.'/>%2")
             .arg(s.name, s.extra).toUtf8();
    for (int v = 0; v < s.voices; ++v)
      xml += QString("<sound instr='%1' volume='80'%2/>").arg(v).arg(v == 0 ? " transpose='2'" : "").toUtf8();
    xml += "</staffLayout>";
  }
  return xml + "</staves></layout>";
}

// One single-voice staff per name, without extra children.
QByteArray names(const QStringList& list)
{
  QList<StaffDef> defs;
  for (const QString& n : list)
    defs.append(StaffDef(n));
  return layout(defs);
}

// Reads the names back from the serialised XML, not from the view's model; XML that fails to parse
// gives an empty list.
QStringList staffNames(const systemTemplateEditor& view)
{
  QDomDocument doc;
  doc.setContent(view.layoutXml());
  QStringList list;
  for (QDomElement e = doc.documentElement().firstChildElement("staves").firstChildElement("staffLayout");
       !e.isNull(); e = e.nextSiblingElement("staffLayout"))
    list << e.attribute("description");
  return list;
}

// "brace 0+2" for a brace from staff 0 over two staves, one entry per group.
QStringList groups(const systemTemplateEditor& view)
{
  QStringList list;
  for (int s = 0; s < view.staffCount(); ++s) {
    QVariant g;
    // The group value is read from voice 0: its low byte is the kind and the bits from 8 up are
    // the staff count, so GroupBrace | (3 << 8) on staff 1 prints "brace 1+3". Any kind other than
    // GroupBrace prints as "bracket".
    view.staffAttribute(s, 0, AttrGroup, g);
    if (g.toInt() != 0)
      list << QString("%1 %2+%3").arg((g.toInt() & 0xFF) == GroupBrace ? "brace" : "bracket").arg(s).arg(g.toInt() >> 8);
  }
  return list;
}

// Every change report of the editor, in order, with its arguments.
class Reports : public QObject
{
public:
  // Each lambda has this object as its context, so the connections end when the Reports object is
  // destroyed.
  explicit Reports(systemTemplateEditor& view)
  {
    using E = systemTemplateEditor;
    connect(&view, &E::contentChanged, this, [this] { log << "content"; });
    connect(&view, &E::contentChangedStart, this, [this] { log << "start"; });
    connect(&view, &E::contentChangedModified, this, [this] { log << "modified"; });
    connect(&view, &E::contentChangedFinished, this, [this](bool c) { log << QString("finished(%1)").arg(c); });
    connect(&view, &E::stavesInserted, this,
            [this](int a, int b, int c) { log << QString("stavesInserted(%1,%2,%3)").arg(a).arg(b).arg(c); });
    connect(&view, &E::stavesMoved, this,
            [this](int a, int b, int c) { log << QString("stavesMoved(%1,%2,%3)").arg(a).arg(b).arg(c); });
    connect(&view, &E::stavesDeleted, this, [this](ScoreLayoutSel s) {
      QStringList l;
      for (int i : s)
        l << QString::number(i);
      log << QString("stavesDeleted(%1)").arg(l.join(","));
    });
    connect(&view, &E::stavesJoined, this, [this](int s) { log << QString("stavesJoined(%1)").arg(s); });
    connect(&view, &E::stavesSplit, this, [this](int s, int v) { log << QString("stavesSplit(%1,%2)").arg(s).arg(v); });
    connect(&view, &E::voicesInserted, this, [this](int a, int b, int c, int d) {
      log << QString("voicesInserted(%1,%2,%3,%4)").arg(a).arg(b).arg(c).arg(d);
    });
    connect(&view, &E::voicesMoved, this, [this](int a, int b, int c, int d) {
      log << QString("voicesMoved(%1,%2,%3,%4)").arg(a).arg(b).arg(c).arg(d);
    });
    connect(&view, &E::voicesDeleted, this,
            [this](int a, int b, int c) { log << QString("voicesDeleted(%1,%2,%3)").arg(a).arg(b).arg(c); });
    connect(&view, &E::transposeNotes, this, [this](QVector<int> v, QVector<int> d) {
      // Only the number of voices and the first delta are logged; d.value(0) gives 0 if no delta
      // is sent.
      log << QString("transpose(%1 voices,%2)").arg(v.size()).arg(d.value(0));
    });
  }
  // Returns and clears the log, so each check sees only the reports since the previous take.
  QStringList take()
  {
    QStringList l = log;
    log.clear();
    return l;
  }
  QStringList log;
};

} // namespace

TEST(StaffTemplateView, LayoutXmlRoundTripAndEmptyInput)
{
  StaffTemplateView view;
  view.setLayoutXml(names({"A", "B"}));
  EXPECT_EQ(view.staffCount(), 2);
  EXPECT_EQ(staffNames(view), (QStringList{"A", "B"}));
  // The parts of the layout the editor does not show stay as they were.
  EXPECT_TRUE(view.layoutXml().contains("<distances/>"));
  // The last one nests deeper than the parser's stack holds.
  const QByteArray deep = "<layout><staves>" + QByteArray("<n>").repeated(100000) + QByteArray("</n>").repeated(100000)
                          + "</staves></layout>";
  // Every bad input comes after a valid two-staff layout, so a failed load must leave no staves
  // behind instead of keeping the old ones.
  for (const QByteArray& bad : {QByteArray(), QByteArray("<layout"), QByteArray("<other/>"), deep}) {
      view.setLayoutXml(bad);
      // The first 40 bytes identify the failing input.
      EXPECT_EQ(view.staffCount(), 0) << bad.left(40).constData();
  }
}

// Each edit is in the layout when its one report arrives, and no edit reports twice.
TEST(StaffTemplateView, EachEditMakesExactlyOneReport)
{
  // what names the case, after is the expected staff order and reports is the exact report
  // sequence.
  struct Case
  {
    const char* what;
    std::function<void(StaffTemplateView&)> edit;
    QStringList after;
    QStringList reports;
  };
  const QStringList abc{"A", "B", "C"};
  // Staff reports read (position, count, source): copying B below it gives (2,1,1), and copying A
  // above it gives (0,1,1) because A then sits at 1. New blank staves have source -1. A move past
  // the top, joining the last staff and out-of-range indexes such as 9 are dropped without a
  // report, and deleted indexes are reported sorted.
  const Case cases[] = {
    {"copy below", [](auto& v) { v.insertStaff(1, 1); }, {"A", "B", "B", "C"}, {"stavesInserted(2,1,1)"}},
    // The source is counted after the insertion.
    {"copy above", [](auto& v) { v.insertStaff(0, 0); }, {"A", "A", "B", "C"}, {"stavesInserted(0,1,1)"}},
    {"copy of the last below it", [](auto& v) { v.insertStaff(2, 1); }, {"A", "B", "C", "C"}, {"stavesInserted(3,1,2)"}},
    {"new staves", [](auto& v) { v.insertStaves(3, 2); }, {"A", "B", "C", "Stimme", "Stimme"}, {"stavesInserted(3,2,-1)"}},
    {"move up", [](auto& v) { v.moveStaves(1, 2, -1); }, {"B", "C", "A"}, {"stavesMoved(1,2,-1)"}},
    {"move down two", [](auto& v) { v.moveStaves(0, 0, 2); }, {"B", "C", "A"}, {"stavesMoved(0,0,2)"}},
    {"move beyond the top", [](auto& v) { v.moveStaves(0, 0, -1); }, abc, {}},
    {"delete", [](auto& v) { v.deleteStaves({2, 0, 9}); }, {"B"}, {"stavesDeleted(0,2)"}},
    {"join", [](auto& v) { v.joinStaves(0); }, {"A", "C"}, {"stavesJoined(0)", "content"}},
    {"join the last", [](auto& v) { v.joinStaves(2); }, abc, {}},
    {"voice", [](auto& v) { v.addVoices(1, 0, 1, 1, 1); }, abc, {"voicesInserted(1,1,1,0)"}},
    {"voice before", [](auto& v) { v.addVoices(1, 0, 2, 0, 0); }, abc, {"voicesInserted(1,0,2,2)"}},
  };
  for (const Case& c : cases) {
    // A fresh view per case keeps the cases independent.
    StaffTemplateView view;
    view.setLayoutXml(names(abc));
    // Attached after loading, so the load itself never shows up in the expected reports.
    Reports reports(view);
    QStringList seenNames;
    // The report comes after the edit: the host reads the new layout at once.
    QObject::connect(&view, &systemTemplateEditor::stavesInserted, [&] { seenNames = staffNames(view); });
    c.edit(view);
    EXPECT_EQ(staffNames(view), c.after) << c.what;
    EXPECT_EQ(reports.take(), c.reports) << c.what;
    // Only cases that emitted stavesInserted have captured names to compare.
    if (!seenNames.isEmpty()) {
      EXPECT_EQ(seenNames, c.after) << c.what;
    }
  }
}

TEST(StaffTemplateView, RefusedDeletesChangeNothing)
{
  StaffTemplateView view;
  // A has two voices, so a voice removal can be asked for at all.
  view.setLayoutXml(layout({{"A", 2}, {"B"}}));
  const QByteArray before = view.layoutXml();
  Reports reports(view);
  // The handlers answer through the bool reference; without a context object the lambdas run
  // directly, so ok is set before the editor goes on.
  QObject::connect(&view, &systemTemplateEditor::askForStavesDelete, [](ScoreLayoutSel, bool& ok) { ok = false; });
  QObject::connect(&view, &systemTemplateEditor::askForVoicesDelete, [](int, int, int, bool& ok) { ok = false; });
  view.deleteStaves({0});
  view.removeVoices(0, 1, 1, 1);
  view.removeVoices(1, 0, 1, 1); // a staff keeps one voice anyway
  // The XML must be byte for byte unchanged, and no report of any kind may be sent.
  EXPECT_EQ(view.layoutXml(), before);
  EXPECT_TRUE(reports.take().isEmpty());
}

// The transposition of a staff belongs to its first sound, whatever happens to its voices.
TEST(StaffTemplateView, VoiceEditsKeepTheStaffsTransposition)
{
  StaffTemplateView view;
  // The first argument caps each staff at two voices, as the failed third voice below shows.
  view.setVoiceOptions(2, 0, 0);
  view.setLayoutXml(layout({{"A", 2}, {"B"}}));
  Reports reports(view);
  auto transposition = [&](int staff) {
    QVariant t;
    view.staffAttribute(staff, 0, AttrTransposition, t);
    return t.toInt();
  };
  auto sound = [&](int staff, int voice) {
    QVariant s;
    view.staffAttribute(staff, voice, AttrSound, s);
    return s.toInt();
  };

  view.addVoices(0, 0, 1, 1, 1); // a third voice is beyond the limit
  // Joining A's two voices with B's one would also exceed two, so both edits are refused without
  // reports.
  view.joinStaves(0);
  EXPECT_TRUE(reports.take().isEmpty());

  // Moving voice 1 to the front puts instr 1 first, but the transposition of 2 stays with whatever
  // sound is first.
  view.moveVoices(0, 1, 1, -1);
  EXPECT_EQ(reports.take(), QStringList{"voicesMoved(0,1,1,-1)"});
  EXPECT_EQ(sound(0, 0), 1);
  EXPECT_EQ(transposition(0), 2);

  // Voice 1, now the instr 0 sound, is split off into a copy named A that gets the same
  // transposition.
  view.splitStaff(0, 1);
  EXPECT_EQ(reports.take(), (QStringList{"stavesSplit(0,1)", "content"}));
  EXPECT_EQ(staffNames(view), (QStringList{"A", "A", "B"}));
  EXPECT_EQ(sound(1, 0), 0);
  EXPECT_EQ(transposition(1), 2);

  // Rejoining the split staff with B leaves two staves, the second with two voices.
  view.joinStaves(1);
  EXPECT_EQ(reports.take(), (QStringList{"stavesJoined(1)", "content"}));
  EXPECT_EQ(view.voiceCount(1), 2);
  EXPECT_EQ(transposition(1), 2);

  // Removing the first voice moves the transposition to the voice that becomes first.
  view.removeVoices(1, 0, 1, 0);
  EXPECT_EQ(reports.take(), QStringList{"voicesDeleted(1,0,1)"});
  EXPECT_EQ(transposition(1), 2);
  // One transpose attribute per staff, on each staff's first sound, and none left on removed or
  // moved voices.
  EXPECT_EQ(view.layoutXml().count("transpose="), 2);
}

TEST(StaffTemplateView, GroupsFollowTheStaves)
{
  StaffTemplateView view;
  // The bracket element on A covers A, B and C.
  view.setLayoutXml(layout({{"A", 1, "<bracket type='bracket' staves='3'/>"}, {"B"}, {"C"}, {"D"}}));
  EXPECT_EQ(groups(view), QStringList{"bracket 0+3"});
  // A copy of B inside the group grows it from three staves to four.
  view.insertStaff(1, 1); // inside the group
  EXPECT_EQ(groups(view), QStringList{"bracket 0+4"});
  view.insertStaff(4, 0); // a copy of D next to the group stays outside
  EXPECT_EQ(groups(view), QStringList{"bracket 0+4"});
  // Deleting A, the group's first staff, moves the group to the next staff and shrinks it to B, B,
  // C.
  view.deleteStaves({0});
  EXPECT_EQ(groups(view), QStringList{"bracket 0+3"});
  // Moving the first B down three gives B, C, D, B, D, and the group keeps only B and C.
  view.moveStaves(0, 0, 3); // B leaves the group at its end
  EXPECT_EQ(staffNames(view), (QStringList{"B", "C", "D", "B", "D"}));
  EXPECT_EQ(groups(view), QStringList{"bracket 0+2"});
  // A new group takes its staves out of the old one, which keeps too few to stay.
  ASSERT_TRUE(view.setStaffAttribute(1, 0, AttrGroup, GroupBrace | (3 << 8)));
  EXPECT_EQ(groups(view), (QStringList{"brace 1+3"}));
  // A group of four from staff 2 would reach past the last of five staves, so it is refused.
  EXPECT_FALSE(view.setStaffAttribute(2, 0, AttrGroup, GroupBrace | (4 << 8)));
  // Only the brace remains as a bracket element in the XML: the old bracket is gone and the
  // refused group was never written.
  EXPECT_EQ(view.layoutXml().count("<bracket"), 1);
}

TEST(StaffTemplateView, AttributesAndTheirLimits)
{
  StaffTemplateView view;
  view.setLayoutXml(layout({{"A", 2}}));
  QVariant clef;
  // The treble clef written by layout() reads back as the code the test expects.
  ASSERT_TRUE(view.staffAttribute(0, 0, AttrClef, clef));
  EXPECT_EQ(clef.toInt(), 0x58);
  // Each of these clef codes must round-trip through set and get.
  for (int code : {0x4A, 0x51, 0x98, 0x50, 0x0A, 0x81, 0x53}) {
    ASSERT_TRUE(view.setStaffAttribute(0, 0, AttrClef, code));
    view.staffAttribute(0, 0, AttrClef, clef);
    EXPECT_EQ(clef.toInt(), code);
  }
  struct Refused
  {
    int staff, voice, id;
    QVariant value;
  };
  // Each case is out of bounds in a different way: a missing staff, an unaccepted clef code, a
  // third voice, volume 128, panorama -65, three voices, top distance 41 and an unknown attribute
  // id.
  const Refused refused[] = {{5, 0, AttrClef, 0x58}, {0, 0, AttrClef, 0x07}, {0, 2, AttrVolume, 80},
                             {0, 1, AttrVolume, 128}, {0, 0, AttrPanorama, -65}, {0, 0, AttrVoices, 3},
                             {0, 0, AttrDistTop, 41}, {0, 0, 1000, 1}};
  for (const Refused& r : refused)
    EXPECT_FALSE(view.setStaffAttribute(r.staff, r.voice, r.id, r.value)) << r.id;
  // Reading from a voice that does not exist fails as well.
  EXPECT_FALSE(view.staffAttribute(0, 2, AttrSound, clef));
  QVariant voices;
  view.staffAttribute(0, 0, AttrVoices, voices);
  // None of the refused writes changed the voice count.
  EXPECT_EQ(voices.toInt(), 2);
}

// ---- Mouse and keyboard ------------------------------------------------------------------------

class StaffTemplateViewInput : public ::testing::Test
{
protected:
  // The view is shown and events are processed so its geometry is laid out before the tests derive
  // positions from staffLinesRect and gapRect.
  void SetUp() override
  {
    view.setColumns({AttrName, AttrSound, AttrClef, AttrVolume});
    view.setLayoutXml(names({"A", "B", "C", "D"}));
    view.resize(900, 400);
    view.show();
    QApplication::processEvents();
  }
  QPoint at(const QPointF& scene) const { return view.mapFromScene(scene); }
  void mouse(QEvent::Type type, const QPointF& scene, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers mods = Qt::NoModifier)
  {
    // A move event carries NoButton as the trigger, with the held buttons in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at(scene), view.viewport()->mapToGlobal(at(scene)), button, buttons, mods);
    // Mouse events go to the viewport, where the view handles them, and not to the view widget
    // itself.
    QApplication::sendEvent(view.viewport(), &event);
  }
  void click(int staff, Qt::KeyboardModifiers mods = Qt::NoModifier)
  {
    const QPointF p = view.staffLinesRect(staff).center();
    mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
    mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&view, Qt::Key(k), mods); }

  StaffTemplateView view;
};

TEST_F(StaffTemplateViewInput, ClicksAndArrowsSelect)
{
  QSignalSpy selection(&view, &systemTemplateEditor::selectionChanged);
  QSignalSpy tips(&view, &systemTemplateEditor::keyboardTooltip);
  // A click selects one staff, Shift extends the range to 1..3 and Ctrl toggles 2 off, each
  // emitting one selectionChanged.
  click(1);
  EXPECT_EQ(view.selectedStaves(), ScoreLayoutSel{1});
  click(3, Qt::ShiftModifier);
  EXPECT_EQ(view.selectedStaves(), (ScoreLayoutSel{1, 2, 3}));
  click(2, Qt::ControlModifier);
  EXPECT_EQ(view.selectedStaves(), (ScoreLayoutSel{1, 3}));
  EXPECT_EQ(selection.size(), 3);
  key(Qt::Key_Up);
  // Up with {1,3} selected leaves only staff 1, and Shift+Down then extends that to {1,2}.
  EXPECT_EQ(view.selectedStaves(), ScoreLayoutSel{1});
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(view.selectedStaves(), (ScoreLayoutSel{1, 2}));
  // The keys of the staff, then those of a cell.
  EXPECT_TRUE(view.keyboardTip().contains("Strg+J"));
  // Right enters the first cell, the AttrName column, and sends one keyboard tip for it.
  key(Qt::Key_Right);
  EXPECT_EQ(view.currentColumn(), 0);
  ASSERT_EQ(tips.size(), 1);
  EXPECT_TRUE(tips[0][0].toString().startsWith("Name:"));
}

TEST_F(StaffTemplateViewInput, DraggingStavesIsOneMove)
{
  Reports reports(view);
  click(2);
  click(3, Qt::ShiftModifier);
  const QPointF from = view.staffLinesRect(3).center();
  // The drop point lies 10 units above staff 0's centre, so the dragged staves land before staff
  // 0.
  const QPointF to = view.staffLinesRect(0).center() - QPointF(0, 10);
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  // The intermediate move must not produce its own report: the whole drag ends in one stavesMoved
  // on release.
  mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  mouse(QEvent::MouseMove, to, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  EXPECT_EQ(reports.take(), QStringList{"stavesMoved(2,3,-2)"});
  EXPECT_EQ(staffNames(view), (QStringList{"C", "D", "A", "B"}));
  // The selection follows the moved staves to their new rows.
  EXPECT_EQ(view.selectedStaves(), (ScoreLayoutSel{0, 1}));

  // Escape drops a drag without a move.
  mouse(QEvent::MouseButtonPress, view.staffLinesRect(0).center(), Qt::LeftButton);
  mouse(QEvent::MouseMove, view.staffLinesRect(3).center(), Qt::LeftButton);
  // Escape during the drag makes the later release do nothing.
  key(Qt::Key_Escape);
  mouse(QEvent::MouseButtonRelease, view.staffLinesRect(3).center(), Qt::NoButton);
  EXPECT_TRUE(reports.take().isEmpty());

  // Ctrl+Down moves the selected C and D down one, giving A, C, D, B; Delete then removes them,
  // leaving A and B.
  key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(reports.take(), QStringList{"stavesMoved(0,1,1)"});
  key(Qt::Key_Delete);
  EXPECT_EQ(reports.take(), QStringList{"stavesDeleted(1,2)"});
  EXPECT_EQ(staffNames(view), (QStringList{"A", "B"}));
  key(Qt::Key_Insert);
  // Insert copies staff 1 below itself, the same report as insertStaff(1,1) in the table above.
  EXPECT_EQ(reports.take(), QStringList{"stavesInserted(2,1,1)"});
}

// Resizing the gap below a staff is a change that runs while the mouse moves.
TEST_F(StaffTemplateViewInput, GapDragReportsStartModifiedFinished)
{
  Reports reports(view);
  auto bottom = [&] {
    QVariant d;
    view.staffAttribute(0, 0, AttrDistBottom, d);
    return d.toInt();
  };
  const QByteArray before = view.layoutXml();
  // The grip is the middle of the gap below staff 0.
  const QPointF grip = view.gapRect(0).center();
  mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  mouse(QEvent::MouseMove, grip + QPointF(0, 1), Qt::LeftButton); // less than a unit: nothing yet
  mouse(QEvent::MouseMove, grip + QPointF(0, 6), Qt::LeftButton);
  mouse(QEvent::MouseMove, grip + QPointF(0, 12), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, grip + QPointF(0, 12), Qt::NoButton);
  // Each move that changes the value sends one modified, and a committed release sends finished
  // with 0; the bottom distance rose from 4, set by layout(), to 8.
  EXPECT_EQ(reports.take(), (QStringList{"start", "modified", "modified", "finished(0)"}));
  EXPECT_EQ(bottom(), 8);

  const QByteArray changed = view.layoutXml();
  mouse(QEvent::MouseButtonPress, view.gapRect(0).center(), Qt::LeftButton);
  mouse(QEvent::MouseMove, view.gapRect(0).center() + QPointF(0, 9), Qt::LeftButton);
  key(Qt::Key_Escape);
  mouse(QEvent::MouseButtonRelease, view.gapRect(0).center(), Qt::NoButton);
  // After Escape, finished carries 1 and the layout returns to its state before this drag, not to
  // its state before the first.
  EXPECT_EQ(reports.take(), (QStringList{"start", "modified", "modified", "finished(1)"}));
  EXPECT_EQ(view.layoutXml(), changed);
  EXPECT_NE(changed, before);
}

TEST_F(StaffTemplateViewInput, CellsEditInPlace)
{
  Reports reports(view);
  click(1);
  key(Qt::Key_Right);
  key(Qt::Key_Return);
  // The in-place editor is a QLineEdit created in the viewport; Return commits it with one content
  // report.
  auto* field = view.viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(field && view.isEditing());
  field->setText("Oboe");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(view.isEditing());
  EXPECT_EQ(reports.take(), QStringList{"content"});
  // The staff's description followed the name it carried.
  EXPECT_EQ(staffNames(view), (QStringList{"A", "Oboe", "C", "D"}));

  // Escape leaves the cell as it was.
  key(Qt::Key_Return);
  field = view.viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(field);
  field->setText("Fagott");
  // Escape closes the editor without writing its text.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(staffNames(view)[1], "Oboe");

  // The clef comes from a menu.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    for (QAction* a : menu->actions())
      if (a->text() == "Bassschlüssel")
        menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  view.editCell(1, 2);
  QVariant clef;
  view.staffAttribute(1, 0, AttrClef, clef);
  // The chosen entry's clef code is stored, and exactly one content report is sent.
  EXPECT_EQ(clef.toInt(), 0x4A);
  EXPECT_EQ(reports.take(), QStringList{"content"});
  EXPECT_TRUE(reports.take().isEmpty());
}

// The editor sits in a voice panel of a document's view. A document closed while one of the
// editor's menus runs (a file opened from outside does that) deletes the panel, the editor and,
// as the editor's child, the menu; the editor's code after the menu must not delete it again.
TEST(StaffTemplateView, OwnerDeletedWhileAMenuRuns)
{
  const struct {
    const char* what;
    std::function<void(StaffTemplateView&)> open;
  } menus[] = {
      {"the sound column's menu", [](StaffTemplateView& v) { v.editCell(1, 1); }},
      {"the clef column's menu", [](StaffTemplateView& v) { v.editCell(1, 2); }},
      {"the context menu",
       [](StaffTemplateView& v) {
         const QPoint at(5, 5);
         QContextMenuEvent event(QContextMenuEvent::Mouse, at, v.viewport()->mapToGlobal(at));
         QApplication::sendEvent(v.viewport(), &event);
       }},
  };
  // Each case needs its own owner because the timer deletes the owner.
  for (const auto& m : menus) {
    auto* owner = new QWidget;
    auto* view = new StaffTemplateView(owner);
    view->setColumns({AttrName, AttrSound, AttrClef, AttrVolume});
    view->setLayoutXml(names({"A", "B"}));
    owner->resize(900, 400);
    owner->show();
    QApplication::processEvents();
    // The QPointer becomes null once the view is destroyed with its owner.
    const QPointer<StaffTemplateView> alive(view);
    bool menuRan = false;
    // Fires inside the menu's loop: it records that a popup is open and deletes the owner, and
    // with it the view and the menu.
    QTimer::singleShot(0, [&menuRan, owner] {
      menuRan = qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
      delete owner;
    });
    m.open(*view);
    EXPECT_TRUE(menuRan) << m.what;
    // The view must be gone and the call must return without touching it again.
    EXPECT_TRUE(alive.isNull()) << m.what;
  }
}

TEST_F(StaffTemplateViewInput, ZoomIsClampedAndReported)
{
  QSignalSpy zoom(&view, &systemTemplateEditor::zoomChanged);
  // One Ctrl+Plus step gives 1.1.
  key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_NEAR(view.zoom(), 1.1, 1e-9);
  // Zoom is clamped to 3.0; setting 3.0 again changes nothing and sends no signal.
  view.setZoom(10);
  EXPECT_EQ(view.zoom(), 3.0);
  view.setZoom(3.0);
  key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(view.zoom(), 1.0);
  // Three signals, for 1.1, 3.0 and the Ctrl+0 reset to 1.0.
  EXPECT_EQ(zoom.size(), 3);
}
