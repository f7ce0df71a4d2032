#pragma once

#include "score/BeatMarker.h"

#include <QObject>
#include <QString>
#include <QVector>

class RecogDoc;
class RecogSel;
class VoiceTable;

// Edits that compute a new state from several parts of the document and commit it as one
// undoable step through the document's editor. In every call `sel` is the caller's selection
// on entry and the selection to show on return.
class RecogEdits : public QObject
{
    Q_OBJECT

public:
    explicit RecogEdits(RecogDoc* doc);

    // Gives every selected beat marker the kind; no step when none changes.
    void setBeatMarkerProps(BeatMarker::MarkerType type, RecogSel& sel);
    // Turns tapped beat times (seconds, at least one) into bar-line markers, which end up
    // selected; answers whether the beat tracking met every tap.
    bool setRecordedBeats(const QVector<double>& beatTimes, RecogSel& sel);
    // Replaces the voice set-up; the finishing then fills the voices whose recognition is on.
    void replaceVoiceTab(const VoiceTable& voices, RecogSel& sel, const QString& name);
    // Gives every tone whose notation times differ those notation times as rhythm times, and
    // selects them; with `resync` their samples follow the new rhythm times.
    void resolveScoreDiff(bool resync, RecogSel& sel);
    bool canResolveScoreDiff(const RecogSel& sel) const;

private:
    RecogDoc* doc;
};
