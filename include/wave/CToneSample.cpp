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
    std::vector<CToneElement> loaded;
    for (int i = 0; i < count && ar.isOk(); ++i) {
        CToneElement e;
        e.serialize(ar, table);
        loaded.push_back(e);
    }
    if (ar.isOk())
        tones.swap(loaded);
}

int CToneSample::getSerializeSize() const
{
    int size = 4;
    for (const CToneElement& e : tones)
        size += e.getSerializeSize();
    return size;
}

void CToneSample::serializeAmpl(CArchive& ar)
{
    for (CToneElement& e : tones)
        e.serializeAmpl(ar);
}

int CToneSample::getSerializeAmplSize() const
{
    int size = 0;
    for (const CToneElement& e : tones)
        size += e.getSerializeAmplSize();
    return size;
}

void CToneSample::serializePitch(CArchive& ar)
{
    for (CToneElement& e : tones)
        e.serializePitch(ar);
}

int CToneSample::getSerializePitchSize() const
{
    int size = 0;
    for (const CToneElement& e : tones)
        size += e.getSerializePitchSize();
    return size;
}
