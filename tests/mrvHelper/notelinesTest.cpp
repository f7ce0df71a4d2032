/*
 * Tests the staff-line editor. A widgetnotelines shows a sceneNotelines whose NOTELINES_ROWS
 * characters give each row's kind, and the constructor flags add editing, a bar line or ambitus
 * notes. NotelinesView shows the widget at its size hint and sends mouse events at scene points,
 * so tests drive items as a user would. They then read the scene's public fields (m_lines,
 * m_barFrom, m_barTo, m_ambitus). c1Marker is checked against npos2midi so that the marker's name
 * matches the pitch the clef gives.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/notelinesItems.h"
#include "mrvHelper/staffSymbols.h"
#include "mrvHelper/widgetnotelines.h"

#include <QButtonGroup>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

#include <string>

using namespace MrvHelper;

namespace {

// A shown view at its own size, fed with mouse events at scene points.
struct NotelinesView {
    widgetnotelines view;
    // Each NotelinesView owns a fresh widget built with the given flags.
    explicit NotelinesView(int flags) : view(flags)
    {
        // Sized and shown so that mapFromScene gives real viewport coordinates for the events.
        view.resize(view.sizeHint());
        view.show();
    }
    sceneNotelines* scene() const { return view.notelinesScene(); }
    // m_unit is the scene distance that drags below are measured in; one unit moves a bar end by
    // one row.
    int u() const { return scene()->m_unit; }
    void mouse(QEvent::Type type, QPointF scenePt, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPoint p = view.mapFromScene(scenePt);
        // A release holds no button; a press or a move holds the given one, so a move with
        // LeftButton is a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // A move carries NoButton as its own button while the held buttons carry the drag.
        QMouseEvent e(type, p, view.viewport()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, mods);
        // Sent synchronously to the viewport, so the scene has handled the event when mouse()
        // returns.
        QApplication::sendEvent(view.viewport(), &e);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Press, a single move carrying the modifiers, then release at the target; only the move
        // has the modifiers.
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, to);
    }
    QString lines() const
    {
        // getNotelines writes no terminator, so exactly NOTELINES_ROWS characters are read with an
        // explicit length.
        char out[NOTELINES_ROWS];
        view.getNotelines(out);
        return QString::fromLatin1(out, NOTELINES_ROWS);
    }
    template <class Item> QList<Item*> items() const
    {
        QList<Item*> found;
        // dynamic_cast keeps only items of the requested type, in ascending stacking order.
        for (QGraphicsItem* i : scene()->items(Qt::AscendingOrder)) {
            if (auto* item = dynamic_cast<Item*>(i))
                found.append(item);
        }
        return found;
    }
};

int pitchOfName(const QString& name)
{
    // Helmholtz names to MIDI numbers: lower-case c is 48 plus 12 per apostrophe, so c' gives 60
    // and c''' gives 84. Otherwise 36 minus 12 per comma, so C gives 36.
    if (name.startsWith('c'))
        return 48 + 12 * int(name.count('\''));
    return 36 - 12 * int(name.count(','));
}

} // namespace

TEST(NotelinesC1MarkerTest, MarksTheNearestCWithItsOwnOctaveName)
{
    struct Case { unsigned char clef; int position; const char* name; };
    const Case cases[] = {
        {88, 10, "c'"},  {74, -2, "c'"}, {81, 4, "c'"},
        // Octave clefs: c' moves with the octave; the marker names what it marks.
        {152, 3, "c'"},  {24, 10, "c''"},
        // c' above the staff is marked an octave lower, c' below it an octave higher.
        {66, 3, "c"},    {96, 5, "c''"},
        {130, 3, "C"},   {35, 7, "c'''"},
    };
    for (const Case& c : cases) {
        // Seeded with 99 so a c1Marker that never writes position fails the check.
        int position = 99;
        const QString name = c1Marker(Clef(c.clef), position);
        EXPECT_EQ(position, c.position) << int(c.clef);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << int(c.clef);
        // The name agrees with the pitch the clef gives the marked position.
        EXPECT_EQ(npos2midi(Clef(c.clef), position, 0), pitchOfName(name)) << int(c.clef);
    }
}

TEST(NotelinesViewTest, SetNotelinesOnlyForANewFullPattern)
{
    widgetnotelines view;
    QSignalSpy changed(&view, &widgetnotelines::linesChanged);
    // Ten characters are too short and are refused.
    EXPECT_FALSE(view.setNotelines("___|||||__"));
    // A pattern equal to the current one returns false and emits nothing.
    EXPECT_FALSE(view.setNotelines("___|||||___"));
    EXPECT_EQ(changed.count(), 0);
    // Only the first NOTELINES_ROWS characters count; the trailing xyz is ignored.
    EXPECT_TRUE(view.setNotelines("__:|||||:__xyz"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("__:|||||:__"));
}

TEST(NotelinesViewTest, DoubleClickStepsARowThroughItsThreeKinds)
{
    NotelinesView v(NOTELINES_EDIT);
    QSignalSpy changed(&v.view, &widgetnotelines::linesChanged);
    const QList<LineItemH*> rows = v.items<LineItemH>();
    ASSERT_EQ(rows.size(), NOTELINES_ROWS);
    // The top row (index 10) is the highest item.
    LineItemH* top = rows.first();
    // The row with the smallest scene y is the top one.
    for (LineItemH* r : rows)
        top = r->scenePos().y() < top->scenePos().y() ? r : top;
    const QPointF at = top->sceneBoundingRect().center();
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        // Press, release, double click, release: the sequence a real double click delivers.
        v.mouse(QEvent::MouseButtonPress, at);
        v.mouse(QEvent::MouseButtonRelease, at);
        v.mouse(QEvent::MouseButtonDblClick, at);
        v.mouse(QEvent::MouseButtonRelease, at);
        seen << v.lines();
    }
    // The last character is the top row; it cycles _ to : to | and back to _.
    EXPECT_EQ(seen, QStringList({"___|||||__:", "___|||||__|", "___|||||___"}));
    EXPECT_EQ(changed.count(), 3);
}

TEST(NotelinesViewTest, StandardButtonsFollowThePattern)
{
    NotelinesView v(NOTELINES_EDIT | NOTELINES_BARLINE);
    QButtonGroup group;
    QPushButton five, two, custom;
    for (QPushButton* b : {&five, &two, &custom}) {
        b->setCheckable(true);
        group.addButton(b);
    }
    // The patterns are copied: a caller's buffer may change or go after connecting.
    std::string fivePattern = "___|||||___";
    // The custom checks below still match the five-line button after its buffer is overwritten,
    // which shows the pattern was copied.
    v.view.connectStdButton(&five, fivePattern.c_str());
    fivePattern.assign(11, '?');
    // A null pattern makes this button the one checked when no standard pattern matches.
    v.view.connectStdButton(&custom, nullptr);
    v.view.connectStdButton(&two, "|||||_|||||");
    sceneNotelines* s = v.scene();

    QSignalSpy changed(&v.view, &widgetnotelines::linesChanged);
    // Moves the bar's top end to row 9; choosing a standard pattern puts it back to row 7.
    v.view.setBarlineTo(9, -1);
    two.click();
    EXPECT_EQ(v.lines(), QStringLiteral("|||||_|||||"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s->m_barTo[0], 7) << "the bar line returns to the staff";
    // Checking the custom button leaves the pattern as it is.
    custom.click();
    EXPECT_EQ(v.lines(), QStringLiteral("|||||_|||||"));

    struct Case { const char* lines; QAbstractButton* checked; };
    const Case cases[] = {{"___|||||___", &five}, {"___||:||___", &custom}, {"|||||_|||||", &two}};
    for (const Case& c : cases) {
        // Writing m_lines directly and then calling notelineschanged makes the group reflect the
        // new pattern.
        memcpy(s->m_lines, c.lines, NOTELINES_ROWS);
        s->notelineschanged();
        EXPECT_EQ(group.checkedButton(), c.checked) << c.lines;
    }
    // An undetermined row unchecks every button.
    memcpy(s->m_lines, "___||?||___", NOTELINES_ROWS);
    s->notelineschanged();
    EXPECT_EQ(group.checkedButton(), nullptr);
    // So does an alternative end above the main row; moved bar ends keep the pattern's button off.
    memcpy(s->m_lines, "___|||||___", NOTELINES_ROWS);
    EXPECT_TRUE(v.view.setBarlineFrom(5, 3));
    EXPECT_FALSE(v.view.setBarlineFrom(3, 5));
    s->notelineschanged();
    EXPECT_EQ(group.checkedButton(), nullptr);
    v.view.setBarlineFrom(2, -1);
    s->notelineschanged();
    // With the bar end at row 2 the custom button is checked again.
    EXPECT_EQ(group.checkedButton(), &custom);
}

TEST(NotelinesViewTest, BarLineEndsAreDraggedWithinTheRows)
{
    NotelinesView v(NOTELINES_BARLINE);
    sceneNotelines* s = v.scene();
    QList<BarLineItemH*> bars = v.items<BarLineItemH>();
    ASSERT_EQ(bars.size(), 1);
    BarLineItemH* bar = bars[0];
    // End 0 is the lower end (m_barFrom, row 3) and end 1 the upper end (m_barTo, row 7).
    auto handle = [&](int end) { return bar->mapToScene(bar->handleRect(end).center()); };
    const int u = v.u();

    // Row 7 up by four rows would be row 11, row 3 down by four row -1: both ignored.
    v.drag(handle(1), handle(1) - QPointF(0, 4 * u));
    EXPECT_EQ(s->m_barTo[0], 7);
    v.drag(handle(0), handle(0) + QPointF(0, 4 * u));
    EXPECT_EQ(s->m_barFrom[0], 3);

    // The lower end dragged above the upper one: the ends swap on release.
    v.drag(handle(0), handle(0) - QPointF(0, 6.4 * u));
    EXPECT_EQ(s->m_barFrom[0], 7);
    EXPECT_EQ(s->m_barTo[0], 9);
    // Row 9 plus 0.6 units rounds to row 10.
    v.drag(handle(1), handle(1) - QPointF(0, 0.6 * u));
    EXPECT_EQ(s->m_barTo[0], 10);
}

TEST(NotelinesViewTest, EscapeRestoresTheDraggedEnd)
{
    NotelinesView v(NOTELINES_BARLINE);
    BarLineItemH* bar = v.items<BarLineItemH>().value(0);
    ASSERT_NE(bar, nullptr);
    const QPointF start = bar->mapToScene(bar->handleRect(0).center());
    v.mouse(QEvent::MouseButtonPress, start);
    // While the button is still down the end already follows the move: row 3 plus 2 gives 5.
    v.mouse(QEvent::MouseMove, start - QPointF(0, 2 * v.u()));
    EXPECT_EQ(v.scene()->m_barFrom[0], 5);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to the scene mid-drag and puts the end back at its start.
    QApplication::sendEvent(v.scene(), &escape);
    EXPECT_EQ(v.scene()->m_barFrom[0], 3);
    v.mouse(QEvent::MouseButtonRelease, start);
}

TEST(NotelinesAmbitusTest, DraggingANoteBySemitoneOrStaffPosition)
{
    // halfSteps counts half the row spacing, the drag distance applied to the lowest note, 60,
    // with the highest at 64.
    struct Case { Qt::KeyboardModifiers mods; double halfSteps; int lowest; };
    const Case cases[] = {
        {Qt::NoModifier, -1, 61},
        {Qt::ShiftModifier, -1, 62},
        {Qt::ControlModifier, 2, 57},
        {Qt::NoModifier, 3, 57},
        // Not past the highest note.
        {Qt::NoModifier, -30, 64},
    };
    for (const Case& c : cases) {
        NotelinesView v(NOTELINES_AMBITUS);
        v.view.setAmbitus(Ambitus{60, 64});
        QSignalSpy changed(v.scene(), &sceneNotelines::ambitusChanged);
        NoteHoverItem* low = v.scene()->m_lowItem;
        const double half = v.u() / 2;
        v.drag(low->scenePos(), low->scenePos() + QPointF(0, c.halfSteps * half), c.mods);
        EXPECT_EQ(v.scene()->m_ambitus.m_ambitus.lowest, c.lowest) << c.halfSteps;
        ASSERT_EQ(changed.count(), 1);
        // ambitusChanged carries the new lowest note as a char.
        EXPECT_EQ(int(changed[0][0].value<char>()), c.lowest);
        // After the drag the note item sits at the painted low point.
        EXPECT_EQ(low->scenePos(), v.scene()->m_ambitus.m_lowPt);
    }
}

TEST(NotelinesAmbitusTest, FarNotesAreDrawnOctavesNearer)
{
    struct Case { signed char lowest, highest; int lowShift, highShift; };
    const Case cases[] = {
        {60, 72, 0, 0},
        // E2 lies more than four line spacings below the treble staff: one octave up, "8".
        {40, 72, -1, 0},
        {20, 72, -3, 0},
        {60, 100, 0, 1},
        // A highest note far below the staff goes along with the lowest.
        {40, 41, -1, -1},
    };
    for (const Case& c : cases) {
        widgetnotelines view(NOTELINES_AMBITUS);
        view.setAmbitus(Ambitus{c.lowest, c.highest});
        const ambituspainter& a = view.notelinesScene()->m_ambitus;
        EXPECT_EQ(a.m_lowShift, c.lowShift) << int(c.lowest);
        EXPECT_EQ(a.m_highShift, c.highShift) << int(c.highest);
        // After shifting, notes stay within 8 positions of the outer staff lines.
        EXPECT_LE(a.m_lowPos, a.m_bottomLine + 8);
        EXPECT_GE(a.m_highPos, a.m_topLine - 8);
    }
}
