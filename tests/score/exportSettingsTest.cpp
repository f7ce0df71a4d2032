/*
 * Checks the export settings record: its defaults, how a typed file name sets the format from its
 * extension, the per-format extension and filter strings, the two equality comparisons, margin
 * correction, and archive storing and loading. Formats are plain ints here: 0, 1 and 2 map to
 * ".mrvx", ".musicxml" and ".pdf", as the filter test shows. The archive tests store
 * changedSettings() and then load it back, or load byte-patched copies that must be refused. A
 * refused load must leave the target record equal to a default-constructed one.
 */
#include "../music/archiveTestTools.h"
#include "score/RecogExportSettings.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Every field differs from the defaults checked below, so a round trip that dropped any field
// would be caught. Both strings have 11 characters, which the byte layout tests rely on.
RecogExportSettings changedSettings()
{
    RecogExportSettings s;
    s.fileName = "/tmp/Sonate";
    s.format = RecogExportSettings::FormatPdf;
    s.title = "Sonate in C";
    s.pageWidth = 21590;
    s.pageHeight = 27940;
    s.margins = QMargins(1000, 1200, 1400, 1600);
    s.landscape = true;
    s.pageNumbers = false;
    s.barNumbers = false;
    s.uniformBars = true;
    s.barsPerSystem = 6;
    s.extraDistFirst = -12;
    s.extraDistBetween = 7;
    s.tempoFluctuating = true;
    return s;
}

} // namespace

TEST(ExportSettings, DefaultsAreA4PortraitInTheExportFolder)
{
    const RecogExportSettings s;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(s.fileName, docs + "/morvane notara/XXX");
    EXPECT_EQ(s.format, RecogExportSettings::FormatScore);
    EXPECT_EQ(s.title, QString("Titel"));
    EXPECT_EQ(s.pageWidth, 21000);
    EXPECT_EQ(s.pageHeight, 29700);
    EXPECT_EQ(s.margins, QMargins(2000, 2000, 2000, 2000));
    EXPECT_FALSE(s.landscape);
    EXPECT_TRUE(s.pageNumbers);
    EXPECT_TRUE(s.barNumbers);
    EXPECT_FALSE(s.uniformBars);
    EXPECT_EQ(s.barsPerSystem, 4);
    EXPECT_EQ(s.extraDistFirst, 0);
    EXPECT_EQ(s.extraDistBetween, 0);
    EXPECT_FALSE(s.tempoFluctuating);
}

TEST(ExportSettings, FileNameTakesTheFormatOfItsExtension)
{
    // Extensions match without regard to case (".PDF", ".MusicXML", ".MRVX"). Only the last
    // extension is stripped, and an unknown one leaves both name and format as they were.
    struct Case { const char* typed; int formatBefore; const char* name; int format; };
    const Case cases[] = {
        {"Lied.PDF", 0, "Lied", 2},
        {"Lied.mrvx.pdf", 0, "Lied.mrvx", 2},     // only one extension goes
        {"Lied.txt", 1, "Lied.txt", 1},           // unknown: name and format stay
        {"/a/b/Lied.MusicXML", 2, "/a/b/Lied", 1},
        {"Lied.MRVX", 2, "Lied", 0},
        {"Liedpdf", 0, "Liedpdf", 0},             // no dot, no extension
        {".pdf", 0, "", 2},
    };
    for (const Case& c : cases) {
        RecogExportSettings s;
        s.fileName = c.typed;
        s.format = c.formatBefore;
        s.correctFileNameAndSetFormat();
        EXPECT_EQ(s.fileName, QString(c.name)) << c.typed;
        EXPECT_EQ(s.format, c.format) << c.typed;
    }
}

TEST(ExportSettings, CompleteNameExtensionsAndFilters)
{
    RecogExportSettings s;
    s.fileName = "/a/Lied";
    // Format 1 appends ".musicxml". An empty name gives an empty complete name for every valid
    // format instead of a bare extension.
    s.format = 1;
    EXPECT_EQ(s.completeFileName(), QString("/a/Lied.musicxml"));
    s.fileName.clear();
    for (int f = 0; f < 3; ++f) {
        s.format = f;
        EXPECT_TRUE(s.completeFileName().isEmpty());
    }

    const char* exts[] = {".mrvx", ".musicxml", ".pdf"};
    const char* filters[] = {"morvane-Dateien (*.mrvx)", "MusicXML-Dateien (*.musicxml)", "PDF-Dateien (*.pdf)"};
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(RecogExportSettings::fileExtForFormat(f), QString(exts[f]));
        EXPECT_EQ(RecogExportSettings::fileFilterForFormat(f), QString(filters[f]));
    }
    // Out-of-range formats, including negative ones and INT_MAX, give empty strings rather than
    // failing.
    for (int f : {-1, 3, INT_MAX}) {
        EXPECT_TRUE(RecogExportSettings::fileExtForFormat(f).isEmpty());
        EXPECT_TRUE(RecogExportSettings::fileFilterForFormat(f).isEmpty());
    }
}

