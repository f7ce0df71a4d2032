#pragma once
// Pitch classes, octaves, note names, meter levels and the conversion between an
// overtone spectrum and one period of its waveform. Pitches are MIDI numbers
// (60 = middle C, 69 = the standard pitch).
#include <QString>
#include <vector>

class CInterpolExt;

// Pitch shift in semitones of a frequency ratio: 12 x log2(f).
double frqFactToPitchShift(double f);

// Pitch class 0..11 (0 = C), also for negative pitches.
int getOctaveTone(int p);
// Octave number: 4 for 60..71, -1 for 0..11, -2 for -12..-1.
int getToneOctave(int p);
// p moved by whole octaves into lo..hi.
int limitToneWithOct(int p, int lo, int hi);
// True for the pitch classes 1, 3, 6, 8 and 10.
bool isToneBlackKey(int p);
// Rewrites the tones as an ascending line that starts at the lowest tone of the
// first tone's class at or above base; each further tone takes its class in the
// octave of the tone before it, an octave higher when its class is lower.
void lineUpTones(int base, std::vector<int>& tones);

// Name of the pitch class of p; German spelling uses H for B.
QString getToneNameShort(bool english, int p);
// "60 + 0.25" / "60 - 0.30": the nearest pitch and the distance to it.
QString formatPitch(double x);
// A standard pitch frequency as its distance from 440 Hz in semitones; an empty
// unit gives the translated "Halbtöne".
QString formatStdPitchFrq(double frq, const QString& unit = QString());
// One character of "CDEFGAB" (english) or "CDEFGAH"; step >= 7 gives the character 0.
QString getNoteToneString(bool english, int step);
// "b" repeated -n times for n < 0, else "#" repeated n times.
QString getNoteAlterString(int n);
QString getNoteString(bool english, int step, int alter);
// Pitch class of a note name (German and English spellings, any case), -1 for other texts.
int getPitchFromNoteString(const QString& s);

// Volume meter level 0..1 of an RMS value, and its inverse below level 1.
double rmsValueToLevel(double x);
double levelValueToRms(double l);

// One period of the waveform of partials 1..n with the given amplitudes and
// phases, sampled at divCount points including both period ends.
void convertOtSpecToSignCurve(const std::vector<double>& ampl, const std::vector<double>& phase, int divCount,
                              std::vector<double>& curve);
// Amplitudes and phases of partials 1..count of the period [start, start + period]
// of a curve; when maxVal >= minVal the curve values are clamped to that range.
void convertSignCurveToOtSpec(CInterpolExt& curve, double start, double period, int count,
                              std::vector<double>& ampl, std::vector<double>& phase, double minVal, double maxVal);
