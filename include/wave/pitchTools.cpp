/*
 * Small pitch and note helpers that share no state and need no call order. Pitch class and octave
 * come from modPos and modDiv by 12, and note names come from fixed tables. Meter levels follow a
 * square-root curve. An overtone spectrum becomes one period of its waveform as a sum of sines,
 * and a curve becomes a spectrum again through an FFT of one sampled period.
 */
#include "wave/pitchTools.h"

#include "ERR.h"
#include "interpolation.h"
#include "numTools.h"
#include "wave/CFourierTransform.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <complex>

double frqFactToPitchShift(double f)
{
    return 12.0 * logBase(2.0, f);
}

int getOctaveTone(int p)
{
    return modPos(p, 12);
}

int getToneOctave(int p)
{
    return modDiv(p, 12) - 1;
}

int limitToneWithOct(int p, int lo, int hi)
{
    return limitModValue(p, lo, hi, 12);
}

bool isToneBlackKey(int p)
{
    return (0x54A >> getOctaveTone(p)) & 1;
}

void lineUpTones(int base, std::vector<int>& tones)
{
    if (tones.empty())
        return;
    int prevClass = getOctaveTone(tones[0]);
    // 12 * modDiv(base, 12) is the C at or below base, so tone is the first tone's class in base's
    // octave, raised an octave when that lies below base.
    int tone = prevClass + 12 * modDiv(base, 12);
    if (tone < base)
        tone += 12;
    tones[0] = tone;
    for (size_t k = 1; k < tones.size(); ++k) {
        int cls = getOctaveTone(tones[k]);
        int octaveStart = tone - prevClass;
        // Example, base 60 and tones {67, 64, 72}: 67 stays, 64 becomes 60 + 4 + 12 = 76, and 72
        // becomes 72 + 0 + 12 = 84. A repeated class stays at the same pitch, since only a lower
        // class adds 12.
        tone = octaveStart + cls + (cls < prevClass ? 12 : 0);
        tones[k] = tone;
        prevClass = cls;
    }
}

QString getToneNameShort(bool english, int p)
{
    static const char* const german[12] = {"C",     "C#/Db", "D", "D#/Eb", "E",     "F",
                                           "F#/Gb", "G",     "G#/Ab", "A", "A#/Hb", "H"};
    static const char* const englishNames[12] = {"C",     "C#/Db", "D", "D#/Eb", "E",     "F",
                                                 "F#/Gb", "G",     "G#/Ab", "A", "A#/Bb", "B"};
    int cls = getOctaveTone(p);
    return QString::fromLatin1(english ? englishNames[cls] : german[cls]);
}

QString formatPitch(double x)
{
    // Example: 59.7 gives n = 60 and d = -0.3, printed as "60 - 0.30"; the sign is written as text
    // so the figure itself is never negative.
    int n = RND(x);
    double d = x - n;
    if (d >= 0)
        return QString::asprintf("%d + %.2f", n, d);
    return QString::asprintf("%d - %.2f", n, -d);
}

QString formatStdPitchFrq(double frq, const QString& unit)
{
    const char* context = "Wave_formatStdPitchFrq";
    // Example: 466.16 Hz gives about 1.00 semitone with the "+" text; the magnitude is printed and
    // the chosen text carries the direction.
    double semitones = 12.0 * std::log2(frq / 440.0);
    QString u = unit.isEmpty() ? QCoreApplication::translate(context, "Halbtöne") : unit;
    QString text = frq >= 440.0 ? QCoreApplication::translate(context, "440 Hz + %1 %2")
                                : QCoreApplication::translate(context, "440 Hz - %1 %2");
    return text.arg(QString::number(std::fabs(semitones), 'f', 2), u);
}

QString getNoteToneString(bool english, int step)
{
    if (step < 0)
        ERR("getNoteToneString - Invalid step");
    // Steps past the seventh name the terminating character of the name table.
    if (step >= 7)
        return QString(QChar(0));
    const char* names = english ? "CDEFGAB" : "CDEFGAH";
    return QString(QChar::fromLatin1(names[step]));
}

QString getNoteAlterString(int n)
{
    return n < 0 ? QString(-n, QChar('b')) : QString(n, QChar('#'));
}

