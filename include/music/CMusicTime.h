#pragma once

#include "rational.h"

#include <QString>

class CArchive;
struct Meter;

// Time signature. Consumers assume numerator >= 1 and a power of two as denominator;
// the value itself checks nothing.
class CMusicTime
{
public:
    // Largest values a stored time signature may hold (the score library keeps a byte).
    static constexpr int MAX_NUMERATOR = 255;
    static constexpr int MAX_DENOMINATOR = 1024;

    int numerator = 4;
    int denominator = 4;

    CMusicTime() = default;
    CMusicTime(int num, int den) : numerator(num), denominator(den) {}

    // Bar duration in whole notes (6/8 gives 3/4).
    rational getRhythmDur() const;
    // Numerator's low byte and the smallest k with 2^k >= denominator.
    void getScoreMeter(Meter& meter) const;
    QString toString() const;

    bool operator==(const CMusicTime& o) const { return numerator == o.numerator && denominator == o.denominator; }
    bool operator!=(const CMusicTime& o) const { return !(*this == o); }

    // Loading refuses (marks the archive corrupt, keeps the value) a numerator outside
    // 1..MAX_NUMERATOR or a denominator that is no power of two up to MAX_DENOMINATOR.
    void serialize(CArchive& ar);
};
