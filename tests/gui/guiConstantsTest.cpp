/*
 * Checks the GUI constants. It covers the colour values and the equal copies among them, plus the
 * help cache directory, the help URL pattern and the settings group keys. It also checks that the
 * help URL matches the namespace, virtual folder and file list of the help project file. Finally
 * it checks the colour variables StyleManager hands to style-sheet templates.
 */
#include "tests/guiTestApp.h"

#include "gui/managers/StyleManager.h"
#include "gui/managers/guiConstants.h"

#include <QDomDocument>
#include <QFile>
#include <QUrl>

namespace {

TEST(GuiConstantsTest, AlphaIsKeptAndCopiesAreExact)
{
    EXPECT_EQ(COL_PRG_TR1.alpha(), 128);
    // Masking to the low 24 bits compares the RGB parts alone, so the half-transparent copy (alpha
    // 128) keeps COL_PRG's colour.
    EXPECT_EQ(COL_PRG_TR1.rgb() & 0xffffff, COL_PRG.rgb() & 0xffffff);
    EXPECT_EQ(COL_PRG.alpha(), 255);
    EXPECT_EQ(COL_TONES_FILL, COL_SCORE_PAPER);
    EXPECT_EQ(COL_CLAV_KEY_MARK, COL_PRG_TR1);
    EXPECT_EQ(COL_TONES_CARPET, COL_PRG_L2);
    EXPECT_EQ(COL_RHYTHMSCALE_3, COL_BLACK);
    EXPECT_EQ(COL_UNDERZOOM_BACKR, COL_GRAY2);
    EXPECT_EQ(COL_BEATELEMS_4, QColor(0x00, 0xad, 0x6d, 0xb0));
}

TEST(GuiConstantsTest, HelpNamesAndSettingsGroups)
{
    EXPECT_EQ(HELP_CACHE_DIR, QStringLiteral("morvane-software/morvane notara 1/doc"));
    const QString page = HELP_URL_PATTERN.arg(QStringLiteral("light"), QStringLiteral("de"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("qthelp://")));
    EXPECT_TRUE(page.endsWith(QStringLiteral(".mrvSonarium-light-de/doc/mrvSonarium-light-de.html"))) << page;
    EXPECT_EQ(SETTINGS_MAIN_WIDGET_LIGHT, QStringLiteral("gui/mainWidgetLight"));
    EXPECT_EQ(SETTINGS_DIALOGS, QStringLiteral("gui/dialogs"));
}

// The viewer finds a page only under the namespace the shipped help project declares.
TEST(GuiConstantsTest, HelpPageAddressLiesInTheShippedHelpProject)
{
    // MRV_HELP_PROJECT is a path macro given to the build; the file it names is parsed as XML.
    QFile project(QStringLiteral(MRV_HELP_PROJECT));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly)) << project.fileName();
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(&project));
    const QDomElement root = dom.documentElement();
    const QString ns = root.firstChildElement(QStringLiteral("namespace")).text();
    const QString folder = root.firstChildElement(QStringLiteral("virtualFolder")).text();
    QStringList files;
    const QDomNodeList fileNodes = root.elementsByTagName(QStringLiteral("file"));
    for (int i = 0; i < fileNodes.size(); ++i)
        files << fileNodes.at(i).toElement().text();

    const QUrl page(HELP_URL_PATTERN.arg(QStringLiteral("light"), QStringLiteral("de")));
    EXPECT_EQ(page.scheme(), QStringLiteral("qthelp"));
    // QUrl stores the host in lower case, so the namespace is lowered before comparing.
    EXPECT_EQ(page.host(), ns.toLower());
    EXPECT_EQ(page.path(), QStringLiteral("/") + folder + QStringLiteral("/") + page.fileName());
    EXPECT_TRUE(files.contains(page.fileName())) << qPrintable(page.fileName());
}

TEST(GuiConstantsTest, StyleSheetReceivesTheSheetColoursWithAlpha)
{
    const QMap<QString, QString> vars = StyleManager::templateVariables(nullptr);
    int colours = 0;
    for (const QString& name : vars.keys())
        colours += name.startsWith(QStringLiteral("COL_"));
    // Counts only the keys that start with COL_; any other template variables are left out of the
    // count.
    EXPECT_EQ(colours, 23);
    // Colours are written as #AARRGGBB, alpha first. COL_PRG_TR1 therefore differs from COL_PRG
    // only in its leading 80 (alpha 128).
    EXPECT_EQ(vars.value(QStringLiteral("COL_PRG")), QStringLiteral("#ff004d33"));
    EXPECT_EQ(vars.value(QStringLiteral("COL_GRAY3")), QStringLiteral("#ffd8d8d8"));
    EXPECT_EQ(vars.value(QStringLiteral("COL_PRG_TR1")), QStringLiteral("#80004d33"));
    // Only the colours chosen for the sheet are exported, not every colour constant.
    EXPECT_FALSE(vars.contains(QStringLiteral("COL_BLUE")));
}

} // namespace
