#include "wave/OnsetDetector.h"

#include "wave/CFilterWindow.h"
#include "wave/CToneProfileCacheCreator.h"
#include "wave/InstrRecog.h"
#include "wave/OnsetValues.h"
#include "wave/RecogInstr.h"
#include "wave/ToneRecog.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "parallelLoop.h"
#include "statTools.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The distances of the second to the sixth partial above a fundamental, in semitones.
const int PartialsBelow[] = {12, 19, 24, 28, 31};

} // namespace

// Diagnostics of the onset detection; off unless enabled, e.g. QT_LOGGING_RULES="mrv.onsets.debug=true".
Q_LOGGING_CATEGORY(lcOnsets, "mrv.onsets", QtInfoMsg)

namespace {

// Restores a protocol's progress range when a stage ends, also when it is cancelled.
class ProgressRangeGuard {
public:
    explicit ProgressRangeGuard(CBackgrWorkProt* prot) : m_prot(prot)
    {
        if (m_prot)
            m_prot->getProgressRange(m_from, m_to);
    }
    ~ProgressRangeGuard()
    {
        if (m_prot)
            m_prot->setProgressRange(m_from, m_to);
    }
    void setPart(int i, int n)
    {
        if (m_prot)
            m_prot->setDividedProgressRange(i, n, m_from, m_to);
    }

private:
    CBackgrWorkProt* m_prot;
    double m_from = 0;
    double m_to = 1;
};

} // namespace

OnsetDetector::OnsetDetector() = default;

int OnsetDetector::dur(double seconds) const
{
    // As ToneRecog::durationToSamples, from the frame period kept at set-up.
    return int(std::floor(seconds / m_tickL + 0.5));
}

double OnsetDetector::profileWindow(int row, int a, int b) const
{
    const std::vector<float>& sums = m_profileSum[size_t(row)];
    // Float running sums can round a window of silence slightly below zero.
    return std::max(0.0, double(sums[size_t(b)]) - double(sums[size_t(a)]));
}

double OnsetDetector::backgrWindow(int pitch, int a, int b) const
{
    const std::vector<float>& sums = m_backgrSum[size_t(pitch)];
    return std::max(0.0, double(sums[size_t(b)]) - double(sums[size_t(a)]));
}

// ---------------------------------------------------------------- driver

bool OnsetDetector::calcOnsetValues(ToneRecog* trec, OnsetValues& values, CBackgrWorkProt* prot)
{
    ProgressRangeGuard range(prot);
    range.setPart(0, 6);
    if (!initHelpValues(trec, &values, prot))
        return false;
    values.init(trec->minPitch(), trec->maxPitch(), trec->stdPitchFrq(), trec->numSamples());
    calcGeneralValues();
    // The instrument classifier is set up once for all levels, so that a build with a damaged
    // net stops here; its answers are not used (see calcSegments).
    InstrRecog classifier;
    classifier.init(trec);
    for (int level = 0; level < OnsetValues::NumLevels; ++level) {
        range.setPart(level + 1, 6);
        if (!calcSegments(level, prot))
            return false;
    }
    calcOnsetMeasure();
    return true;
}

// ---------------------------------------------------------------- help values

bool OnsetDetector::initHelpValues(ToneRecog* trec, OnsetValues* values, CBackgrWorkProt* prot)
{
    if (!trec || !values)
        ERR("OnsetDetector::initHelpValues - No tone recog or onset values specified");
    m_values = values;
    m_tickL = trec->tickL();
    m_minPitch = trec->minPitch();
    m_numSamples = trec->numSamples();
    m_numPitches = trec->numPitches();
    m_numExtPitches = trec->numExtPitches();
    m_candidateCache.clear();

    ProgressRangeGuard range(prot);
    range.setPart(0, 2);
    if (!sumProfiles(trec, prot))
        return false;
    smoothAmplSums();
    range.setPart(1, 2);
    return sumBackgrounds(trec, prot);
}

