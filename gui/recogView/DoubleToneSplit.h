#pragma once
// How tones that sound at one pitch at the same time share their pitch row. Tones that overlap
// in time at one pitch form a group; every tone of a group gets the group's slice count (the
// most tones of the group sounding at once) and keeps one slice for its whole duration, the
// lowest one free when it starts. Computed twice, on frames (the recognised times) and on
// rhythm times (the quantised times), since quantising can create or remove overlaps.

#include <QVector>

class RecogDoc;
class RecogView;

// The share of a tone's pitch row: slice `slice` of `numSlices` equal slices, 0 at the top.
struct DoubleToneSplitInfo {
    int numSlices = 1;
    int slice = 0;
};

// A tone of the computation: a voice and the tone's index in that voice's list.
struct SplitTone {
    SplitTone(int voice, int tone) : voice(voice), tone(tone) {}
    bool operator==(const SplitTone& o) const { return voice == o.voice && tone == o.tone; }
    bool operator!=(const SplitTone& o) const { return !(*this == o); }

    int voice;
    int tone;
};

class DoubleToneSplit
{
public:
    explicit DoubleToneSplit(RecogView* view);

    // Recomputes both results from the document's tone table (its time maps must be current).
    void calc();
    // The default (whole row) for a tone the last calc() did not know.
    DoubleToneSplitInfo splitInfoSample(int voice, int tone) const { return m_sample.value(voice).value(tone); }
    DoubleToneSplitInfo splitInfoRhythmT(int voice, int tone) const { return m_rhythm.value(voice).value(tone); }

private:
    using Result = QVector<QVector<DoubleToneSplitInfo>>;
    template <class T, class Maps>
    void calcOn(const Maps& maps, Result& result) const;

    RecogDoc* m_doc;
    RecogView* m_view;
    Result m_sample;
    Result m_rhythm;
};
