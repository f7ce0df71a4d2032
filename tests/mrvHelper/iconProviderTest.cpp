/*
 * Tests IconProvider and MyIconEngine against a temporary folder of generated icons: an SVG plus
 * drawn PNG sizes for one name, a PNG-only name, a name starting with an underscore and one in a
 * subfolder. The fixture writes these files before each test. Each test then points a fresh
 * provider at the folder with setIconDir and asks for icons by name. The checks cover the listed
 * files and names, which source serves a given pixmap size, how the cache is keyed, and that
 * monochrome mode affects only icons built afterwards.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/IconProvider.h"
#include "mrvHelper/MyIconEngine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Writes a 16x16 SVG filled wholly with color, so any rendered size shows that colour at its
// centre.
void writeSvg(const QString& path, const char* color)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
                           "<rect width=\"16\" height=\"16\" fill=\"%1\"/></svg>")
                .arg(QLatin1String(color))
                .toUtf8());
}

// The PNG colours differ from the SVG's blue, so a test can tell from one pixel which source was
// drawn.
void writePng(const QString& path, int size, QColor color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Reads only the middle pixel, which lies inside the filled area whatever the pixmap's size.
QColor centre(const QPixmap& pm)
{
    const QImage image = pm.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

struct IconProviderTest : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override
    {
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        writeSvg(dir.filePath(QStringLiteral("play.svg")), "#0000ff");
        writePng(dir.filePath(QStringLiteral("play_16.png")), 16, Qt::red);
        writePng(dir.filePath(QStringLiteral("play_32.png")), 32, Qt::red);
        writePng(dir.filePath(QStringLiteral("logo_16.png")), 16, Qt::green);
        writePng(dir.filePath(QStringLiteral("logo_64.png")), 64, Qt::green);
        // _x.png has no size suffix, so its icon name keeps the leading underscore.
        writePng(dir.filePath(QStringLiteral("_x.png")), 16, Qt::black);
        writePng(dir.filePath(QStringLiteral("sub/stop.png")), 16, Qt::black);
    }
};

TEST(MrvIconNameTest, NameOfAFile)
{
    struct Case {
        const char* file;
        const char* name;
    };
    // The table expects a trailing _16 size suffix and the extension to be dropped and a subfolder
    // to stay in the name. A file with nothing before the dot, or with no extension at all, gives
    // an empty name.
    for (const Case& c : {Case{"popupArrow-gray.svg", "popupArrow-gray"}, Case{"popupArrow-gray_16.png", "popupArrow-gray"},
                          Case{"sub/play.svg", "sub/play"}, Case{"_x.png", "_x"}, Case{".png", ""},
                          Case{"noext", ""}})
        EXPECT_EQ(MrvHelper::IconProvider::iconNameFromFile(QLatin1String(c.file)), QLatin1String(c.name)) << c.file;
}

TEST_F(IconProviderTest, ScansTheFolderOnceWithSubFolders)
{
    MrvHelper::IconProvider provider;
    EXPECT_TRUE(provider.iconNames().isEmpty());
    provider.setIconDir(dir.path());
    // Files come back relative to the folder and sorted, subfolder entries included. iconNames
    // then folds play.svg, play_16.png and play_32.png into one play.
    EXPECT_EQ(provider.files(), (QStringList{QStringLiteral("_x.png"), QStringLiteral("logo_16.png"),
                                             QStringLiteral("logo_64.png"), QStringLiteral("play.svg"),
                                             QStringLiteral("play_16.png"), QStringLiteral("play_32.png"),
                                             QStringLiteral("sub/stop.png")}));
    EXPECT_EQ(provider.iconNames(), (QStringList{QStringLiteral("_x"), QStringLiteral("logo"), QStringLiteral("play"),
                                                 QStringLiteral("sub/stop")}));
    EXPECT_FALSE(provider.icon(QStringLiteral("sub/stop")).isNull());
    EXPECT_TRUE(provider.icon(QStringLiteral("missing")).isNull());
    EXPECT_TRUE(provider.icon(QString()).isNull());
}

TEST_F(IconProviderTest, DrawnSizesServeThemselvesAndTheSvgTheRest)
{
    MrvHelper::IconProvider provider;
    provider.setIconDir(dir.path());
    const QIcon play = provider.icon(QStringLiteral("play"));
    struct Case {
        QSize size;
        QColor colour;
    };
    // 16 and 32 have red PNGs; 24 has none, so the blue SVG is rendered. A 16x20 request is still
    // expected to come out red, that is, from a PNG.
    for (const Case& c : {Case{{16, 16}, Qt::red}, Case{{32, 32}, Qt::red}, Case{{24, 24}, Qt::blue},
                          Case{{16, 20}, Qt::red}}) {
        const QPixmap pm = play.pixmap(c.size);
        EXPECT_EQ(centre(pm), c.colour) << c.size.width() << "x" << c.size.height();
    }
    // The SVG-rendered pixmap has exactly the requested size.
    EXPECT_EQ(play.pixmap(QSize(24, 24)).size(), QSize(24, 24));

    // Only PNGs: Qt chooses among them at every size.
    const QIcon logo = provider.icon(QStringLiteral("logo"));
    // Both logo PNGs are green, so this checks only that some pixmap comes back at 40, not which
    // one.
    EXPECT_EQ(centre(logo.pixmap(QSize(40, 40))), QColor(Qt::green));
}

TEST_F(IconProviderTest, CacheIsKeyedByTheRequestedName)
{
    MrvHelper::IconProvider provider;
    provider.setIconDir(dir.path());
    const QIcon lower = provider.icon(QStringLiteral("play"));
    // PLAY is expected to find the play files, yet it gets a cache entry of its own, separate from
    // play.
    const QIcon upper = provider.icon(QStringLiteral("PLAY"));
    EXPECT_FALSE(upper.isNull());
    EXPECT_NE(lower.cacheKey(), upper.cacheKey());
    EXPECT_EQ(provider.icon(QStringLiteral("play")).cacheKey(), lower.cacheKey());
    // Setting the same folder again keeps cached icons, so play's cache key does not change.
    provider.setIconDir(dir.path());
    EXPECT_EQ(provider.icon(QStringLiteral("play")).cacheKey(), lower.cacheKey());
}

TEST_F(IconProviderTest, MonochromeModeAppliesToIconsBuiltLater)
{
    MrvHelper::IconProvider provider;
    provider.setIconDir(dir.path());
    const QIcon before = provider.icon(QStringLiteral("play"));
    provider.setMonochromeMode(true);
    const QIcon grey = provider.icon(QStringLiteral("play"));
    EXPECT_NE(grey.cacheKey(), before.cacheKey());
    const QColor g = centre(grey.pixmap(QSize(16, 16)));
    // Pure red is expected to turn into 255 * 11 / 32 = 87 on each channel, with integer division.
    EXPECT_EQ(g, QColor(255 * 11 / 32, 255 * 11 / 32, 255 * 11 / 32));
    EXPECT_EQ(centre(before.pixmap(QSize(16, 16))), QColor(Qt::red));
}

TEST(MrvIconEngineTest, MonochromeKeepsAlpha)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(0, 255, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 255, 0));
    QPixmap pm = QPixmap::fromImage(image);
    MrvHelper::MyIconEngine::makeMonochrome(pm);
    const QImage grey = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    // Pure green becomes 127 on each channel. The fully transparent pixel keeps alpha 0.
    EXPECT_EQ(grey.pixelColor(0, 0), QColor(127, 127, 127, 255));
    EXPECT_EQ(grey.pixelColor(1, 0).alpha(), 0);

    QPixmap null;
    // A null pixmap is accepted and stays null.
    MrvHelper::MyIconEngine::makeMonochrome(null);
    EXPECT_TRUE(null.isNull());
}

TEST_F(IconProviderTest, AvailableSizesJoinDrawnAndScalable)
{
    MrvHelper::IconProvider provider;
    provider.setIconDir(dir.path());
    // The sizes of both drawn PNGs appear among those the icon reports.
    const QList<QSize> sizes = provider.icon(QStringLiteral("play")).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

} // namespace
