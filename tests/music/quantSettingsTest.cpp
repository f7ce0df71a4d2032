/*
 * Tests quantisation settings and the grid helpers around them. The tests cover the defaults and
 * the reserved "glob" state of CQuantSettings and CToneScoreSettings, their byte archive form
 * written with storeRecord and read back with loadRecord, including older and newer versions, and
 * JSON reading. They also cover the coarsest grid on which a time lies, and how QuantRaster turns
 * a raster into a grid step that fits the bar length of a time signature.
 */
#include "archiveTestTools.h"
#include "music/CMusicTime.h"
#include "music/CQuantSettings.h"
#include "music/CToneScoreSettings.h"
#include "music/QuantRaster.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Sets every field explicitly, so each expectation is one call; the casts let 255 and -1 be passed
// for the reserved values.
CQuantSettings quant(int raster, int rest0, int triplet, int minChord)
{
    CQuantSettings q;
    q.raster = (unsigned char)raster;
    q.rest0 = (unsigned char)rest0;
    q.triplet = (unsigned char)triplet;
    q.minChordTimeMs = short(minChord);
    return q;
}

// Invalid or non-object JSON yields an empty object here, which setFromJson treats like "{}".
QJsonValue parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(QuantSettings, DefaultsAndReservedValues)
{
    // Defaults: raster 8, rest0 8, triplet 1, minChordTimeMs 10000.
    EXPECT_EQ(CQuantSettings(), quant(8, 8, 1, 10000));
    CQuantSettings glob;
    // setGlob puts 255 in each byte field and -1 in the time, distinct from the defaults.
    glob.setGlob();
    EXPECT_EQ(glob, quant(255, 255, 255, -1));
    EXPECT_EQ(glob.toJson(), parse(R"({"raster":255,"rest0":255,"triplet":255,"minChordTimeMs":-1})"));
    EXPECT_NE(glob, CQuantSettings());

    // A tone's settings start in the reserved state, with alter 0.
    const CToneScoreSettings tone;
    EXPECT_EQ(tone.raster, 255);
    EXPECT_EQ(tone.rest0, 255);
    EXPECT_EQ(tone.triplet, 255);
    EXPECT_EQ(tone.minChordTimeMs, -1);
    EXPECT_EQ(tone.alter, 0);
}

TEST(QuantSettings, NineByteArchiveFormAndOlderVersion)
{
    CQuantSettings q = quant(16, 4, 0, -300);
    const QByteArray bytes = storeRecord(q);
    EXPECT_EQ(bytes.size(), CQuantSettings::getSerializeSize());
    // 4-byte little-endian version 2, then raster 0x10 = 16, rest0 4, triplet 0, then -300 as
    // little-endian 16-bit 0xfed4.
    EXPECT_EQ(bytes, QByteArray::fromHex("02000000" "10" "04" "00" "d4fe"));
    CQuantSettings back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, q);

    // Version 1 has no triplet byte: the 16-bit time follows the smallest rest directly.
    CQuantSettings old;
    // 0x20 = 32, 0x10 = 16 and 0x03e8 = 1000; the missing triplet reads as 0.
    EXPECT_TRUE(loadRecord(QByteArray::fromHex("01000000" "20" "10" "e803"), old));
    EXPECT_EQ(old, quant(32, 16, 0, 1000));

    // A newer version is read like the current one, without an error.
    CQuantSettings newer;
    EXPECT_TRUE(loadRecord(QByteArray::fromHex("07000000" "04" "02" "01" "0a00"), newer));
    EXPECT_EQ(newer, quant(4, 2, 1, 10));
}

TEST(QuantSettings, JsonReading)
{
    struct Case { const char* json; CQuantSettings expected; };
    const Case cases[] = {
        {R"({"raster":16})", quant(16, 8, 1, 10000)},
        {"{}", CQuantSettings()},
        {R"({"raster":7.5,"rest0":2.4})", quant(8, 2, 1, 10000)},
        {R"({"raster":255,"rest0":0,"triplet":0,"minChordTimeMs":-1})", quant(255, 0, 0, -1)},
        {R"({"raster":"x"})", quant(0, 8, 1, 10000)},
    };
    for (const Case& c : cases) {
        // Each case starts from non-default values, which shows that keys missing from the JSON
        // take the defaults, not the old values: 7.5 rounds to 8, 2.4 to 2, and a string raster
        // gives 0.
        CQuantSettings q = quant(1, 1, 0, 5);
        q.setFromJson(parse(c.json));
        EXPECT_EQ(q, c.expected) << c.json;
    }
    CQuantSettings fromArray = quant(1, 1, 0, 5);
    // A JSON value that is not an object resets every field to its default.
    fromArray.setFromJson(QJsonValue(3));
    EXPECT_EQ(fromArray, CQuantSettings());

    const CQuantSettings q = quant(32, 16, 0, 250);
    CQuantSettings back;
    back.setFromJson(q.toJson());
    EXPECT_EQ(back, q);
}