TEST(ExportSettings, EqualityWithAndWithoutTheFile)
{
    // fileName and format count for == but are ignored by isEqualWithoutFile.
    const RecogExportSettings base;
    RecogExportSettings other = base;
    other.fileName = "/elsewhere/Lied";
    EXPECT_NE(other, base);
    EXPECT_TRUE(isEqualWithoutFile(other, base));
    other = base;
    other.format = 2;
    EXPECT_NE(other, base);
    EXPECT_TRUE(isEqualWithoutFile(other, base));

    // Every other field takes part in both comparisons.
    const std::function<void(RecogExportSettings&)> changes[] = {
        [](RecogExportSettings& s) { s.title = "Anders"; },
        [](RecogExportSettings& s) { s.pageWidth += 1; },
        [](RecogExportSettings& s) { s.pageHeight += 1; },
        [](RecogExportSettings& s) { s.margins.setLeft(1); },
        [](RecogExportSettings& s) { s.margins.setTop(1); },
        [](RecogExportSettings& s) { s.margins.setRight(1); },
        [](RecogExportSettings& s) { s.margins.setBottom(1); },
        [](RecogExportSettings& s) { s.landscape = !s.landscape; },
        [](RecogExportSettings& s) { s.pageNumbers = !s.pageNumbers; },
        [](RecogExportSettings& s) { s.barNumbers = !s.barNumbers; },
        [](RecogExportSettings& s) { s.uniformBars = !s.uniformBars; },
        [](RecogExportSettings& s) { s.barsPerSystem += 1; },
        [](RecogExportSettings& s) { s.extraDistFirst += 1; },
        [](RecogExportSettings& s) { s.extraDistBetween += 1; },
        [](RecogExportSettings& s) { s.tempoFluctuating = !s.tempoFluctuating; },
    };
    // i only labels the failing change in the message.
    int i = 0;
    for (const auto& change : changes) {
        RecogExportSettings s = base;
        change(s);
        EXPECT_FALSE(isEqualWithoutFile(s, base)) << "change " << i;
        EXPECT_TRUE(s != base) << "change " << i;
        ++i;
    }

    RecogExportSettings nan = base;
    // A NaN width makes the record unequal even to itself, so == compares the doubles directly.
    nan.pageWidth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
}

TEST(ExportSettings, MarginsShrinkOnlyWhereTheyLeaveNoRoom)
{
    // A pair is shrunk when its sum reaches the rounded page extent: both margins become extent /
    // 2 - 100, clamped at 0. For example, 10500 + 10500 = 21000 >= 21000 gives 10400 each, while
    // 10499 + 10500 = 20999 stays. With 20999.4, the extent 20999 gives 20999 / 2 - 100 = 10399 in
    // integer division. In landscape the horizontal pair is measured against the height (29700),
    // so INT_MAX margins give 29700 / 2 - 100 = 14750 vertically.
    struct Case { double width, height; bool landscape; QMargins margins, expected; };
    const Case cases[] = {
        // Left + right fill the A4 width: both become 21000 / 2 - 100.
        {21000, 29700, false, QMargins(12000, 2000, 10000, 2000), QMargins(10400, 2000, 10400, 2000)},
        // In landscape the same pair is measured against 29700 and fits.
        {21000, 29700, true, QMargins(12000, 2000, 10000, 2000), QMargins(12000, 2000, 10000, 2000)},
        // ... while the vertical pair now meets 21000.
        {21000, 29700, true, QMargins(0, 11000, 0, 10000), QMargins(0, 10400, 0, 10400)},
        // Exactly the page: no room left.
        {21000, 29700, false, QMargins(10500, 0, 10500, 0), QMargins(10400, 0, 10400, 0)},
        {21000, 29700, false, QMargins(10499, 0, 10500, 0), QMargins(10499, 0, 10500, 0)},
        // Half the width minus 100 would be negative.
        {150, 29700, false, QMargins(100, 0, 100, 0), QMargins(0, 0, 0, 0)},
        // The rounded width (halves upward) decides: 20999.5 counts as 21000, 20999.4 as 20999.
        {20999.5, 29700, false, QMargins(10500, 0, 10500, 0), QMargins(10400, 0, 10400, 0)},
        {20999.4, 29700, false, QMargins(10500, 0, 10499, 0), QMargins(10399, 0, 10399, 0)},
        // Margins whose sum overflows an int still count as too wide.
        {21000, 29700, false, QMargins(INT_MAX, INT_MAX, INT_MAX, INT_MAX),
         QMargins(10400, 14750, 10400, 14750)},
    };
    for (const Case& c : cases) {
        RecogExportSettings s;
        s.pageWidth = c.width;
        s.pageHeight = c.height;
        s.landscape = c.landscape;
        s.margins = c.margins;
        EXPECT_EQ(s.correctedMargins(), c.expected) << c.width << " " << c.margins.left();
        // correctedMargins only returns a value; the stored margins stay untouched.
        EXPECT_EQ(s.margins, c.margins);
    }
}

