#pragma once
// One frame of the analysis note table: the elements of all notes sounding in it.

#include "wave/CToneElement.h"

#include <vector>

class CArchive;
class CToneTable;

class CToneSample
{
public:
    std::vector<CToneElement> tones;

    void setNumTones(int n) { tones.resize(size_t(n < 0 ? 0 : n)); }
    int getNumTones() const { return int(tones.size()); }
    void clear() { tones.clear(); }
    void addTone(const CToneElement& e) { tones.push_back(e); }
    // Removes element i; the later elements move down by one column.
    void delTone(int i) { tones.erase(tones.begin() + i); }

    void switchMoToSt(int mode);
    void switchStToMo(int mode);

    // int32 element count, then each element's standalone form. The links are loaded as
    // stored; whoever loads frames this way checks them (CToneTable::checkLinks). Damaged
    // data leaves the frame as it was.
    void serialize(CArchive& ar, CToneTable& table);
    int getSerializeSize() const;
    // The elements' amplitude or pitch codes in column order, without a count, into
    // elements that already exist.
    void serializeAmpl(CArchive& ar);
    int getSerializeAmplSize() const;
    void serializePitch(CArchive& ar);
    int getSerializePitchSize() const;
};