// The profiles are made on demand here, which takes long: the frames of a block are made side
// by side, then added to the running sums one by one in frame order, so that the float sums
// come out the same whatever the number of threads. Blocks keep the buffer small and stay
// within the profile cache's window.
bool OnsetDetector::sumProfiles(ToneRecog* trec, CBackgrWorkProt* prot)
{
    ProgressRangeGuard range(prot);
    const int N = m_numSamples;
    const int BLOCK = 512;
    const int numBlocks = (N + BLOCK - 1) / BLOCK;
    const size_t maxLines = size_t(m_numExtPitches) * 10;
    m_profileSum.assign(size_t(m_numExtPitches), std::vector<float>(size_t(N) + 1, 0.f));
    m_sampleAmplSum.assign(size_t(N), 0.f);
    std::vector<float> lineValues(BLOCK * maxLines);
    std::vector<size_t> numLines(BLOCK);
    for (int b = 0; b < numBlocks; ++b) {
        const int first = b * BLOCK;
        const int last = std::min(N, first + BLOCK) - 1;
        range.setPart(b, numBlocks);
        auto fetch = [&](int i) {
            const size_t slot = size_t(i - first);
            CEnvCacheHold<CToneProfileCacheSample> hold(trec->toneProfileCache(-1, true, false));
            const std::vector<double>& profile = hold.get(i)->profile;
            const size_t lines = std::min(profile.size(), maxLines);
            float* out = &lineValues[slot * maxLines];
            double squares = 0;
            for (size_t k = 0; k < lines; ++k) {
                out[k] = float(profile[k]);
                squares += profile[k] * profile[k];
            }
            numLines[slot] = lines;
            m_sampleAmplSum[size_t(i)] = float(std::sqrt(squares));
        };
        if (!parallelLoop(first, last, fetch, prot))
            return false;
        // Row by row, so that each running sum is walked along in memory; every column still
        // adds the lines of its pitch in line order to the column before.
        for (size_t r = 0; r < m_profileSum.size(); ++r) {
            float* row = m_profileSum[r].data();
            for (int i = first; i <= last; ++i) {
                const size_t slot = size_t(i - first);
                const float* in = &lineValues[slot * maxLines];
                const size_t end = std::min(10 * r + 10, numLines[slot]);
                float sum = row[i];
                for (size_t k = 10 * r; k < end; ++k)
                    sum += in[k];
                row[i + 1] = sum;
            }
        }
    }
    return true;
}

// The backgrounds of blocks of frames on the parallel loop, each frame's value of a pitch put
// where its running sum goes, then the running sums in frame order in place: no second table of
// the recording's length is needed for the values.
bool OnsetDetector::sumBackgrounds(ToneRecog* trec, CBackgrWorkProt* prot)
{
    const size_t N = size_t(m_numSamples);
    const size_t P = size_t(m_numPitches);
    const int w1 = std::max(1, dur(0.1));
    const int w2 = std::max(0, std::min(w1 - 1, dur(0.05)));
    const int BLOCK = 64;
    m_backgrSum.assign(P, std::vector<float>(N + 1, 0.f));
    auto calc = [&](int b) {
        const int first = b * BLOCK;
        std::vector<std::vector<double>> bg;
        trec->getCarpetBackgrAmpls(first, std::min(m_numSamples, first + BLOCK) - 1, -1, w1, w2, bg);
        for (size_t i = 0; i < bg.size(); ++i)
            for (size_t p = 0; p < P; ++p)
                m_backgrSum[p][size_t(first) + i + 1] = float(p < bg[i].size() ? bg[i][p] : 0.0);
    };
    if (!parallelLoop(0, (m_numSamples + BLOCK - 1) / BLOCK - 1, calc, prot)) {
        m_backgrSum.clear();
        return false;
    }
    for (size_t p = 0; p < P; ++p) {
        float* row = m_backgrSum[p].data();
        for (size_t i = 0; i < N; ++i)
            row[i + 1] = row[i] + row[i + 1];
    }
    return true;
}

void OnsetDetector::smoothAmplSums()
{
    m_sampleAmplSumSm = m_sampleAmplSum;
    filterVector(CFilterWindow(oddSize(dur(0.4)), CFilterWindow::Gauss, 2.0), m_sampleAmplSumSm, false);
    m_sampleAmplSumSm2 = m_sampleAmplSum;
    filterVector(CFilterWindow(oddSize(dur(1.0)), CFilterWindow::Rectangle, 0.0), m_sampleAmplSumSm2, false);
    for (float& v : m_sampleAmplSumSm2)
        v = std::max(v, 0.0001f);
}

