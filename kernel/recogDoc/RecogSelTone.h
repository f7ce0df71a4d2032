#pragma once

#include <QMetaType>

class CArchive;
class RecogDoc;
class ToneTableTone;

// One tone of a document's tone table, addressed by voice and index in that voice's list.
// Ordered by voice, then index.
class RecogSelTone
{
public:
    int voice = -1;
    int index = -1;

    RecogSelTone() = default;
    RecogSelTone(int voice, int index) : voice(voice), index(index) {}

    // Version byte 1, int32 voice, int32 index; a newer version throws WrongVersionException.
    void serialize(CArchive& ar);

    // The referenced tone, writable; the reference must be valid.
    ToneTableTone& toneTableTone(RecogDoc* doc) const;
    // The voice exists in the voice table and the index in that voice's tone list.
    bool isValid(const RecogDoc* doc) const;

    bool operator==(const RecogSelTone& o) const { return voice == o.voice && index == o.index; }
    bool operator!=(const RecogSelTone& o) const { return !(*this == o); }
    bool operator<(const RecogSelTone& o) const { return voice != o.voice ? voice < o.voice : index < o.index; }
};

Q_DECLARE_METATYPE(RecogSelTone)
