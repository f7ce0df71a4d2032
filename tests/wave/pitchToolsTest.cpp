/*
 * Pins down the pitch helpers by example: pitch class, octave and black keys, note names in German
 * and English spelling and their parsing back, the pitch and standard-pitch texts, the meter's
 * level scale, and the conversion between a partial spectrum and one period of a curve. Several
 * tests send a value out and back through a pair of functions, so each pair must stay the inverse
 * of the other. The death test expects each listed invariant message to end the program.
 */
#include "wave/pitchTools.h"

#include "interpolation.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(PitchToolsClass, OctaveClassAndBlackKeys)
{
    // A factor of two is twelve pitch units up, a factor of one half twelve down.
    EXPECT_DOUBLE_EQ(frqFactToPitchShift(2.0), 12.0);
    EXPECT_DOUBLE_EQ(frqFactToPitchShift(0.5), -12.0);

    struct Case {
        int pitch, cls, octave;
        bool black;
    };
    // The cases below zero show that the class wraps into 0..11 and the octave is floored: pitch
    // 60 is in octave 4, pitch 0 in octave -1, and pitch -1 is class 11 in octave -2.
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

    // A tone outside 60..71 is moved by whole octaves into that range: 30 plus three octaves gives
    // 66, 100 less three octaves gives 64, and 65 already inside stays.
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
    // Each tone keeps its class and becomes the first tone at or above the previous one, starting
    // from base: with base 60, 64 stays, 55 becomes 67 above 64, and 60 becomes 72 above 67; equal
    // classes repeat the same tone.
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
    // German spelling names class 11 "H" and writes class 10 with "Hb", English uses "B"; pitch -1
    // wraps to class 11.
    EXPECT_EQ(getToneNameShort(false, 71), "H");
    EXPECT_EQ(getToneNameShort(true, 71), "B");
    EXPECT_EQ(getToneNameShort(false, 70), "A#/Hb");
    EXPECT_EQ(getToneNameShort(true, 70), "A#/Bb");
    EXPECT_EQ(getToneNameShort(true, 61), "C#/Db");
    EXPECT_EQ(getToneNameShort(false, -1), "H");
}

TEST(PitchToolsNames, NoteStrings)
{
    // The step counts diatonic steps from C (3 is F, 6 is H or B), and the alteration adds that
    // many sharps or, when negative, flats.
    EXPECT_EQ(getNoteString(false, 6, -1), "Hb");
    EXPECT_EQ(getNoteString(true, 6, -1), "Bb");
    EXPECT_EQ(getNoteString(true, 3, 2), "F##");
    EXPECT_EQ(getNoteString(false, 0, 0), "C");
    EXPECT_EQ(getNoteAlterString(-3), "bbb");
    EXPECT_EQ(getNoteAlterString(0), "");
    // Step 7 lies past the seven steps but is not rejected: it gives one character of code zero,
    // while a negative step ends the program.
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
    // One letter in either case and at most one # or b are accepted, wrapping into 0..11 (H# and
    // B# give 0, Cb gives 11); "Es", "Cis", double sharps and surrounding spaces give -1.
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
        // Semitones of the seven steps above C, so steps[step] + alter is the expected pitch
        // before wrapping.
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
    // A pitch is written as the nearest whole pitch and the signed rest with two decimals: 59.7
    // becomes 60 - 0.30.
    EXPECT_EQ(formatPitch(60.25), "60 + 0.25");
    EXPECT_EQ(formatPitch(59.7), "60 - 0.30");
    EXPECT_EQ(formatPitch(69.0), "69 + 0.00");
    // The standard frequency is written as its offset from 440 Hz in pitch units, with a unit word
    // that defaults to "Halbtöne": 880 Hz is 12.00 up, 415.3 Hz 1.00 down, 442 Hz about 0.08 up.
    EXPECT_EQ(formatStdPitchFrq(440.0), QString::fromUtf8("440 Hz + 0.00 Halbtöne"));
    EXPECT_EQ(formatStdPitchFrq(415.3), QString::fromUtf8("440 Hz - 1.00 Halbtöne"));
    EXPECT_EQ(formatStdPitchFrq(442.0), QString::fromUtf8("440 Hz + 0.08 Halbtöne"));
    EXPECT_EQ(formatStdPitchFrq(880.0, "HT"), "440 Hz + 12.00 HT");
}