void OnsetDetector::setHelpValues(OnsetValues* values, double tickL, std::vector<float> amplSum,
                                  std::vector<std::vector<float>> profileSum,
                                  std::vector<std::vector<float>> backgrSum)
{
    if (!values || !(tickL > 0))
        ERR("OnsetDetector::setHelpValues - Invalid arguments");
    m_values = values;
    m_tickL = tickL;
    m_minPitch = values->minPitch();
    m_numSamples = values->numSamples();
    m_numPitches = values->numPitches();
    m_numExtPitches = int(profileSum.size());
    size_t columns = size_t(m_numSamples) + 1;
    bool sizesFit = amplSum.size() == size_t(m_numSamples) && backgrSum.size() == size_t(m_numPitches)
                    && m_numExtPitches >= m_numPitches;
    for (const auto& row : profileSum)
        sizesFit = sizesFit && row.size() == columns;
    for (const auto& row : backgrSum)
        sizesFit = sizesFit && row.size() == columns;
    if (!sizesFit)
        ERR("OnsetDetector::setHelpValues - Table sizes do not fit the onset values");
    m_sampleAmplSum = std::move(amplSum);
    m_profileSum = std::move(profileSum);
    m_backgrSum = std::move(backgrSum);
    m_candidateCache.clear();
    smoothAmplSums();
}

float OnsetDetector::calcFullAmpl(const std::vector<float>& amplSum)
{
    float q = getQuantil(amplSum, 0.9);
    qCDebug(lcOnsets) << "calc fullAmpl: 0.9 quantile =" << q;
    float m = getMax(amplSum, nullptr);
    if (q < 0.5f * m) {
        q = 0.5f * m;
        qCDebug(lcOnsets) << "calc fullAmpl: corrected with max-ampl to" << q;
    }
    return q;
}

void OnsetDetector::calcGeneralValues()
{
    m_values->setAmplCurves(calcFullAmpl(m_sampleAmplSum), m_sampleAmplSum, m_sampleAmplSumSm,
                            m_sampleAmplSumSm2);
}

// ---------------------------------------------------------------- segments

const OnsetDetector::Candidates& OnsetDetector::cachedCandidates(int kind, int param)
{
    // Smooth candidates do not depend on the level, a sharp pass only on its number and
    // the basic candidates only on their ratio: find each set once for all five levels. The
    // later levels ask for every further sharp pass and ratio, so all of them are found in one
    // go, which shares the work per pitch.
    int key = kind * 16 + param;
    auto it = m_candidateCache.find(key);
    if (it != m_candidateCache.end())
        return it->second;
    if (kind == SharpKind && param >= 1) {
        std::vector<Candidates> passes(static_cast<size_t>(NumSharpPasses));
        findSharpOnsetPasses(1, NumSharpPasses, passes.data());
        for (int pass = 1; pass <= NumSharpPasses; ++pass)
            m_candidateCache[kind * 16 + pass] = std::move(passes[size_t(pass - 1)]);
    } else if (kind == BasicKind) {
        std::vector<Candidates> levels(static_cast<size_t>(NumBasicRatios));
        findBasicOnsetLevels(0, NumBasicRatios - 1, levels.data());
        for (int level = 0; level < NumBasicRatios; ++level)
            m_candidateCache[kind * 16 + level] = std::move(levels[size_t(level)]);
    } else {
        Candidates& c = m_candidateCache[key];
        if (kind == SmoothKind)
            findSmoothOnsets(c.areas, c.infos);
        // Sharp pass 0 has no candidates.
    }
    return m_candidateCache[key];
}