QString getNoteString(bool english, int step, int alter)
{
    return getNoteToneString(english, step) + getNoteAlterString(alter);
}

int getPitchFromNoteString(const QString& s)
{
    struct NoteName {
        const char* name;
        int pitchClass;
    };
    static const NoteName names[] = {
        {"C", 0},  {"H#", 0}, {"B#", 0}, {"C#", 1}, {"DB", 1}, {"D", 2},   {"D#", 3},  {"EB", 3},
        {"E", 4},  {"FB", 4}, {"F", 5},  {"E#", 5}, {"F#", 6}, {"GB", 6},  {"G", 7},   {"G#", 8},
        {"AB", 8}, {"A", 9},  {"A#", 10}, {"HB", 10}, {"BB", 10}, {"H", 11}, {"CB", 11}, {"B", 11},
    };
    // The match is exact after upper-casing, with no trimming, so "c#" is found and " C#" is not;
    // a lone "B" gives 11, while "BB" and "HB" give 10.
    QString upper = s.toUpper();
    for (const NoteName& n : names) {
        if (upper == QLatin1String(n.name))
            return n.pitchClass;
    }
    return -1;
}

double rmsValueToLevel(double x)
{
    // Example: x = 0.3536 gives sqrt(0.3536 x 1.4142) = sqrt(0.5) = 0.7071. A negative x gives 0,
    // and any x at or above 1 / sqrt(2) gives 1.
    return std::min(1.0, std::sqrt(std::max(0.0, x) * std::sqrt(2.0)));
}

double levelValueToRms(double l)
{
    double v = std::max(0.0, l);
    // Level 0.7071 squared is 0.5, and divided by sqrt(2) that gives 0.3536 again; levels above 1
    // give values that rmsValueToLevel would clamp to 1.
    return v * v / std::sqrt(2.0);
}

void convertOtSpecToSignCurve(const std::vector<double>& ampl, const std::vector<double>& phase, int divCount,
                              std::vector<double>& curve)
{
    if (ampl.size() != phase.size())
        ERR("convertOtSpecToSignCurve - Invalid vector sizes");
    // divCount - 1 spreads the points over 0..1, so at least two are needed; the first and last
    // point are both period ends and get the same value.
    if (divCount <= 1)
        ERR("convertOtSpecToSignCurve - Invalid div-count");
    curve.assign(divCount, 0.0);
    for (int i = 0; i < divCount; ++i) {
        double x = double(i) / (divCount - 1);
        // Partial k uses entry k - 1 of both vectors, as sin(2 pi k x - phase).
        for (size_t k = 1; k <= ampl.size(); ++k)
            curve[i] += ampl[k - 1] * std::sin(2 * M_PI * k * x - phase[k - 1]);
    }
}

void convertSignCurveToOtSpec(CInterpolExt& curve, double start, double period, int count,
                              std::vector<double>& ampl, std::vector<double>& phase, double minVal, double maxVal)
{
    if (period <= 0)
        ERR("convertSignCurveToOtSpec - Invalid period length");
    if (count < 1)
        ERR("convertSignCurveToOtSpec - Invalid overtone count");
    // n is the smallest power of two from 4 that exceeds 2 count, so every wanted partial lies
    // below n / 2: count 3 gives n = 8, count 4 gives n = 16.
    int n = 4;
    while (n <= 2 * count)
        n *= 2;
    std::vector<std::complex<double>> x(n);
    for (int i = 0; i < n; ++i) {
        // The samples lie at the centres of n equal parts of the period.
        double v = curve.getValue(start + (i + 0.5) / n * period);
        if (maxVal >= minVal)
            v = std::clamp(v, minVal, maxVal);
        x[i] = {v, 0.0};
    }
    CFourierTransform fft(n);
    fft.calcFFT(x);
    ampl.resize(count);
    phase.resize(count);
    for (int k = 1; k <= count; ++k) {
        // The amplitude is taken as twice the magnitude of coefficient k, and coefficient 0 is not
        // returned; the phase has the atan2(-re, -im) form of the spectrum's phase code.
        ampl[k - 1] = 2.0 * std::abs(x[k]);
        phase[k - 1] = std::atan2(-x[k].real(), -x[k].imag());
    }
}
