/*
 * Tests the style manager's template expansion and how the expanded sheet is applied to the
 * application. expandStyleSheet replaces variable names with their values, evaluates INT and EVAL
 * expressions, and keeps or drops IF … ENDIF blocks. The variables come from templateVariables,
 * built from the icon manager. The fixture builds the icon manager before the style manager, so
 * the installed style can answer icon metrics from it. The later tests check the shipped template:
 * it expands completely, parses without warnings, gives library widgets their properties, and can
 * be edited and applied through the edit dialog.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"

#include "gui/managers/EditStyleDlg.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MrvStyle.h"
#include "gui/managers/StyleManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/soundBar/SoundBar.h"
#include "mrvHelper/Switch.h"
#include "mrvHelper/VolumeSlider.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTextEdit>
#include <QLabel>
#include <QWidgetAction>

namespace {

// COL_PRG is a prefix of COL_PRG_TR1, which lets the cases check that the longer name is replaced
// first.
QMap<QString, QString> sampleVariables()
{
    return {{QStringLiteral("COL_PRG"), QStringLiteral("#ff004d33")},
            {QStringLiteral("COL_PRG_TR1"), QStringLiteral("#80004d33")},
            {QStringLiteral("SCF"), QStringLiteral("1.000")},
            {QStringLiteral("DEF_FONT_PT_SIZE"), QStringLiteral("13.000")},
            {QStringLiteral("DPR"), QStringLiteral("2")},
            {QStringLiteral("IS_WIN"), QStringLiteral("false")},
            {QStringLiteral("IS_MAC"), QStringLiteral("true")}};
}

TEST(GuiStyleTemplateTest, ExpansionCases)
{
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    // Every output ends in a newline, even for an empty template. INT rounds its result: SCF*15 -
    // 1 is 14, and -(7 + 0.4) is -7.4, which gives -7. EVAL keeps the floating-point text: 1.8*13
    // gives 23.400000000000002. IS_WIN is false, so the first block goes and only "mac" stays. A
    // name that cannot be evaluated drops its IF block, and in INT it gives 0. Directives without
    // a closing bracket stay in the output word for word.
    const Case cases[] = {
        {"longest name first", "a: COL_PRG_TR1; b: COL_PRG;", "a: #80004d33; b: #ff004d33;\n"},
        {"glued to a unit", "font-size: DEF_FONT_PT_SIZEpt;", "font-size: 13.000pt;\n"},
        {"INT rounds", "m: INT(SCF*15 - 1)px; n: INT(-(SCF*7+0.4))px;", "m: 14px; n: -7px;\n"},
        {"EVAL keeps script formatting", "s: EVAL(1.8*DEF_FONT_PT_SIZE)pt;", "s: 23.400000000000002pt;\n"},
        {"platform conditions", "IF(IS_WIN && DPR >= 2)\nwin\nENDIF\nIF(IS_MAC)\nmac\nENDIF", "mac\n"},
        {"nested false block", "IF(false)\nIF(true)\nhidden\nENDIF\nstill hidden\nENDIF\nshown", "shown\n"},
        {"indented ENDIF with CR", "IF(false)\r\nx\r\n   ENDIF\r\ny\r", "y\r\n"},
        {"ENDIF; is a line", "ENDIF;", "ENDIF;\n"},
        {"block inside declarations", "Q {\n a: 1;\nIF(false)\n b: 2;\nENDIF\n}", "Q {\n a: 1;\n}\n"},
        {"unclosed directives stay", "IF(true\nEVAL(1+ x\nENDIF", "IF(true\nEVAL(1+ x\nENDIF\n"},
        {"brackets count inside", "w: INT((1+2)*(3))px", "w: 9px\n"},
        {"empty template", "", "\n"},
        {"failing expression", "IF(nosuchname)\nx\nENDIF\ny: INT(nosuch)", "y: 0\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleManager::expandStyleSheet(c.in, sampleVariables()), c.out) << c.name;
}

TEST(GuiStyleTemplateTest, ClosingBracketSearch)
{
    // The search starts just after the opening bracket and skips the nested pair "(b)", ending at
    // index 8. Without a match it returns -1.
    EXPECT_EQ(StyleManager::findClosingBracket(QStringLiteral("IF(a(b)c)d"), 3), 8);
    EXPECT_EQ(StyleManager::findClosingBracket(QStringLiteral("IF(a"), 3), -1);
    EXPECT_EQ(StyleManager::findClosingBracket(QStringLiteral("IF("), 3), -1);
    // A quote does not shield the bracket inside it: the first ')' at index 1 is taken.
    EXPECT_EQ(StyleManager::findClosingBracket(QStringLiteral("')')"), 0), 1);
}

TEST(GuiStyleTemplateTest, ScaleFactorFollowsTheNormalIconSize)
{
    QPointer<IconManager> ptr;
    IconManager icons(ptr);
    // With a normal icon size of 20, SCF is 1.250, so INT(SCF*4) is 5 and the size variable reads
    // "20px 20px".
    icons.initIconSizes(20, 1);
    const QMap<QString, QString> vars = StyleManager::templateVariables(&icons);
    EXPECT_EQ(vars.value(QStringLiteral("SCF")), QStringLiteral("1.250"));
    EXPECT_EQ(vars.value(QStringLiteral("NORMAL_ICON_SIZE")), QStringLiteral("20px 20px"));
    EXPECT_EQ(vars.value(QStringLiteral("IS_VARIANT_LIGHT")), QStringLiteral("true"));
    EXPECT_EQ(StyleManager::expandStyleSheet(QStringLiteral("INT(SCF*4)px"), vars), QStringLiteral("5px\n"));
}

// Qt's complaints about the style sheet, collected while a test runs.
QStringList g_styleWarnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug messages are left out, so only Qt's warnings and errors about the sheet are gathered.
    if (type != QtDebugMsg)
        g_styleWarnings << message;
}

struct StyleManagerTest : ::testing::Test {
    AppStateGuard appState;
    QPointer<IconManager> iconPtr;
    QPointer<StyleManager> stylePtr;
    std::unique_ptr<IconManager> icons;
    std::unique_ptr<StyleManager> styles;

    void SetUp() override
    {
        // Each manager stores itself in the QPointer passed to its constructor, as the first check
        // of the shipped template shows for the style manager.
        icons.reset(new IconManager(iconPtr));
        styles.reset(new StyleManager(stylePtr));
    }
};

TEST_F(StyleManagerTest, ShippedTemplateExpandsCompletelyAndParses)
{
    EXPECT_EQ(stylePtr.data(), styles.get());
    // The style answers the icon metrics from the icon manager (under the style-sheet style).
    EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize), icons->toolBarIconSize().width());
    // The active highlight colour comes from the palette the style manager sets.
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Highlight), QColor(0x9f, 0xd2, 0xc0));

    const QString sheet = qApp->styleSheet();
    ASSERT_FALSE(styles->styleTemplate().isEmpty());
    // No variable name or directive may survive the expansion of the shipped template.
    for (const char* leftover : {"COL_", "SCF", "INT(", "EVAL(", "IF(", "ENDIF", "ICON_SIZE", "DEF_FONT"})
        EXPECT_FALSE(sheet.contains(QLatin1String(leftover))) << leftover;
    EXPECT_TRUE(sheet.contains(QStringLiteral("#ff004d33")));

    // Polishing widgets makes Qt parse the sheet; it must not complain.
    g_styleWarnings.clear();
    // The handler is installed only while a window and a menu are polished, and the previous one
    // is put back after.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QWidget window;
    QMenu menu(&window);
    window.show();
    menu.addAction(QStringLiteral("x"));
    menu.show();
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    // Only messages that mention parsing (in any case) fail the test; other warnings are printed
    // with the failure but pass.
    EXPECT_TRUE(g_styleWarnings.filter(QRegularExpression(QStringLiteral("parse"), QRegularExpression::CaseInsensitiveOption))
                    .isEmpty())
        << g_styleWarnings.join(QLatin1Char('\n'));
}

// Library widgets take their look from the sheet: every switch draws as a switch, and the sound
// bar's mix slider has four areas around its middle.
TEST_F(StyleManagerTest, ShippedTemplateGivesLibraryWidgetsTheirProperties)
{
    MrvHelper::Switch toggle(QStringLiteral("an"));
    // A switch counts as a check box until it is polished. The sheet's properties then make it
    // draw as a switch in the program colour.
    EXPECT_TRUE(toggle.checkbox());
    toggle.ensurePolished();
    EXPECT_FALSE(toggle.checkbox());
    EXPECT_EQ(toggle.brush().color(), COL_PRG);
    EXPECT_EQ(toggle.brushOff().color(), COL_GRAY2);

    SoundBar bar;
    auto* mix = bar.findChild<MrvHelper::VolumeSlider*>(QStringLiteral("sliderWaveMidi"));
    ASSERT_NE(mix, nullptr);
    mix->ensurePolished();
    EXPECT_TRUE(mix->isSymmetric());
    EXPECT_EQ(mix->numAreas(), 4);
}

TEST_F(StyleManagerTest, EditActionAndDialogKeepTheirState)
{
    // Action 0 is the edit action, and its tooltip shows the shortcut in brackets.
    QAction* edit = styles->action(0);
    EXPECT_EQ(edit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+Y")));
    EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("[")));

    edit->trigger();
    EditStyleDlg* dlg = styles->editDlg();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    // Page 0 holds the editable template as plain text; page 1 shows the expanded sheet and is
    // read-only.
    EXPECT_EQ(dlg->text(0), styles->styleTemplate());
    EXPECT_EQ(dlg->text(1), qApp->styleSheet());
    EXPECT_TRUE(dlg->editor(1)->isReadOnly());
    EXPECT_FALSE(dlg->editor(0)->acceptRichText());

    // Apply with an edited template: re-expanded and shown on page 1.
    dlg->setText(0, QStringLiteral("QLabel { color: COL_PRG; }"));
    // Applying re-expands page 0, sets the result as the application's sheet and copies it to page
    // 1.
    emit dlg->si_apply();
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: #ff004d33; }\n"));
    EXPECT_EQ(dlg->text(1), qApp->styleSheet());

    // Closing only hides; the next opening shows the pages as they were left.
    dlg->setText(0, QStringLiteral("edited"));
    // The same dialog object comes back on the next trigger, still holding the unapplied text.
    styles->closeEditDlg();
    EXPECT_FALSE(dlg->isVisible());
    edit->trigger();
    EXPECT_EQ(styles->editDlg(), dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->text(0), QStringLiteral("edited"));
}

TEST(GuiMenuCaptionTest, BoldLabelInAWidgetAction)
{
    QObject parent;
    // The action is owned by the parent passed in, and its widget is a bold label with a left
    // margin greater than zero.
    QWidgetAction* caption = StyleManager::createMenuCaption(QStringLiteral("Titel"), &parent);
    auto* label = qobject_cast<QLabel*>(caption->defaultWidget());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Titel"));
    EXPECT_TRUE(label->font().bold());
    EXPECT_GT(label->contentsMargins().left(), 0);
}

} // namespace