bool OnsetDetector::calcSegments(int level, CBackgrWorkProt* prot)
{
    if (level < 0 || level >= OnsetValues::NumLevels)
        ERR("OnsetDetector::calcSegments - Invalid level");
    const int N = m_numSamples;
    const int P = m_numPitches;

    Candidates all;
    all.append(cachedCandidates(SmoothKind, 0));
    const int firstSharp = all.areas.size();
    for (int pass = 0; pass <= level; ++pass)
        all.append(cachedCandidates(SharpKind, pass));
    const int endSharp = all.areas.size();
    all.append(cachedCandidates(BasicKind, std::min(level, NumBasicRatios - 1)));
    all.inRun.resize(size_t(all.areas.size()), false);

    QVector<int> sharp;
    combineAreasToSharp(N, all.areas, sharp);
    // Per sample the pitches of the candidates that chose it.
    std::vector<std::vector<int>> pitchesAt(static_cast<size_t>(N));
    // The (pitch, sample) onsets that a sharp pass found, and those that some candidate other
    // than a stroke of a steady run chose.
    std::set<std::pair<int, int>> sharpAt, notOnlyInRun;
    for (int v = 0; v < sharp.size(); ++v)
        if (sharp[v] >= 0) {
            const int pitch = all.infos[v].pitch;
            pitchesAt[size_t(sharp[v])].push_back(pitch);
            if (v >= firstSharp && v < endSharp)
                sharpAt.insert({pitch, sharp[v]});
            if (!all.inRun[size_t(v)])
                notOnlyInRun.insert({pitch, sharp[v]});
        }

    std::vector<int> border;
    std::vector<std::vector<int>> onsetPitches;
    for (int i = 0; i < N; ++i)
        if (!pitchesAt[size_t(i)].empty()) {
            border.push_back(i);
            onsetPitches.push_back(std::move(pitchesAt[size_t(i)]));
        }
    if (level == RestrikeLevel) {
        m_sharpOnsets.clear();
        m_swells.clear();
        m_runStrokes.clear();
        for (size_t s = 0; s < border.size(); ++s)
            for (int pitch : onsetPitches[s]) {
                if (notOnlyInRun.count({pitch, border[s]}) == 0)
                    m_runStrokes.insert({pitch, int(s)});
                if (sharpAt.count({pitch, border[s]}) > 0)
                    m_sharpOnsets.insert({pitch, int(s)});
                else if (soundedBefore(pitch, border[s]))
                    m_swells.insert({pitch, int(s)});
            }
        const std::vector<std::vector<int>> attacks = neighbourAttacks(border, onsetPitches);
        joinRestrikes(border, onsetPitches);
        dropHeldSwells(border, onsetPitches);
        for (size_t s = 0; s < border.size(); ++s)
            for (int pitch : attacks[s])
                if (std::find(onsetPitches[s].begin(), onsetPitches[s].end(), pitch) == onsetPitches[s].end()) {
                    onsetPitches[s].push_back(pitch);
                    m_restruck.insert({pitch, int(s)});
                }
    }
    // Where the sound after the last onset has died away, a last segment holds the silence:
    // its offsets end the tones that still sound, so that neither the decay nor the silence
    // after the music is counted to the last notes.
    const int silence = border.empty() ? N : soundEnd(border.back());
    const bool silentEnd = !border.empty() && silence > border.back() && silence < N;
    if (silentEnd) {
        border.push_back(silence);
        onsetPitches.emplace_back();
    }
    border.push_back(N);
    const size_t numSeg = border.size() - 1;

    std::vector<std::vector<ToneSegmEvent>> events(static_cast<size_t>(P), std::vector<ToneSegmEvent>(numSeg));
    for (size_t s = 0; s < numSeg; ++s) {
        for (int pitch : onsetPitches[s])
            events[size_t(pitch)][s] = ToneSegmEvent(ToneSegmEvent::Onset, 0);
        // The onsets' instrument family is not asked of the classifier: every onset is a piano
        // tone (the tone assignment's instrument groups rely on that).
        for (size_t p = 0; p < size_t(P); ++p)
            if (events[p][s].kind == ToneSegmEvent::Onset)
                events[p][s].instrSet = makeInstrSet({RecogInstr::Piano});
        if (!reportProgress(prot, double(s) / double(numSeg)))
            return false;
    }
    // A tone's instrument set marks every segment from its onset to the pitch's next event.
    for (auto& row : events) {
        int current = 0;
        for (ToneSegmEvent& e : row) {
            if (e.kind == ToneSegmEvent::Onset) {
                current = e.instrSet;
            } else {
                e.instrSet = current;
                if (e.kind == ToneSegmEvent::Offset)
                    current = 0;
            }
        }
        if (silentEnd && row.back().instrSet != 0)
            row.back().kind = ToneSegmEvent::Offset;
    }

    std::vector<std::vector<float>> ampl;
    calcSegmentAmpl(border, ampl);
    m_values->setSegments(level, border, events, ampl);
    return true;
}

