/*
 * Tests for IconManager and the music symbol icons: snapping wanted sizes to drawn ones, the four
 * icon sizes derived from a button size, named program icons and cursors, and drawn, distinct
 * symbol icons. IconManager writes itself into the QPointer it is given and becomes the current
 * manager and the include icon provider; the tests check that these registrations end with it. The
 * helpers render an icon to ARGB32 and look for pixels that are not fully transparent.
 */
#include "tests/guiTestApp.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/musicSymbolIcons.h"
#include "music/CMusicChord.h"
#include "music/CMusicKey.h"

#include <QImage>

#include <memory>

namespace {

// ARGB32 gives every rendered icon the same pixel format, so alpha can be read and raw bytes
// compared between icons.
QImage iconImage(const QIcon& icon, int size)
{
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Returns true at the first pixel with nonzero alpha; a fully transparent image counts as empty.
bool hasVisiblePixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(GuiIconSizeTest, WantedSizesSnapToDrawnSizes)
{
    struct Case {
        int pixels;
        double ratio;
        int expected;
    };
    // At ratio 1 a size snaps to the nearest drawn size, and a tie goes down: 18 gives 16, 19
    // gives 20, 22 gives 20, 28 gives 24, 29 gives 32. At ratio 2 the sizes 8 and 12 are also
    // allowed, so 9 gives 8.
    for (const Case& c : {Case{10, 1, 16}, Case{18, 1, 16}, Case{19, 1, 20}, Case{22, 1, 20}, Case{23, 1, 24},
                          Case{28, 1, 24}, Case{29, 1, 32}, Case{31, 1, 32}, Case{40, 1, 40}, Case{16, 2, 16},
                          Case{20, 2, 20}, Case{12, 2, 12}, Case{9, 2, 8}})
        EXPECT_EQ(IconManager::allowedIconSize(c.pixels, c.ratio), c.expected) << c.pixels << " at " << c.ratio;
}

TEST(GuiIconSizeTest, FourSizesFollowTheButtonIconSize)
{
    QPointer<IconManager> ptr;
    IconManager manager(ptr);
    EXPECT_EQ(ptr.data(), &manager);
    struct Case {
        int button;
        double ratio;
        int normal, toolBar, largeToolBar, large;
    };
    // Buttons of 16 and 18 give the same four sizes at either ratio; a 20 button moves each size
    // up one step.
    for (const Case& c : {Case{16, 1, 16, 20, 24, 32}, Case{16, 2, 16, 20, 24, 32}, Case{18, 1, 16, 20, 24, 32},
                          Case{20, 1, 20, 24, 32, 40}}) {
        manager.initIconSizes(c.button, c.ratio);
        EXPECT_EQ(manager.normalIconSize(), QSize(c.normal, c.normal)) << c.button;
        EXPECT_EQ(manager.toolBarIconSize(), QSize(c.toolBar, c.toolBar)) << c.button;
        EXPECT_EQ(manager.largeToolBarIconSize(), QSize(c.largeToolBar, c.largeToolBar)) << c.button;
        EXPECT_EQ(manager.largeIconSize(), QSize(c.large, c.large)) << c.button;
    }
    manager.initIconSizes(16, 1);
    EXPECT_DOUBLE_EQ(manager.scaleF(), 1.0);
    // iconMetric answers the tool bar, tab bar and large metrics from these sizes and gives -1 for
    // any other metric.
    EXPECT_EQ(manager.iconMetric(QStyle::PM_ToolBarIconSize), 20);
    EXPECT_EQ(manager.iconMetric(QStyle::PM_TabBarIconSize), 16);
    EXPECT_EQ(manager.iconMetric(QStyle::PM_LargeIconSize), 32);
    EXPECT_EQ(manager.iconMetric(QStyle::PM_IconViewIconSize), -1);
}

TEST(GuiIconManagerTest, ServesTheProgramIconsAndCursors)
{
    QPointer<IconManager> ptr;
    IconManager manager(ptr);
    EXPECT_EQ(IconManager::current(), &manager);
    EXPECT_FALSE(manager.prgIcon().isNull());
    EXPECT_FALSE(manager.icon(QStringLiteral("empty")).isNull());
    EXPECT_TRUE(manager.icon(QStringLiteral("noSuchIcon")).isNull());

    const QCursor toneCursor = manager.cursorToneCursor();
    EXPECT_EQ(toneCursor.pixmap().size(), QSize(20, 20));
    // The tone cursor is 20x20 with its hot spot at the middle of the left edge.
    EXPECT_EQ(toneCursor.hotSpot(), QPoint(0, 10));
    const QCursor tracking = manager.cursorToneTracking(false);
    const QCursor copying = manager.cursorToneTracking(true);
    EXPECT_EQ(copying.pixmap().size(), QSize(36, 50));
    EXPECT_EQ(copying.hotSpot(), QPoint(0, 30));
    // The copying form of the tracking cursor must look different from the plain one.
    EXPECT_NE(tracking.pixmap().toImage(), copying.pixmap().toImage());
}

// Every icon the menus, bars, views, pages and dialogs ask for by name is drawn, and its drawing is
// readable: a missing or broken file would leave an empty button.
TEST(GuiIconManagerTest, EveryNamedIconOfTheProgramIsDrawn)
{
    QPointer<IconManager> ptr;
    IconManager manager(ptr);
    const char* const names[] = {
        "fileOpen", "fileSave", "fileOpen-black", "fileSave-black", "windowSplitH", "windowSplitV", "config", "qt",
        "undo", "redo", "back", "arrowRight", "add", "delete", "reset", "empty", "helpField", "warnField",
        "specCarpet", "beat", "tones", "zoomIn", "zoomOut", "intensity", "intensity-black", "directionH",
        "directionV", "staffInsertAbove", "staffInsertBelow", "moveUp", "moveDown", "twoVoices", "beatMarkerBar",
        "beatMarkerBeat", "soundPlay", "soundPlay-green", "soundStop", "soundMouse", "soundRewind",
        "soundRewindLastPlay", "soundRecordBeats", "soundWave", "soundVolume", "soundMidiQuant",
        "soundMidiNotQuant", "soundMidiQuant-black", "soundMidiNotQuant-black", "soundTest", "tempo", "tempoUp",
        "tempoDown", "tempo-green", "transpose", "transposeUp", "transposeDown", "popupArrowSmall-green",
        "morvane", "startInfoMyMrv", "startInfoHelp", "startInfoHelpPdf", "startInfoVideos", "startInfoPrg"};
    for (const char* name : names) {
        const QIcon icon = manager.icon(QString::fromLatin1(name));
        ASSERT_FALSE(icon.isNull()) << name;
        const QImage image = iconImage(icon, 16);
        ASSERT_FALSE(image.isNull()) << name;
        // Only "empty" is expected to be fully transparent; every other icon needs a visible pixel
        // at 16 pixels.
        EXPECT_EQ(hasVisiblePixels(image), qstrcmp(name, "empty") != 0) << name;
    }
}

// The note, rest, triplet and key symbols the music types name are drawn at the sizes the
// controls use, and each symbol looks different from the others.
TEST(GuiIncludeIconTest, EveryMusicSymbolIsDrawnAndDistinct)
{
    QPointer<IconManager> ptr;
    IconManager manager(ptr);
    // Rest value 0 and the triplet come first, then a note and a rest for each value from 1 to
    // 128, then the keys from 7 flats to 7 sharps.
    QStringList names{CMusicChord::getRestIconName(0), CMusicChord::getTripletIconName()};
    for (int value : {1, 2, 4, 8, 16, 32, 64, 128})
        names << CMusicChord::getNoteIconName(value) << CMusicChord::getRestIconName(value);
    for (int fifths = -7; fifths <= 7; ++fifths)
        names << CMusicKey::getKeyIconName(fifths);
    QHash<QByteArray, QString> seen;
    for (const QString& name : names) {
        const QIcon icon = getIncludeIcon(name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        // Equal cache keys show that a second request returns the same icon rather than a new
        // drawing.
        EXPECT_EQ(icon.cacheKey(), getIncludeIcon(name).cacheKey()) << name.toStdString();
        for (int size : {16, 20, 24}) {
            const QImage image = iconImage(icon, size);
            EXPECT_EQ(image.size(), QSize(size, size)) << name.toStdString();
            EXPECT_TRUE(hasVisiblePixels(image)) << name.toStdString() << " at " << size;
        }
        const QImage large = iconImage(icon, 32);
        // The raw bytes of the 32-pixel rendering serve as a hash key, so two names drawing the
        // same pixels are caught.
        const QByteArray pixels(reinterpret_cast<const char*>(large.constBits()), int(large.sizeInBytes()));
        EXPECT_FALSE(seen.contains(pixels)) << name.toStdString() << " looks like " << seen.value(pixels).toStdString();
        seen.insert(pixels, name);
    }
    // Names outside the symbol ranges stay without an icon.
    for (const char* name : {"musicNote3", "musicNote256", "musicKeySh8", "musicKeyFl0", "musicTriplet2"})
        EXPECT_TRUE(musicSymbolIcon(QString::fromLatin1(name)).isNull()) << name;
}

TEST(GuiIncludeIconTest, IconManagerServesInclIcons)
{
    auto manager = std::make_unique<QPointer<IconManager>>();
    // The QPointer lives on the heap through the unique_ptr, so it outlives the manager, which is
    // deleted by hand below.
    auto* created = new IconManager(*manager);
    EXPECT_EQ(getIncludeIconProvider(), created);
    EXPECT_FALSE(getIncludeIcon(QStringLiteral("accept")).isNull());
    // "accept" is served by the manager under the name "incl-accept" and yields the same cached
    // icon.
    EXPECT_EQ(getIncludeIcon(QStringLiteral("accept")).cacheKey(), created->icon(QStringLiteral("incl-accept")).cacheKey());
    // No fallback to the include resources while a provider is registered.
    EXPECT_TRUE(getIncludeIcon(QStringLiteral("musicNoSuchSymbol")).isNull());

    // A manager that ends withdraws its registration instead of leaving a dangling provider.
    delete created;
    EXPECT_EQ(getIncludeIconProvider(), nullptr);
    // The manager's own QPointer is also cleared once it is deleted.
    EXPECT_TRUE(manager->isNull());
}

} // namespace

#include "gui/managers/HelpField.h"

namespace {

TEST(GuiHelpFieldTest, StartsHiddenWithTheProgramHelpIcon)
{
    QPointer<IconManager> ptr;
    IconManager manager(ptr);
    QWidget parent;
    HelpField field(&parent, false);
    // A new help field is hidden and shows the manager's "helpField" icon, so an IconManager must
    // exist first.
    EXPECT_TRUE(field.isHidden());
    EXPECT_FALSE(field.icon().isNull());
    EXPECT_EQ(field.icon().cacheKey(), manager.icon(QStringLiteral("helpField")).cacheKey());
}

} // namespace
