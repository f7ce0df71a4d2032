#pragma once

#include "TimeObjMap.h"
#include "kernel/recogDoc/RecogSelTone.h"
#include "kernel/recogDoc/ToneTableTone.h"
#include "music/CMusicKey.h"
#include "music/CQuantSettings.h"
#include "wave/NeuroRecogParams.h"

#include <QVector>

class BeatTable;
class CArchive;
class VoiceTable;

// The recognised tones of a document, one list per output voice, with the settings that steer
// their recognition and quantisation. Beside the tones the table keeps derived lookups per
// voice (sort indexes and time-to-tone maps by sample and by rhythm time) and per voice a flag
// telling that some notation time differs from its rhythm time.
//
// The derived data is rebuilt only on request: whoever writes tones calls updateSortsMaps (or
// updateSorts and updateMaps) for the voices and kinds it changed before anyone reads them.
// The table has no lock; the document guards it.
class ToneTable
{
public:
    NeuroRecogParams recogParams;
    CMusicKey key;
    // Applies to every voice whose own raster is the reserved global value.
    CQuantSettings globalQuant;

    QVector<QVector<ToneTableTone>> tones;   // per voice, in storage order
    QVector<QVector<int>> sortBySample;      // per voice, tone indexes by startSample
    QVector<QVector<int>> sortByRhythm;      // per voice, tone indexes by rhythmStart
    QVector<TimeObjMap<int>> sampleMaps;     // per voice, tones sounding per sample stretch
    QVector<TimeObjMap<double>> rhythmMaps;  // per voice, the same by rhythm time
    QVector<bool> scoreDiffFlags;            // per voice; maintained by calcScoreTones

    // One voice without tones.
    ToneTable();

    // Empty voices with default settings (global raster and rest raster 8, no triplets, no
    // minimum chord time) and fresh derived data.
    void init(int voices);

    // `voice` -1 means every voice. The sorts run before the maps, which are built in sort order.
    void updateSortsMaps(int voice, bool bySample, bool byRhythm);
    void updateSorts(int voice, bool bySample, bool byRhythm);
    void updateMaps(int voice, bool bySample, bool byRhythm);

    // Rhythm times from the samples through the beats and the voice's quantisation. Needs the
    // sample sort of the voices; the caller rebuilds the rhythm sort and maps afterwards.
    void calcQuantTones(int voice, const BeatTable& beats, const VoiceTable& voices);
    // Notation times from the rhythm times on a fine grid (1/32 with triplets), and the flags.
    // Needs the rhythm sort of the voices.
    void calcScoreTones(int voice, const BeatTable& beats);

    bool isScoreDiff() const;
    // The tones of flagged voices whose notation start or end differs from the rhythm time,
    // by voice, then storage order.
    QVector<RecogSelTone> scoreDiffTones() const;

    // Version 1, the settings, the tones per voice and the flags; loading rebuilds the derived
    // data. A newer version throws WrongVersionException; damaged data (impossible counts or
    // tones) marks the archive corrupt. In both cases the table stays as it was.
    void serialize(CArchive& ar);

private:
    // The voices a call with `voice` (-1 for all) processes; first sizes every per-voice list
    // to the tone lists, so a voice always finds its entries.
    void voiceRange(int voice, const char* method, int& first, int& last);
    // The voice's sort index, checked against its tone count.
    const QVector<int>& checkedSort(const QVector<QVector<int>>& sorts, int voice, const char* method) const;
    bool loadChecked(CArchive& ar, ToneTable& loaded);
};
