/*
 * Applies channel conversion and archiving to all elements of a frame, in column order. Elements
 * are loaded into a temporary vector, so the frame changes only when the whole count was read.
 */
#include "wave/CToneSample.h"

#include "CArchive.h"

#include <limits>

void CToneSample::switchMoToSt(int mode)
{
    for (CToneElement& e : tones)
        e.switchMoToSt(mode);
}

void CToneSample::switchStToMo(int mode)
{
    for (CToneElement& e : tones)
        e.switchStToMo(mode);
}

void CToneSample::serialize(CArchive& ar, CToneTable& table)
{
    int count = getNumTones();
    serInt32(ar, count);
    if (ar.isStoring()) {
        for (CToneElement& e : tones)
            e.serialize(ar, table);
        return;
    }
    // Columns are stored as int16 links, so a frame never holds more elements.
    if (count > std::numeric_limits<short>::max()
        || !ar.acceptLoadCount(count, CToneElement::getMinSerializeSize())) {
        ar.setCorrupt();
        return;
    }
    // Each element starts default-constructed, so slots absent from the stream stay absent; note
    // ids resolve through the table passed in.
    std::vector<CToneElement> loaded;
    for (int i = 0; i < count && ar.isOk(); ++i) {
        CToneElement e;
        e.serialize(ar, table);
        loaded.push_back(e);
    }
    if (ar.isOk())
        tones.swap(loaded);
}

// Sum of one size function over the elements.
template <class Size>
static int sumOver(const std::vector<CToneElement>& tones, Size size)
{
    // size is a pointer to a const member function of CToneElement, called on each element in
    // turn.
    int sum = 0;
    for (const CToneElement& e : tones)
        sum += (e.*size)();
    return sum;
}

int CToneSample::getSerializeSize() const
{
    // The 4 bytes are the int32 count. Example: elements of 13 and 34 bytes give 51.
    return 4 + sumOver(tones, &CToneElement::getSerializeSize);
}

void CToneSample::serializeAmpl(CArchive& ar)
{
    for (CToneElement& e : tones)
        e.serializeAmpl(ar);
}

int CToneSample::getSerializeAmplSize() const
{
    return sumOver(tones, &CToneElement::getSerializeAmplSize);
}

void CToneSample::serializePitch(CArchive& ar)
{
    for (CToneElement& e : tones)
        e.serializePitch(ar);
}

int CToneSample::getSerializePitchSize() const
{
    return sumOver(tones, &CToneElement::getSerializePitchSize);
}
