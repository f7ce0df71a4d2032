/*
 * Writes and reads the saved view state through one serialize function for both directions of a
 * CArchive. On loading, fields go into a fresh record that replaces the target only if the archive
 * is still sound and the values pass isPlausible; otherwise the archive is marked corrupt.
 * Equality compares every field. The QDataStream operators wrap the stream in an archive, and
 * registerType makes them known to Qt's metatype system under the document's view-state type name.
 */
#include "gui/recogView/RecogViewGuiData.h"

#include "CArchive.h"
#include "kernel/AbstractDoc.h"

#include <algorithm>
#include <cmath>

namespace {
const int RECOG_VIEW_GUI_DATA_VERSION = 1;
// Display modes 0 (voices) .. 5 (audio edit on the spectrum).
const int MAX_DISPLAY_MODE = 5;

bool allFinite(const QVector<double>& v)
{
    // Rejects NaN and both infinities.
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}
} // namespace

void RecogViewGuiData::serialize(CArchive& ar)
{
    // The fields are written and read in this exact order, so any change to their order or set
    // changes the stored format.
    int version = RECOG_VIEW_GUI_DATA_VERSION;
    PROVIDE_VERS(ar, version);
    // Loading goes into a copy so that damaged data never replaces a good state.
    RecogViewGuiData d = ar.isStoring() ? *this : RecogViewGuiData();
    serBool8(ar, d.valid);
    serBool8(ar, d.fullVariant);
    serInt32(ar, d.displayMode);
    serInt32(ar, d.lastAudioEditMode);
    serializeVecDouble(ar, d.zooms);
    serializeVecDouble(ar, d.intensities);
    d.settings.serialize(ar);
    d.soundSettings.serialize(ar);
    d.selection.serialize(ar);
    d.toneEditSettings.serialize(ar);
    serByteArray(ar, d.splitterState);
    serInt32(ar, d.toneRowStretch);
    serInt32(ar, d.scoreRowStretch);
    serializeVecDouble(ar, d.scrollPositions);
    if (ar.isStoring())
        return;
    // Loading only gets here after every field has been read.
    if (!ar.isOk() || !d.isPlausible()) {
        ar.setCorrupt();
        return;
    }
    *this = d;
}

bool RecogViewGuiData::isPlausible() const
{
    const auto inModeRange = [](int mode) { return mode >= 0 && mode <= MAX_DISPLAY_MODE; };
    // Each list is capped in size and must be finite. Zooms must also be positive, while the row
    // stretches may be 0.
    const auto boundedFinite = [](const QVector<double>& v) { return v.size() <= MAX_STORED_ENTRIES && allFinite(v); };
    return inModeRange(displayMode) && inModeRange(lastAudioEditMode) && boundedFinite(zooms) &&
           std::all_of(zooms.begin(), zooms.end(), [](double z) { return z > 0; }) && boundedFinite(intensities) &&
           boundedFinite(scrollPositions) && splitterState.size() <= MAX_SPLITTER_STATE_BYTES && toneRowStretch >= 0 &&
           scoreRowStretch >= 0;
}

bool RecogViewGuiData::operator==(const RecogViewGuiData& o) const
{
    // Nullness is compared separately because QByteArray equality treats a null array and an empty
    // one as equal.
    return valid == o.valid && fullVariant == o.fullVariant && displayMode == o.displayMode &&
           lastAudioEditMode == o.lastAudioEditMode && zooms == o.zooms && intensities == o.intensities &&
           settings == o.settings && soundSettings == o.soundSettings && selection == o.selection &&
           toneEditSettings == o.toneEditSettings && splitterState == o.splitterState &&
           splitterState.isNull() == o.splitterState.isNull() && toneRowStretch == o.toneRowStretch &&
           scoreRowStretch == o.scoreRowStretch && scrollPositions == o.scrollPositions;
}

void RecogViewGuiData::registerType()
{
    qRegisterMetaType<RecogViewGuiData>(AbstractDoc::ViewStateTypeName);
    qRegisterMetaTypeStreamOperators<RecogViewGuiData>(AbstractDoc::ViewStateTypeName);
}

QDataStream& operator<<(QDataStream& stream, const RecogViewGuiData& data)
{
    CArchive ar(&stream, true, false);
    // serialize is non-const and takes the record by reference even when storing, hence the copy.
    RecogViewGuiData copy = data;
    copy.serialize(ar);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, RecogViewGuiData& data)
{
    CArchive ar(&stream, false, false);
    // Data is read in place, since serialize itself keeps the old record when the input is
    // damaged.
    data.serialize(ar);
    return stream;
}