void OnsetDetector::joinRestrikes(const std::vector<int>& border, std::vector<std::vector<int>>& onsetPitches)
{
    m_restruck.clear();
    const int window = dur(RestrikeJoinWindow);
    if (window <= 0 || RestrikeLevel + 1 > NumSharpPasses || border.empty())
        return;
    // The upper partials are looked for among the onsets the level found itself.
    const std::vector<std::vector<int>> found = onsetPitches;
    auto starts = [](const std::vector<int>& pitches, int pitch) {
        return std::find(pitches.begin(), pitches.end(), pitch) != pitches.end();
    };
    const Candidates& next = cachedCandidates(SharpKind, RestrikeLevel + 1);
    for (int k = 0; k < next.areas.size(); ++k) {
        // A sharp candidate's area is symmetric about its peak.
        const int peak = (next.areas[k].first + next.areas[k].last) / 2;
        const int pitch = next.infos[k].pitch;
        const auto it = std::lower_bound(border.begin(), border.end(), peak - window);
        if (it == border.end() || *it > peak + window)
            continue;
        const size_t s = size_t(it - border.begin());
        if (starts(onsetPitches[s], pitch) || !(starts(found[s], pitch + 12) || starts(found[s], pitch + 19)))
            continue;
        if (!fellBefore(pitch, peak))
            continue;
        onsetPitches[s].push_back(pitch);
        m_restruck.insert({pitch, int(s)});
    }
}

void OnsetDetector::dropHeldSwells(const std::vector<int>& border, std::vector<std::vector<int>>& onsetPitches) const
{
    if (!SwellKeepsTheTone)
        return;
    // Per pitch the border of its last onset kept; -1 before its first.
    std::vector<int> lastOnset(size_t(m_numPitches), -1);
    for (size_t s = 0; s < border.size(); ++s) {
        const int b = border[s];
        std::vector<int>& pitches = onsetPitches[s];
        auto sharp = [&](int pitch) { return m_sharpOnsets.count({pitch, int(s)}) > 0; };
        // A note starting softly from a quiet pitch, or again after a gap (a restrike, which is no
        // swell), keeps the border's swells.
        if (std::all_of(pitches.begin(), pitches.end(),
                        [&](int pitch) { return sharp(pitch) || m_swells.count({pitch, int(s)}) > 0; }))
            pitches.erase(std::remove_if(pitches.begin(), pitches.end(),
                                         [&](int pitch) {
                                             return !sharp(pitch) && !louderPitchBelow(pitch, b)
                                                    && !pitchBelowStarted(pitch, lastOnset[size_t(pitch)] + 1, int(s),
                                                                          onsetPitches);
                                         }),
                          pitches.end());
        for (int pitch : pitches)
            lastOnset[size_t(pitch)] = int(s);
    }
}

bool OnsetDetector::louderPitchBelow(int pitch, int sample) const
{
    const int first = sample - dur(0.3), last = sample - dur(0.05);
    const double own = highestLevel(pitch, first, last);
    return std::any_of(std::begin(PartialsBelow), std::end(PartialsBelow), [&](int d) {
        return pitch - d >= 0 && highestLevel(pitch - d, first, last) > own;
    });
}

bool OnsetDetector::pitchBelowStarted(int pitch, int first, int last,
                                      const std::vector<std::vector<int>>& onsetPitches)
{
    for (int s = std::max(0, first); s <= last; ++s)
        for (int d : PartialsBelow)
            if (std::find(onsetPitches[size_t(s)].begin(), onsetPitches[size_t(s)].end(), pitch - d)
                != onsetPitches[size_t(s)].end())
                return true;
    return false;
}

double OnsetDetector::fundamentalLevel(int pitch, int from) const
{
    const int N = m_numSamples;
    from = std::clamp(from, 0, N);
    return std::sqrt(profileWindow(pitch, from, std::min(N, from + std::max(1, dur(0.05)))));
}

double OnsetDetector::highestLevel(int pitch, int first, int last) const
{
    double highest = 0;
    for (int i = first; i <= last; ++i)
        highest = std::max(highest, fundamentalLevel(pitch, i));
    return highest;
}

bool OnsetDetector::fellBefore(int pitch, int sample) const
{
    // Before the gap the highest level from 0.3 to 0.1 s ahead of the sample, in the gap the
    // lowest from 0.15 to 0.05 s ahead.
    const double before = highestLevel(pitch, sample - dur(0.3), sample - dur(0.1));
    double gap = before;
    for (int i = sample - dur(0.15); i <= sample - dur(0.05); ++i)
        gap = std::min(gap, fundamentalLevel(pitch, i));
    return before > RestrikeFall * gap;
}