TEST(PitchToolsLevel, MeterLevels)
{
    // The level scale is clamped: an RMS of 1/sqrt(2) and anything above give 1, negative values
    // give 0, and levelValueToRms inverts it inside the range.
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
    // One partial of amplitude 1 and phase 0 over five points that include both ends of the
    // period: the sine at 0, 1/4, 1/2, 3/4 and 1 gives 0, 1, 0, -1, 0.
    convertOtSpecToSignCurve({1.0}, {0.0}, 5, curve);
    const double expected[] = {0, 1, 0, -1, 0};
    ASSERT_EQ(curve.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(curve[i], expected[i], 1e-12);

    // Two partials with phases: the curve is their sum.
    convertOtSpecToSignCurve({0.5, 0.25}, {0.3, -1.0}, 9, curve);
    for (int i = 0; i < 9; ++i) {
        double x = i / 8.0;
        // The point x = i/8 spans the period with both ends; partial k is ampl sin(2 pi k x -
        // phase), so a phase of -1.0 shows up as +1.0.
        EXPECT_NEAR(curve[i], 0.5 * std::sin(2 * M_PI * x - 0.3) + 0.25 * std::sin(4 * M_PI * x + 1.0), 1e-12);
    }
}

TEST(PitchToolsCurve, CurveToSpectrumGivesAmplitudesAndShiftedPhases)
{
    // A dense spline through one period of a two-partial wave starting at 2.0.
    const double start = 2.0, period = 0.5;
    const double a1 = 0.8, q1 = 0.4, a2 = 0.3, q2 = -1.2;
    std::vector<double> xs, ys;
    // The samples run one percent past both ends of the period, so the spline covers the whole
    // period including its edges.
    for (int i = -20; i <= 2020; ++i) {
        double x = i / 2000.0;
        xs.push_back(start + x * period);
        ys.push_back(a1 * std::sin(2 * M_PI * x - q1) + a2 * std::sin(4 * M_PI * x - q2));
    }
    CInterpolExt curve(1);
    curve.init(xs, ys);

    struct Case {
        int count, n;
    };
    // Each case pairs an overtone count with the sample count N its phase shift is checked
    // against: here N is four times the count.
    for (Case c : {Case{2, 8}, Case{4, 16}, Case{1, 4}}) {
        std::vector<double> ampl, phase;
        convertSignCurveToOtSpec(curve, start, period, c.count, ampl, phase, 1, 0);
        ASSERT_EQ(int(ampl.size()), c.count);
        ASSERT_EQ(int(phase.size()), c.count);
        // The half-sample offset shifts the phase of partial k by pi k / N.
        EXPECT_NEAR(ampl[0], a1, 1e-4) << c.count;
        // The phase drops by pi/N for the first partial and by 2 pi/N for the second, e.g. pi/8
        // and pi/4 with two partials.
        EXPECT_NEAR(phase[0], q1 - M_PI / c.n, 1e-4) << c.count;
        if (c.count >= 2) {
            EXPECT_NEAR(ampl[1], a2, 1e-4);
            EXPECT_NEAR(phase[1], q2 - 2 * M_PI / c.n, 1e-4);
        }
        // The wave has no partials from the third on, so their amplitudes must vanish.
        for (int k = 3; k <= c.count; ++k)
            EXPECT_NEAR(ampl[k - 1], 0.0, 1e-4);
    }

    // Clamping to a range flattens the wave: a square-like curve gains odd partials.
    std::vector<double> ampl, phase;
    // Limiting the wave to -0.1..0.1 flattens its peaks of about 1.1: the fundamental falls below
    // 0.25, and the third partial, absent before, rises above 0.005.
    convertSignCurveToOtSpec(curve, start, period, 4, ampl, phase, -0.1, 0.1);
    EXPECT_LT(ampl[0], 0.25);
    EXPECT_GT(ampl[2], 0.005);
}

TEST(PitchToolsDeathTest, BrokenInvariantsEndTheProgram)
{
    std::vector<double> out;
    CInterpolExt curve(0);
    // Amplitude and phase vectors of unequal length, fewer than two points per period, a zero
    // period and a zero overtone count each end the program with these messages.
    EXPECT_DEATH(convertOtSpecToSignCurve({1, 2}, {0}, 5, out), "convertOtSpecToSignCurve - Invalid vector sizes");
    EXPECT_DEATH(convertOtSpecToSignCurve({1}, {0}, 1, out), "convertOtSpecToSignCurve - Invalid div-count");
    EXPECT_DEATH(convertSignCurveToOtSpec(curve, 0, 0, 2, out, out, 1, 0),
                 "convertSignCurveToOtSpec - Invalid period length");
    EXPECT_DEATH(convertSignCurveToOtSpec(curve, 0, 1, 0, out, out, 1, 0),
                 "convertSignCurveToOtSpec - Invalid overtone count");
    EXPECT_DEATH(getNoteToneString(false, -1), "getNoteToneString - Invalid step");
}
