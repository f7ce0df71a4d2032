#pragma once
// The clef of a staff as the layout XML of a voice set-up keeps it: the `defaultClef`
// attribute of the staff's `notation` element, a name ("treble", "percussion") or a code of
// form letter, line counted from the bottom and octave sign ("G2", "F4", "G2-").

#include "platform/staffcore/ScoreRecords.h"

#include <QString>

// The clef of staff `staff` (from 0); treble when the staff or its attribute is missing or the
// text is no layout.
Clef layoutStaffClef(const QString& layoutXml, int staff);
// The layout text with the staff's clef replaced; false (and `layoutXml` unchanged) when the
// text is no layout or has no such staff.
bool setLayoutStaffClef(QString& layoutXml, int staff, const Clef& clef);
// The attribute text of a clef; reading it back with Clef::fromName gives the same clef.
QString clefLayoutName(const Clef& clef);
