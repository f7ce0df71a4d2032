#include "music/CMusicTime.h"

#include "CArchive.h"
#include "platform/staffcore/ScoreRecords.h"

rational CMusicTime::getRhythmDur() const
{
    return rational(numerator, denominator);
}

void CMusicTime::getScoreMeter(Meter& meter) const
{
    meter.numerator = static_cast<unsigned char>(numerator & 0xFF);
    unsigned char k = 0;
    while (k < 31 && (1 << k) < denominator)
        ++k;
    meter.exponent = k;
}

QString CMusicTime::toString() const
{
    return QString("%1/%2").arg(numerator).arg(denominator);
}

void CMusicTime::serialize(CArchive& ar)
{
    // The version is written for later formats; readers do not compare it.
    int version = 1;
    serInt32(ar, version);
    int num = numerator;
    int den = denominator;
    serInt32(ar, num);
    serInt32(ar, den);
    if (ar.isStoring())
        return;
    // Bar arithmetic divides by the bar length and halves grids until they fit the bar.
    if (num < 1 || num > MAX_NUMERATOR || den < 1 || den > MAX_DENOMINATOR || (den & (den - 1)) != 0) {
        ar.setCorrupt();
        return;
    }
    numerator = num;
    denominator = den;
}
