#include "wave/pitchTools.h"


#include <gtest/gtest.h>
#include <cmath>

TEST(PitchToolsClass, OctaveClassAndBlackKeys)
{
    EXPECT_DOUBLE_EQ(frqFactToPitchShift(2.0), 12.0);
    EXPECT_DOUBLE_EQ(frqFactToPitchShift(0.5), -12.0);

    struct Case {
        int pitch, cls, octave;
        bool black;
    };
    const Case cases[] = {
        {60, 0, 4, false}, {59, 11, 3, false}, {71, 11, 4, false}, {61, 1, 4, true},  {64, 4, 4, false},
        {0, 0, -1, false}, {11, 11, -1, false}, {-1, 11, -2, false}, {-2, 10, -2, true}, {-12, 0, -2, false},
        {-13, 11, -3, false}, {66, 6, 4, true}, {68, 8, 4, true}, {70, 10, 4, true},   {63, 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(getOctaveTone(c.pitch), c.cls);
        EXPECT_EQ(getToneOctave(c.pitch), c.octave);
        EXPECT_EQ(isToneBlackKey(c.pitch), c.black);
    }

    EXPECT_EQ(limitToneWithOct(30, 60, 71), 66);
    EXPECT_EQ(limitToneWithOct(100, 60, 71), 64);
    EXPECT_EQ(limitToneWithOct(65, 60, 71), 65);
}

TEST(PitchToolsClass, LineUpTones)
{
    struct Case {
        int base;
        std::vector<int> in, out;
    };
    const Case cases[] = {
        {60, {64, 55, 60}, {64, 67, 72}},
        {65, {64, 67}, {76, 79}},
        {60, {60, 60, 72}, {60, 60, 60}},   // equal classes give equal tones
        {-5, {2, 1}, {2, 13}},              // base below zero
        {60, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> tones = c.in;
        lineUpTones(c.base, tones);
        EXPECT_EQ(tones, c.out) << "base " << c.base;
    }
}

TEST(PitchToolsNames, ShortNamesGermanAndEnglish)
{
    EXPECT_EQ(getToneNameShort(false, 71), "H");
    EXPECT_EQ(getToneNameShort(true, 71), "B");
    EXPECT_EQ(getToneNameShort(false, 70), "A#/Hb");
    EXPECT_EQ(getToneNameShort(true, 70), "A#/Bb");
    EXPECT_EQ(getToneNameShort(true, 61), "C#/Db");
    EXPECT_EQ(getToneNameShort(false, -1), "H");
}

TEST(PitchToolsNames, NoteStrings)
{
    EXPECT_EQ(getNoteString(false, 6, -1), "Hb");
    EXPECT_EQ(getNoteString(true, 6, -1), "Bb");
    EXPECT_EQ(getNoteString(true, 3, 2), "F##");
    EXPECT_EQ(getNoteString(false, 0, 0), "C");
    EXPECT_EQ(getNoteAlterString(-3), "bbb");
    EXPECT_EQ(getNoteAlterString(0), "");
    QString beyond = getNoteToneString(true, 7);
    ASSERT_EQ(beyond.size(), 1);
    EXPECT_EQ(beyond[0].unicode(), 0);
}

TEST(PitchToolsNames, ParseNoteNames)
{
    struct Case {
        const char* text;
        int pitchClass;
    };
    const Case cases[] = {
        {"C", 0},   {"H#", 0},  {"B#", 0},  {"c#", 1},  {"Db", 1},  {"D", 2},   {"eb", 3},  {"D#", 3},
        {"E", 4},   {"Fb", 4},  {"E#", 5},  {"f", 5},   {"Gb", 6},  {"F#", 6},  {"g", 7},   {"Ab", 8},
        {"G#", 8},  {"a", 9},   {"Hb", 10}, {"Bb", 10}, {"A#", 10}, {"h", 11},  {"B", 11},  {"Cb", 11},
        {"Es", -1}, {"", -1},   {" C", -1}, {"C ", -1}, {"X", -1},  {"C##", -1}, {"Cis", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getPitchFromNoteString(QString::fromLatin1(c.text)), c.pitchClass) << c.text;

    // Every name written in either language parses back to its pitch class.
    for (int english = 0; english < 2; ++english) {
        const int steps[7] = {0, 2, 4, 5, 7, 9, 11};
        for (int step = 0; step < 7; ++step) {
            for (int alter = -1; alter <= 1; ++alter) {
                QString name = getNoteString(english, step, alter);
                EXPECT_EQ(getPitchFromNoteString(name), getOctaveTone(steps[step] + alter)) << name.toStdString();
            }
        }
    }
}

TEST(PitchToolsFormat, PitchAndStandardPitchTexts)
{
    EXPECT_EQ(formatPitch(60.25), "60 + 0.25");
    EXPECT_EQ(formatPitch(59.7), "60 - 0.30");
    EXPECT_EQ(formatPitch(69.0), "69 + 0.00");
    EXPECT_EQ(formatStdPitchFrq(440.0), QString::fromUtf8("440 Hz + 0.00 Halbtöne"));
    EXPECT_EQ(formatStdPitchFrq(415.3), QString::fromUtf8("440 Hz - 1.00 Halbtöne"));
    EXPECT_EQ(formatStdPitchFrq(442.0), QString::fromUtf8("440 Hz + 0.08 Halbtöne"));
    EXPECT_EQ(formatStdPitchFrq(880.0, "HT"), "440 Hz + 12.00 HT");
}

TEST(PitchToolsLevel, MeterLevels)
{
    EXPECT_DOUBLE_EQ(rmsValueToLevel(1 / std::sqrt(2.0)), 1.0);
    EXPECT_DOUBLE_EQ(rmsValueToLevel(5.0), 1.0);
    EXPECT_DOUBLE_EQ(rmsValueToLevel(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(levelValueToRms(1.0), 1 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(levelValueToRms(-0.5), 0.0);
    for (double l : {0.1, 0.5, 0.9})
        EXPECT_NEAR(rmsValueToLevel(levelValueToRms(l)), l, 1e-12);
}

TEST(PitchToolsCurve, SpectrumToCurve)
{
    std::vector<double> curve;
    convertOtSpecToSignCurve({1.0}, {0.0}, 5, curve);
    const double expected[] = {0, 1, 0, -1, 0};
    ASSERT_EQ(curve.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(curve[i], expected[i], 1e-12);

    // Two partials with phases: the curve is their sum.
    convertOtSpecToSignCurve({0.5, 0.25}, {0.3, -1.0}, 9, curve);
    for (int i = 0; i < 9; ++i) {
        double x = i / 8.0;
        EXPECT_NEAR(curve[i], 0.5 * std::sin(2 * M_PI * x - 0.3) + 0.25 * std::sin(4 * M_PI * x + 1.0), 1e-12);
    }
}

TEST(PitchToolsDeathTest, BrokenInvariantsEndTheProgram)
{
    std::vector<double> out;
    EXPECT_DEATH(convertOtSpecToSignCurve({1, 2}, {0}, 5, out), "convertOtSpecToSignCurve - Invalid vector sizes");
    EXPECT_DEATH(convertOtSpecToSignCurve({1}, {0}, 1, out), "convertOtSpecToSignCurve - Invalid div-count");
    EXPECT_DEATH(getNoteToneString(false, -1), "getNoteToneString - Invalid step");
}