bool OnsetDetector::soundedBefore(int pitch, int sample) const
{
    // At the start of the recording nothing sounded before.
    if (SwellRise <= 0 || sample - dur(0.3) < 0)
        return false;
    const double before = highestLevel(pitch, sample - dur(0.3), sample - dur(0.05));
    const double after = highestLevel(pitch, sample, sample + dur(0.3));
    return after < SwellRise * before;
}

int OnsetDetector::soundEnd(int lastOnset) const
{
    const std::vector<float>& a = m_sampleAmplSum;
    const int N = m_numSamples;
    if (N == 0)
        return 0;
    // First where anything of the last notes is still heard, then where they, measured by their
    // own loudness in the seconds before, have faded. Both are measured against the last notes
    // and not against the loudest of the piece: a quiet ending after loud music and a held piano
    // note that has decayed far below its attack still sound until their keys are let go.
    const int from = std::clamp(lastOnset, 0, N - 1);
    const float loudest = *std::max_element(a.begin() + from, a.end());
    int heard = N;
    while (heard > 1 && a[size_t(heard - 1)] < float(HeardShare) * loudest)
        --heard;
    const int recent = std::max(0, heard - dur(LastNotesSeconds));
    const int peakAt = int(std::max_element(a.begin() + recent, a.begin() + heard) - a.begin());
    const float peak = a[size_t(peakAt)];
    int end = heard;
    while (end > recent + 1 && a[size_t(end - 1)] < float(FadedShare) * peak)
        --end;
    // Before that the sound falls steeply where the keys are let go or the bows stop; the
    // notes end where that fall begins. A slow decay (a held piano note) is no such fall.
    const int span = std::max(1, dur(0.03));
    while (end - 1 - span > peakAt && a[size_t(end - 1 - span)] > float(ReleaseFall) * a[size_t(end - 1)])
        --end;
    return end;
}

void OnsetDetector::calcSegmentAmpl(const std::vector<int>& border, std::vector<std::vector<float>>& ampl) const
{
    const int P = m_numPitches;
    const size_t numSeg = border.size() - 1;
    ampl.assign(size_t(P), std::vector<float>(numSeg, 0.f));
    for (int p = 0; p < P; ++p)
        for (size_t s = 0; s < numSeg; ++s)
            ampl[size_t(p)][s] = float(backgrWindow(p, border[s], border[s + 1]));

    int maxPitch = m_minPitch + P - 1;
    if (m_minPitch < 60 && maxPitch > 60) {
        filterNoiseLowPitch(ampl, 0, 59 - m_minPitch);
        filterNoiseHighPitch(ampl, 60 - m_minPitch, P - 1);
    }
    suppressNeighbours(ampl);
}

void OnsetDetector::suppressNeighbours(std::vector<std::vector<float>>& ampl)
{
    const int P = int(ampl.size());
    const size_t numSeg = P > 0 ? ampl[0].size() : 0;
    for (size_t s = 0; s < numSeg; ++s)
        for (int k = 0; k + 1 < P; ++k) {
            float& lower = ampl[size_t(k)][s];
            float& upper = ampl[size_t(k + 1)][s];
            if (upper <= lower)
                upper = 0;
            else
                lower = 0;
        }
}

void OnsetDetector::filterNoiseLowPitch(std::vector<std::vector<float>>& ampl, int from, int to)
{
    if (to < from)
        return;
    const std::vector<std::vector<float>> c = ampl;
    const int P = int(ampl.size());
    const size_t numSeg = P > 0 ? ampl[0].size() : 0;
    for (size_t s = 0; s < numSeg; ++s)
        for (int p = from; p <= to; ++p) {
            float below = p >= 1 ? std::max(c[size_t(p - 1)][s], 0.f) : 0.f;
            float m = p < P - 1 ? std::max(below, c[size_t(p + 1)][s]) : below;
            ampl[size_t(p)][s] = std::max(c[size_t(p)][s] - 2.f * m, 0.f);
        }
}

