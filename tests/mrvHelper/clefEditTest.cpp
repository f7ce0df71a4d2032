/*
 * Checks the clef editor, the clef toolbar and the clef icon helpers. The editor is inspected
 * through its members: m_options holds each part's option buttons, indexed by PART_FORM, PART_LINE
 * or PART_OCTAVE; m_partButtons holds the part buttons; m_clefName is the name label, m_preview
 * shows the staff, and m_invisible is the invisible box. Two spies tell the one-argument
 * si_clefChanged overload, treated as a committed change, from the two-argument overload, which
 * carries the clef shown together with the invisible value.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/clefButtons.h"
#include "mrvHelper/myToolButton.h"
#include "mrvHelper/widgetClefEdit.h"
#include "mrvHelper/widgetnotelines.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace MrvHelper;

namespace {

using Spy = std::unique_ptr<QSignalSpy>;

// QOverload selects one of the two si_clefChanged signals. The spy is a non-copyable QObject, so
// it is returned inside a unique_ptr.
Spy committedSpy(widgetClefEdit& e)
{
    return std::make_unique<QSignalSpy>(&e, QOverload<int>::of(&widgetClefEdit::si_clefChanged));
}

Spy shownSpy(widgetClefEdit& e)
{
    return std::make_unique<QSignalSpy>(&e, QOverload<int, int>::of(&widgetClefEdit::si_clefChanged));
}

// Returns the first checked option of a part, skipping empty slots, or null when none is checked,
// as after a mixed selection.
QAbstractButton* checkedOption(const widgetClefEdit& e, int part)
{
    for (myToolButton* b : e.m_options[part]) {
        if (b && b->isChecked())
            return b;
    }
    return nullptr;
}

} // namespace

TEST(ClefEditTest, NoClefAndMixedClefs)
{
    widgetClefEdit editor(nullptr, 2);
    // Code 92 checks form option 4, disables the line and octave parts and shows the no-clef name.
    editor.setClef(Clef(92), false);
    EXPECT_EQ(checkedOption(editor, widgetClefEdit::PART_FORM), editor.m_options[widgetClefEdit::PART_FORM][4]);
    EXPECT_FALSE(editor.m_partButtons[widgetClefEdit::PART_LINE]->isEnabled());
    EXPECT_FALSE(editor.m_partButtons[widgetClefEdit::PART_OCTAVE]->isEnabled());
    EXPECT_EQ(editor.m_clefName->text(), QString::fromUtf8("Kein Schlüssel"));

    // Code 255 leaves every form option unchecked and shows the mixed name.
    editor.setClef(Clef(255), false);
    EXPECT_EQ(checkedOption(editor, widgetClefEdit::PART_FORM), nullptr);
    EXPECT_EQ(editor.m_clefName->text(), QStringLiteral("Verschieden"));

    // Code 138 enables the parts again, checks one option in each, and gives the preview scene the
    // same code.
    editor.setClef(Clef(138), false);
    EXPECT_TRUE(editor.m_partButtons[widgetClefEdit::PART_LINE]->isEnabled());
    EXPECT_EQ(checkedOption(editor, widgetClefEdit::PART_FORM), editor.m_options[widgetClefEdit::PART_FORM][2]);
    EXPECT_EQ(checkedOption(editor, widgetClefEdit::PART_LINE), editor.m_options[widgetClefEdit::PART_LINE][1]);
    EXPECT_EQ(checkedOption(editor, widgetClefEdit::PART_OCTAVE), editor.m_options[widgetClefEdit::PART_OCTAVE][2]);
    EXPECT_EQ(editor.m_preview->notelinesScene()->m_clef.code, 138);
}

TEST(ClefEditTest, PartButtonsChangeOneField)
{
    // Each case gives the start code, the part, the index of the option to click, and the
    // committed code, or -1 when no commit is expected.
    struct Case { unsigned char start; int part; int option; int expected; };
    const Case cases[] = {
        // A form chosen without a single clef gives that form's usual clef.
        {255, widgetClefEdit::PART_FORM, 1, 73},
        {92, widgetClefEdit::PART_FORM, 0, 88},
        // Line and octave stay: the F clef on the treble clef's line.
        {88, widgetClefEdit::PART_FORM, 2, 90},
        {88, widgetClefEdit::PART_FORM, 4, 92},
        {88, widgetClefEdit::PART_LINE, 4, 96},
        {88, widgetClefEdit::PART_OCTAVE, 2, 152},
        {74, widgetClefEdit::PART_OCTAVE, 0, 10},
        // Unchanged fields and a missing clef change nothing.
        {88, widgetClefEdit::PART_FORM, 0, -1},
        {88, widgetClefEdit::PART_LINE, 3, -1},
        {92, widgetClefEdit::PART_LINE, 0, -1},
        {92, widgetClefEdit::PART_OCTAVE, 0, -1},
    };
    for (const Case& c : cases) {
        widgetClefEdit editor(nullptr, 1);
        editor.setClef(Clef(c.start), false);
        Spy committed = committedSpy(editor);
        editor.m_options[c.part][c.option]->click();
        // With -1, neither a commit nor any change to the clef may happen; otherwise there is
        // exactly one commit, carrying the new code.
        if (c.expected < 0) {
            EXPECT_EQ(committed->count(), 0) << int(c.start) << " " << c.part;
            EXPECT_EQ(editor.clef().code, c.start);
        } else {
            ASSERT_EQ(committed->count(), 1) << int(c.start) << " " << c.part;
            EXPECT_EQ(committed->at(0)[0].toInt(), c.expected);
            EXPECT_EQ(editor.clef().code, c.expected);
        }
    }
}

TEST(ClefEditTest, PreviewClefsAndEmptyCodes)
{
    widgetClefEdit editor(nullptr, 0);
    editor.setClef(Clef(88), false);
    Spy committed = committedSpy(editor);
    Spy shown = shownSpy(editor);

    QToolButton hover;
    // setTemporaryClefFromButton reads the clef code from the sender's "data" property, so any
    // button that carries one can drive it.
    hover.setProperty("data", 74);
    QObject::connect(&hover, &QAbstractButton::clicked, &editor, &widgetClefEdit::setTemporaryClefFromButton);
    hover.click();
    // The preview shows 74 while the editor's own clef stays 88; only the shown signal fires.
    EXPECT_EQ(editor.m_preview->notelinesScene()->m_clef.code, 74);
    EXPECT_EQ(editor.clef().code, 88);
    EXPECT_EQ(committed->count(), 0);
    EXPECT_EQ(shown->count(), 1);
    // Part changes work on the previewed clef.
    editor.m_options[widgetClefEdit::PART_OCTAVE][2]->click();
    EXPECT_EQ(editor.clef().code, 138);
    // By the time the preview is hidden after the part change, exactly one commit has been made.
    editor.hideTemporaryClef();
    EXPECT_EQ(committed->count(), 1);

    // Data whose low byte is 0 changes nothing.
    QToolButton empty;
    empty.setProperty("data", 256);
    QObject::connect(&empty, &QAbstractButton::clicked, &editor, &widgetClefEdit::setClefFromButton);
    empty.click();
    QAction none(nullptr);
    none.setData(0);
    QObject::connect(&none, &QAction::triggered, &editor, &widgetClefEdit::setClefFromAction);
    none.trigger();
    QAction alto(nullptr);
    alto.setData(81);
    QObject::connect(&alto, &QAction::triggered, &editor, &widgetClefEdit::setClefFromAction);
    // Neither the button with 256 nor the action with 0 has committed anything, so the count is
    // still 1.
    EXPECT_EQ(committed->count(), 1);
    alto.trigger();
    // An action whose data holds a clef code sets that clef.
    EXPECT_EQ(editor.clef().code, 81);
}

TEST(ClefEditTest, InvisibleBoxTravelsWithTheClef)
{
    widgetClefEdit editor(nullptr, 2);
    editor.setClef(Clef(74), false);
    // For this clef the invisible box starts hidden, with the value 0.
    EXPECT_TRUE(editor.m_invisible->isHidden());
    EXPECT_EQ(editor.invisible(), 0);
    Spy shown = shownSpy(editor);
    // Setting -1 shows the box and emits the shown signal with -1 as its second argument.
    editor.setInvisible(-1);
    EXPECT_FALSE(editor.m_invisible->isHidden());
    EXPECT_EQ(editor.invisible(), -1);
    ASSERT_GE(shown->count(), 1);
    EXPECT_EQ(shown->last()[1].toInt(), -1);
    // Clicking the box moves the value away from -1 and emits the clef with the new value.
    editor.m_invisible->click();
    EXPECT_EQ(shown->last()[0].toInt(), 74);
    EXPECT_EQ(shown->last()[1].toInt(), editor.invisible());
    EXPECT_NE(editor.invisible(), -1);
}

TEST(ClefToolbarTest, ButtonsSetAndAcceptTheEditorsClef)
{
    QWidget window;
    auto* editor = new widgetClefEdit(&window, 2);
    QButtonGroup* groups[2] = {};
    // The two groups are filled in: seven standard clefs and eight further clefs, each button
    // registered with its clef code as its id, so button(74) finds it.
    QToolBar* bar = createClefToolbar(&window, editor, nullptr, groups);
    ASSERT_NE(groups[0], nullptr);
    ASSERT_NE(groups[1], nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("ClefToolbar"));
    EXPECT_EQ(groups[0]->buttons().size(), 7);
    EXPECT_EQ(groups[1]->buttons().size(), 8);

    QStringList log;
    QObject::connect(editor, QOverload<int>::of(&widgetClefEdit::si_clefChanged),
                     [&](int code) { log << QString::number(code); });
    QObject::connect(editor, &widgetClefEdit::si_clefDoubleClicked, [&] { log << "accept"; });
    window.show();
    // A double-click first commits the clef and then emits the double-click signal, so the log
    // begins with "74" and ends with "accept".
    QTest::mouseDClick(groups[0]->button(74), Qt::LeftButton);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("accept"));
    EXPECT_EQ(log.first(), QStringLiteral("74"));
    EXPECT_EQ(editor->clef().code, 74);
    EXPECT_TRUE(groups[0]->button(74)->isChecked());

    // A further clef: checked in its own group, no standard button stays checked.
    editor->setClef(Clef(24), false);
    EXPECT_EQ(groups[0]->checkedButton(), nullptr);
    EXPECT_EQ(groups[1]->checkedButton(), groups[1]->button(24));
    // The further clef button's parent hands its focus on to that button.
    EXPECT_EQ(groups[1]->button(24)->parentWidget()->focusProxy(), groups[1]->button(24));
    // A click in the further group sets the editor's clef as well.
    groups[1]->button(138)->click();
    EXPECT_EQ(editor->clef().code, 138);

    // Without editor and groups the buttons are plain.
    QToolBar* plain = createClefToolbar(&window, nullptr, nullptr, nullptr);
    int clefButtons = 0;
    for (QToolButton* b : plain->findChildren<QToolButton*>()) {
        // Clef buttons are recognised by a valid "data" property; without an editor and groups
        // none of them can be checked.
        if (b->property("data").isValid()) {
            ++clefButtons;
            EXPECT_FALSE(b->isCheckable()) << b->property("data").toInt();
        }
    }
    // Seven standard clefs, the further-clefs button and, in its menu, eight further clefs.
    EXPECT_EQ(clefButtons, 16);
}

TEST(ClefIconTest, SizesAndToolTips)
{
    // Big icons are 1.5 s wide and twice that high, small ones s wide and 1.5 s high; with s = 16
    // that is 24 by 48 and 16 by 24.
    const int s = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize);
    struct Case { unsigned char code; bool big; bool withStaff; QSize size; const char* toolTip; };
    const Case cases[] = {
        {88, true, true, QSize(int(1.5 * s), 2 * int(1.5 * s)), "Violinschlüssel"},
        {254, true, false, QSize(int(1.5 * s), 2 * int(1.5 * s)), "Mehr..."},
        {80, false, false, QSize(s, int(1.5 * s)), "vorher"},
        {22, false, false, QSize(s, int(1.5 * s)), "vorher"},
    };
    for (const Case& c : cases) {
        QSize size;
        // The tooltip starts as "vorher", so the cases expecting it show that the call left the
        // tooltip alone.
        QString toolTip = QStringLiteral("vorher");
        const QIcon icon = clefIcon(Clef(c.code), c.big, c.withStaff, size, toolTip);
        EXPECT_EQ(size, c.size) << int(c.code);
        EXPECT_EQ(toolTip, QString::fromUtf8(c.toolTip));
        const QImage image = icon.pixmap(size).toImage();
        // The scan stops at the first pixel with any alpha, which shows the icon drew something.
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(ink) << int(c.code);
    }
    // The button keeps the code in "data", takes its tooltip from the clef and accepts strong
    // focus; it has no parent, so it is deleted here.
    myToolButton* b = createClefButton(Clef(81), true, true, nullptr);
    EXPECT_EQ(b->property("data").toInt(), 81);
    EXPECT_EQ(b->toolTip(), QStringLiteral("Altschlüssel (Bratsche)"));
    EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus);
    delete b;
}
