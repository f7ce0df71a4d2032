/*
 * Reads and writes the recognition view settings through a CArchive, and compares two settings
 * records field by field. Storing and loading walk the same sequence of fields, so the two
 * directions stay symmetric. A load reaches the live object only when the archive reports no
 * error.
 */
#include "gui/recogView/RecogViewSettings.h"

#include "CArchive.h"

namespace {
const int RECOG_VIEW_SETTINGS_VERSION = 1;
}

void RecogViewSettings::serialize(CArchive& ar)
{
    int version = RECOG_VIEW_SETTINGS_VERSION;
    PROVIDE_VERS(ar, version);
    // Loading goes into a copy so that damaged data never replaces good settings.
    RecogViewSettings s = *this;
    // This list fixes the byte order in the archive for both directions. Reordering it or
    // inserting a flag changes the stored format.
    for (bool* flag : {&s.showBackgr, &s.backgrInstrColors, &s.showOnsets, &s.showBeatElems, &s.showBarNumbers,
                       &s.showBarLines, &s.showBeatLines, &s.showTones, &s.showBlobs, &s.showMusicAccents,
                       &s.showTempoCurve})
        serBool8(ar, *flag);
    s.workRaster.serialize(ar);
    serBool8(ar, s.voicesAlwaysVisible);
    serBool8(ar, s.barLinesAlwaysEditable);
    // When storing, s is an untouched copy of *this, so there is nothing to commit.
    if (ar.isStoring())
        return;
    if (!ar.isOk()) {
        ar.setCorrupt();
        return;
    }
    *this = s;
}

bool RecogViewSettings::operator==(const RecogViewSettings& o) const
{
    // A field added to the class must also be compared here, or a change to it goes unnoticed.
    return showBackgr == o.showBackgr && backgrInstrColors == o.backgrInstrColors && showOnsets == o.showOnsets &&
           showBeatElems == o.showBeatElems && showBarNumbers == o.showBarNumbers && showBarLines == o.showBarLines &&
           showBeatLines == o.showBeatLines && showTones == o.showTones && showBlobs == o.showBlobs &&
           showMusicAccents == o.showMusicAccents && showTempoCurve == o.showTempoCurve &&
           workRaster == o.workRaster && voicesAlwaysVisible == o.voicesAlwaysVisible &&
           barLinesAlwaysEditable == o.barLinesAlwaysEditable;
}