void OnsetDetector::filterNoiseHighPitch(std::vector<std::vector<float>>& ampl, int from, int to)
{
    if (to < from)
        return;
    const int P = int(ampl.size());
    const size_t numSeg = P > 0 ? ampl[0].size() : 0;
    std::vector<float> mn(static_cast<size_t>(P)), noiseFloor(static_cast<size_t>(P));
    for (size_t s = 0; s < numSeg; ++s) {
        for (int p = 0; p < P; ++p) {
            float v = ampl[size_t(p)][s];
            if (p > 0)
                v = std::min(v, ampl[size_t(p - 1)][s]);
            if (p < P - 1)
                v = std::min(v, ampl[size_t(p + 1)][s]);
            mn[size_t(p)] = v;
        }
        for (int p = from; p <= to; ++p) {
            float f = 0;
            for (int q = std::max(0, p - 2); q <= std::min(P - 1, p + 2); ++q)
                f = std::max(f, mn[size_t(q)]);
            noiseFloor[size_t(p)] = f;
        }
        for (int p = from; p <= to; ++p)
            ampl[size_t(p)][s] = std::max(ampl[size_t(p)][s] - 5.f * noiseFloor[size_t(p)], 0.f);
    }
}

// ---------------------------------------------------------------- onset measure

void OnsetDetector::calcOnsetMeasure()
{
    // The onsets that joinRestrikes added count as if the note sounded on: one of them may be
    // the swell of a held note, and counting it would move weight from the note's start to the
    // swell and sway the beat tracking. The beats are carried by the onsets that made the borders.
    // So do the swells of held tones that SwellRise describes.
    const int level = 2;
    static_assert(level == RestrikeLevel, "the restrikes and swells are marked at the measure's level");
    const double frq = m_values->stdPitchFrq();
    const int numSeg = m_values->numSegments(level);
    const std::vector<int>& border = m_values->segmentBorder(level);
    auto ownOnset = [&](int pitch, int segment) {
        return m_restruck.count({pitch, segment}) == 0 && m_swells.count({pitch, segment}) == 0
               && !(RunWeighsAsOneNote && m_runStrokes.count({pitch, segment}) > 0);
    };
    auto soundsOn = [&](int pitch, int segment) {
        return m_values->segmentEvent(level, pitch, segment, frq).kind == ToneSegmEvent::NoEvent
               || !ownOnset(pitch, segment);
    };
    std::vector<float> measure(size_t(m_numSamples), 0.f);
    for (int s = 0; s < numSeg; ++s) {
        double total = 0;
        for (int j = 0; j < m_numPitches; ++j) {
            if (m_values->segmentEvent(level, j, s, frq).kind != ToneSegmEvent::Onset || !ownOnset(j, s))
                continue;
            double a = m_values->segmentAmplAllInstrs(level, j, s, frq);
            for (int t = s + 1; t < numSeg && soundsOn(j, t); ++t)
                a += m_values->segmentAmplAllInstrs(level, j, t, frq);
            total += a * a;
        }
        measure[size_t(border[size_t(s)])] = float(std::sqrt(total));
    }
    filterVector(CFilterWindow(oddSize(dur(0.11)), CFilterWindow::Gauss, 2.0), measure, false);
    scaleVec(measure, float(100.0 / std::max(1, dur(1.0)) * 0.5));
    m_values->setOnsetMeasure(measure);
}

// ---------------------------------------------------------------- helpers

void OnsetDetector::filterVector(const CFilterWindow& window, std::vector<float>& v, bool skipCentre)
{
    const int n = window.getSize();
    if (n % 2 == 0)
        ERR("filterVector - Invalid window size: must be odd");
    const std::vector<float> c = v;
    const int size = int(v.size());
    const int h = n / 2;
    for (int i = 0; i < size; ++i) {
        double sum = 0, weights = 0;
        int kFirst = std::max(0, h - i);
        int kLast = std::min(n - 1, size - 1 - i + h);
        for (int k = kFirst; k <= kLast; ++k) {
            if (skipCentre && k == h)
                continue;
            sum += window[k] * c[size_t(i - h + k)];
            weights += window[k];
        }
        v[size_t(i)] = float(weights != 0 ? sum / weights : sum);
    }
}

float OnsetDetector::getQuantil(const std::vector<float>& v, double q)
{
    if (v.empty())
        return 0.f;
    std::vector<float> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    long long index = std::min((long long)(double(sorted.size()) * q), (long long)sorted.size() - 1);
    return sorted[size_t(std::max(0LL, index))];
}
