#pragma once

#include <QMetaType>

class CArchive;

// How tones are edited by hand; saved with the view state.
class ToneEditSettings
{
public:
    ToneEditSettings() = default;

    // Version 1 and the flag; a newer version throws WrongVersionException.
    void serialize(CArchive& ar);

    bool operator==(const ToneEditSettings& o) const { return editBothTimes == o.editBothTimes; }
    bool operator!=(const ToneEditSettings& o) const { return !(*this == o); }

    // The recognised and the quantised times of a tone are edited together.
    bool editBothTimes = true;
};

Q_DECLARE_METATYPE(ToneEditSettings)