TEST(ExportSettings, ArchiveRoundTripAndLayout)
{
    RecogExportSettings s = changedSettings();
    const QByteArray bytes = storeRecord(s);
    // Version, two strings (4 + 2 per character), format, two doubles, four margins,
    // three flags, three ints, one flag.
    const int expected = 4 + (4 + 2 * 11) + 4 + (4 + 2 * 11) + 16 + 16 + 4 + 12 + 1;
    // 4 + 26 + 4 + 26 + 16 + 16 + 4 + 12 + 1 = 109 bytes.
    EXPECT_EQ(bytes.size(), expected);
    // The version is a 32-bit little-endian 1.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("01000000"));

    RecogExportSettings back;
    // loadRecord reports success with true and then fills every field.
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, s);
}

TEST(ExportSettings, DamagedOrNewerArchivesLeaveTheRecordUnchanged)
{
    RecogExportSettings good = changedSettings();
    const QByteArray bytes = storeRecord(good);
    const RecogExportSettings before;

    // A newer version is refused by exception.
    QByteArray newer = bytes;
    // Byte 0 is the low byte of the version, so the version becomes 2. This newer version is
    // thrown as an exception instead of returning false.
    newer[0] = 2;
    RecogExportSettings s;
    EXPECT_THROW(loadRecord(newer, s), WrongVersionException);
    EXPECT_EQ(s, before);

    // Field offsets of the stored record (title and file name 11 characters each).
    const int formatAt = 4 + 26;
    // The width is at 30 + 4 + 26 = 60 and the height at 68.
    const int widthAt = formatAt + 4 + 26;
    // Past the two doubles, the four margins and the 4 flag bytes, barsPerSystem is at 96.
    const int barsAt = widthAt + 16 + 16 + 4;
    // The patch overwrites value.size() bytes in a copy, keeping the length, so only the chosen
    // field turns invalid.
    auto patched = [&](int at, const QByteArray& value) {
        QByteArray b = bytes;
        b.replace(at, value.size(), value);
        return b;
    };
    // The NaN is encoded with serDouble, so the patch has the archive's own double format.
    const QByteArray nanBytes = writeBytes([](CArchive& ar) {
        double nan = std::numeric_limits<double>::quiet_NaN();
        serDouble(ar, nan);
    });
    const struct { const char* what; QByteArray data; } damaged[] = {
        {"truncated", bytes.left(bytes.size() - 1)},
        {"empty", QByteArray()},
        {"version 0", patched(0, QByteArray::fromHex("00000000"))},
        {"format 3", patched(formatAt, QByteArray::fromHex("03000000"))},
        {"format -1", patched(formatAt, QByteArray::fromHex("ffffffff"))},
        {"NaN width", patched(widthAt, nanBytes)},
        {"zero height", patched(widthAt + 8, QByteArray(8, '\0'))},
        {"no bars per system", patched(barsAt, QByteArray::fromHex("00000000"))},
    };
    // Each damaged archive must make loadRecord return false without changing any field, even
    // where the fault lies after fields that would read correctly.
    for (const auto& d : damaged) {
        RecogExportSettings r;
        EXPECT_FALSE(loadRecord(d.data, r)) << d.what;
        EXPECT_EQ(r, before) << d.what;
    }
}
