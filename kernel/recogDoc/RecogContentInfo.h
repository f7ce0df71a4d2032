#pragma once

#include "kernel/recogDoc/AudioFileInfo.h"
#include "kernel/recogDoc/RecogCreateInfo.h"

class CArchive;

// What a recognition document was made from. Only a document made from audio can be saved;
// the creation dialog clears fromAudio to refuse the creation.
class RecogContentInfo
{
public:
    bool fromAudio = false;
    AudioFileInfo audioFileInfo;
    RecogCreateInfo createInfo;

    // Version 1, the flag, then the two records; a newer version throws WrongVersionException.
    void serialize(CArchive& ar);
};
