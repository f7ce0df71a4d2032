#pragma once

#include "kernel/recogDoc/AudioFileInfo.h"
#include "kernel/recogDoc/RecogCreateInfo.h"

// What a recognition document was made from. Only a document made from audio can be saved;
// the creation dialog clears fromAudio to refuse the creation.
class RecogContentInfo
{
public:
    bool fromAudio = false;
    AudioFileInfo audioFileInfo;
    RecogCreateInfo createInfo;
};