TEST(QuantSettings, CoarsestGridOfATime)
{
    struct Case { double x; int raster; };
    // getQuantRaster gives the coarsest of 1, 2, 4, 8, 16, 32 whose grid holds the time, falling
    // back to 32 when none does: 0.375 = 3/8 gives 8, 0.3 gives 32. The sign is ignored, so -0.25
    // gives 4, and 0 gives 1.
    for (const Case& c : {Case{0.375, 8}, Case{0.3, 32}, Case{2.0, 1}, Case{1.5, 2}, Case{0.0, 1},
                          Case{-0.25, 4}, Case{1.0 / 16, 16}, Case{1.0 / 32, 32}}) {
        EXPECT_EQ(CQuantSettings::getQuantRaster(c.x), c.raster) << c.x;
    }
}

TEST(ToneScoreSettings, ArchiveForm)
{
    CToneScoreSettings s;
    s.raster = 16;
    s.alter = -1;
    const QByteArray bytes = storeRecord(s);
    // Version 1, then the embedded quant record with its own version 2: raster 16, rest0 and
    // triplet 255, time -1, then a 16-bit alter of -1.
    EXPECT_EQ(bytes, QByteArray::fromHex("01000000" "02000000" "10ffff" "ffff" "ffff"));
    CToneScoreSettings back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back.raster, 16);
    EXPECT_EQ(back.rest0, 255);
    EXPECT_EQ(back.minChordTimeMs, -1);
    EXPECT_EQ(back.alter, -1);
}

TEST(QuantRaster, EffectiveGridStep)
{
    // The step is 1/raster, or two thirds of it with triplets; it is halved until it divides the
    // bar. Raster 4 with triplets gives 1/6, 3/4 / (1/6) = 4.5, so 1/12; raster 1 in 5/8 halves 1
    // to 1/2, 1/4 and then 1/8.
    struct Case { int raster; bool triplet; CMusicTime time; rational step; };
    const Case cases[] = {
        {8, false, CMusicTime(4, 4), rational(1, 8)},
        {8, true, CMusicTime(4, 4), rational(1, 12)},
        {4, true, CMusicTime(3, 4), rational(1, 12)},  // 1/6 does not divide 3/4
        {1, false, CMusicTime(5, 8), rational(1, 8)},
        {1, false, CMusicTime(3, 4), rational(1, 4)},
        {32, true, CMusicTime(4, 4), rational(1, 48)},
        {2, false, CMusicTime(6, 8), rational(1, 4)},
    };
    for (const Case& c : cases) {
        QuantRaster r;
        r.raster = c.raster;
        EXPECT_EQ(r.effRaster(c.time, c.triplet), c.step) << c.raster << " " << c.triplet << " "
                                                          << c.time.toString().toStdString();
    }
    // A broken time signature must not hang the halving.
    QuantRaster r;
    // Only that the call returns is checked; the result is not compared.
    r.effRaster(CMusicTime(4, 0), true);
}

TEST(QuantRaster, VersionedArchive)
{
    QuantRaster r;
    r.raster = 16;
    r.triplet = true;
    const QByteArray bytes = storeRecord(r);
    // Version 1, the raster as 32-bit little-endian 16, and triplet as one byte.
    EXPECT_EQ(bytes, QByteArray::fromHex("01000000" "10000000" "01"));
    QuantRaster back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, r);

    QuantRaster newer;
    // Unlike CQuantSettings, a newer QuantRaster version throws instead of being read.
    EXPECT_THROW(loadRecord(QByteArray::fromHex("02000000" "10000000" "01"), newer), WrongVersionException);

    // A raster of 0 or -10 (0xfffffff6) fails the load and leaves the default raster 8.
    for (const char* hex : {"01000000" "00000000" "00", "01000000" "f6ffffff" "00"}) {
        QuantRaster loaded;
        EXPECT_FALSE(loadRecord(QByteArray::fromHex(hex), loaded)) << hex;
        EXPECT_EQ(loaded.raster, 8);
    }
}
