/*
 * Serializes the flag and both records after the version, in a fixed order.
 */
#include "kernel/recogDoc/RecogContentInfo.h"

#include "CArchive.h"

void RecogContentInfo::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    serBool8(ar, fromAudio);
    audioFileInfo.serialize(ar);
    createInfo.serialize(ar);
}
