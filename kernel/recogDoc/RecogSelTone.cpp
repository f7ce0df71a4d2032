#include "kernel/recogDoc/RecogSelTone.h"

#include "CArchive.h"

void RecogSelTone::serialize(CArchive& ar)
{
    unsigned char version = 1;
    PROVIDE_VERS(ar, version);
    serInt32(ar, voice);
    serInt32(ar, index);
}
