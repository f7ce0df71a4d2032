/*
 * Constructs a note, resets its cached attributes and serializes it. serialize walks the same
 * field order when storing and loading, and gates later fields by the stored version.
 */
#include "wave/CNote.h"

#include "CArchive.h"

#include <limits>

namespace {
const int NOTE_VERSION = 4;
const unsigned char SILENT_CODE = 127;
}

CNote::CNote(CToneTable* table) : toneTable(table)
{
    quant.setGlob();
    resetAttr();
}

int CNote::getProfileCount() const
{
    int n = 0;
    for (bool used : profUsed)
        n += used ? 1 : 0;
    return n;
}

void CNote::invalidateAttr(int kind)
{
    if (kind == 0 || kind == 1)
        resetAttr();
}

void CNote::resetAttr()
{
    for (unsigned char& c : attrOt.codes)
        c = SILENT_CODE;
    // The lowest float marks a value as not computed.
    attrValues[0] = attrValues[1] = std::numeric_limits<float>::lowest();
}

int CNote::getSerializeSize()
{
    return 50 + CQuantSettings::getSerializeSize();
}

void CNote::serialize(CArchive& ar)
{
    int version = NOTE_VERSION;
    PROVIDE_VERS(ar, version);
    const bool loading = !ar.isStoring();
    // A negative stored version marks the archive corrupt, and nothing more is read.
    if (loading && version < 0) {
        ar.setCorrupt();
        return;
    }
    serBYTE(ar, tag);
    unsigned char used[NUM_PROF];
    for (int p = 0; p < NUM_PROF; ++p)
        used[p] = profUsed[p] ? 1 : 0;
    serializeBufByteBool1(ar, used, NUM_PROF);
    for (int p = 0; p < NUM_PROF; ++p)
        profUsed[p] = used[p] != 0;
    serDouble(ar, levels[0]);
    serDouble(ar, levels[1]);
    serBYTE(ar, byteParams[0]);
    serBYTE(ar, byteParams[1]);

    if (version >= 3) {
        quant.serialize(ar);
        serShort16(ar, shortParam);
        // Version 3 knew no per-note triplet choice.
        if (loading && version == 3)
            quant.triplet = CQuantSettings::GLOBAL_BYTE;
    } else {
        // Versions below 3 load with global quantisation and shortParam 0.
        quant.setGlob();
        shortParam = 0;
    }

    // Resetting before the version test makes notes older than version 2 load with their caches
    // marked not computed.
    if (loading)
        resetAttr();
    if (version >= 2) {
        for (unsigned char& c : attrOt.codes)
            serBYTE(ar, c);
        serFloat(ar, attrValues[0]);
        serFloat(ar, attrValues[1]);
    }
}
