/*
 * Writes or reads the settings as a version number followed by the single flag. The flag is
 * assigned back only when storing or when the read succeeded, so a failed load leaves the current
 * value.
 */
#include "gui/recogView/ToneEditSettings.h"

#include "CArchive.h"

namespace {
const int TONE_EDIT_SETTINGS_VERSION = 1;
}

void ToneEditSettings::serialize(CArchive& ar)
{
    int version = TONE_EDIT_SETTINGS_VERSION;
    PROVIDE_VERS(ar, version);
    bool flag = editBothTimes;
    serBool8(ar, flag);
    if (ar.isStoring() || ar.isOk())
        editBothTimes = flag;
}
