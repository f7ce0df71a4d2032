#include "music/rhythmQuantization.h"

#include "ERR.h"
#include "numTools.h"
#include "music/CAlteration.h"
#include "music/CMusicChord.h"
#include "music/CMusicKey.h"
#include "music/CMusicTime.h"
#include "music/CQuantSettings.h"
#include "music/CTempoMap.h"
#include "music/CToneScoreSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// The finest step the separation of merged starts refines to; also the smallest written value.
const rational SMALLEST_STEP(1, 32);
const rational ZERO(0, 1);

bool isWhole(rational x)
{
    return x.getQ() == 1;
}

bool divides(rational step, rational bar)
{
    return isWhole(bar / step);
}

// Triplet positions and lengths have a reduced denominator divisible by 3.
bool isTripletValue(rational x)
{
    return x.getQ() % 3 == 0;
}

// The smallest multiple of m (m > 0) that is >= x.
rational ceilMultiple(rational x, rational m)
{
    const rational below = rmodLeft(x, m);
    return below == x ? below : below + m;
}

// 1/raster halved until it divides the bar (a raster of 0 counts as 1). A raster that no halving
// fits into the bar (3 in 4/4, or any raster in a bar of 4/3) is used as it is: it still gives a
// usable grid, where halving on would only produce steps too fine to count.
rational straightStep(int raster, rational bar)
{
    const rational plain(1, std::max(raster, 1));
    rational step = plain;
    for (int n = 0; n < 16; ++n, step *= rational(1, 2)) {
        if (divides(step, bar))
            return step;
    }
    return plain;
}

// 2/3 of a straight step, or 0 when that does not divide the bar.
rational tripletStepOf(rational step, rational bar)
{
    const rational triplet = step * rational(2, 3);
    return divides(triplet, bar) ? triplet : ZERO;
}

// The largest triplet unit 1/48 x 2^k that divides the bar; 0 when even 1/48 does not.
// bar must be positive, so the doubling ends.
rational tripletLimit(rational bar)
{
    rational unit(1, 48);
    if (!divides(unit, bar))
        return ZERO;
    while (divides(unit * rational(2, 1), bar))
        unit *= rational(2, 1);
    return unit;
}

// The grid point of step nearest to the rhythm time x (counted from the bar start grid through the
// upbeat), never before the origin.
rational nearestGridPoint(double x, rational step, rational upbeat)
{
    const int k = RND((x + upbeat.getD()) / step.getD());
    const rational point = rational(k, 1) * step - upbeat;
    return point < ZERO ? ZERO : point;
}

double distance(rational q, double r)
{
    return std::fabs(q.getD() - r);
}

// The grid of one tone while the starts settle.
struct ToneGrid
{
    rational step;         // straight step; 0 places the tone 1/32 after its predecessor
    rational tripletStep;  // 0 when the tone may not start on a triplet position
    rational initialStep;  // the straight step before any refinement, used for the ends
    bool marked = true;    // the start must be (re)computed
};

std::vector<ToneGrid> initialGrid(const std::vector<CToneScoreSettings>* toneSettings, const CQuantSettings& quant,
                                  rational bar, size_t n)
{
    const unsigned char GLOBAL = CQuantSettings::GLOBAL_BYTE;
    ToneGrid global;
    global.step = straightStep(quant.raster, bar);
    global.tripletStep = quant.triplet == 1 ? tripletStepOf(global.step, bar) : ZERO;
    std::vector<ToneGrid> grid(n, global);
    for (size_t i = 0; i < n; ++i) {
        ToneGrid& g = grid[i];
        if (toneSettings) {
            const CToneScoreSettings& s = (*toneSettings)[i];
            if (s.raster != GLOBAL)
                g.step = straightStep(s.raster, bar);
            if (s.raster != GLOBAL || s.triplet != GLOBAL) {
                const bool triplets = s.triplet == 1 || (s.triplet == GLOBAL && quant.triplet == 1);
                g.tripletStep = triplets ? tripletStepOf(g.step, bar) : ZERO;
            }
        }
        g.initialStep = g.step;
    }
    return grid;
}

struct TripletGroup
{
    rational unit;
    size_t first = 0;
    size_t last = 0;
};

// True when every tone first..last starts on a multiple of unit and their positions within the
// group (multiple mod 3) include all three.
bool fillsTripletGroup(const std::vector<rational>& q0, size_t first, size_t last, rational upbeat, rational unit)
{
    int positions = 0;
    for (size_t k = first; k <= last; ++k) {
        const rational x = (upbeat + q0[k]) / unit;
        if (!isWhole(x))
            return false;
        positions |= 1 << (x.getP() % 3);
    }
    return positions == 7;
}

// The complete triplet group around tone i, searched with units from unitStart doubling up to limit.
bool findTripletGroup(size_t i, const std::vector<rational>& q0, rational unitStart, rational upbeat, rational limit,
                      TripletGroup& group)
{
    if (unitStart <= ZERO)
        return false;
    for (rational unit = unitStart; unit <= limit; unit *= rational(2, 1)) {
        const rational x = (upbeat + q0[i]) / unit;
        if (!isWhole(x))
            return false;
        const rational begin = rational(3 * (x.getP() / 3), 1) * unit - upbeat;
        if (begin < ZERO)
            return false;
        const rational end = begin + rational(3, 1) * unit;
        size_t first = i;
        size_t last = i;
        while (first > 0 && q0[first - 1] >= begin)
            --first;
        while (last + 1 < q0.size() && q0[last + 1] < end)
            ++last;
        if (fillsTripletGroup(q0, first, last, upbeat, unit)) {
            group = TripletGroup{unit, first, last};
            return true;
        }
    }
    return false;
}

void placeMarkedStarts(const std::vector<double>& r0, rational upbeat, std::vector<ToneGrid>& grid,
                       std::vector<rational>& q0)
{
    for (size_t i = 0; i < grid.size(); ++i) {
        ToneGrid& g = grid[i];
        if (!g.marked)
            continue;
        rational start;
        if (g.step != ZERO)
            start = nearestGridPoint(r0[i], g.step, upbeat);
        else  // only a successor is ever given a zero step
            start = (i > 0 ? q0[i - 1] : ZERO) + SMALLEST_STEP;
        if (g.tripletStep != ZERO) {
            const rational candidate = nearestGridPoint(r0[i], g.tripletStep, upbeat);
            if (distance(candidate, r0[i]) < distance(start, r0[i]))
                start = candidate;
        }
        q0[i] = start;
        g.marked = false;
    }
}

// Refines the grid of the pair i, i+1 so that their starts come apart: the coarser step (with equal
// steps the tone that moved further) is halved; at the finest step the second tone is placed 1/32
// after the first instead.
void separatePair(size_t i, const std::vector<double>& r0, const std::vector<rational>& q0,
                  std::vector<ToneGrid>& grid)
{
    ToneGrid& a = grid[i];
    ToneGrid& b = grid[i + 1];
    ToneGrid* coarser;
    if (a.step != b.step)
        coarser = a.step > b.step ? &a : &b;
    else
        coarser = distance(q0[i], r0[i]) > distance(q0[i + 1], r0[i + 1]) ? &a : &b;
    if (coarser->step > SMALLEST_STEP) {
        coarser->step *= rational(1, 2);
        coarser->marked = true;
        return;
    }
    b.step = ZERO;
    a.tripletStep = ZERO;
    b.tripletStep = ZERO;
    a.marked = true;
    b.marked = true;
}

double minChordTime(const std::vector<CToneScoreSettings>* toneSettings, const CQuantSettings& quant, size_t i)
{
    short ms = quant.minChordTimeMs;
    if (toneSettings && (*toneSettings)[i].minChordTimeMs != CQuantSettings::GLOBAL_SHORT)
        ms = (*toneSettings)[i].minChordTimeMs;
    return ms * 0.001;
}

struct StartContext
{
    const std::vector<double>& t0;
    const std::vector<double>& r0;
    const std::vector<CToneScoreSettings>* toneSettings;
    const CQuantSettings& quant;
    rational upbeat;
    rational tripletLimit;
};

// One pass of checks over the placed starts; answers whether any grid changed.
bool refineGrid(const StartContext& ctx, const std::vector<rational>& q0, std::vector<ToneGrid>& grid)
{
    bool changed = false;
    for (size_t i = 0; i + 1 < q0.size(); ++i) {
        if (q0[i] == q0[i + 1] && ctx.t0[i + 1] - ctx.t0[i] > minChordTime(ctx.toneSettings, ctx.quant, i)) {
            separatePair(i, ctx.r0, q0, grid);
            changed = true;
        }
    }
    for (size_t i = 0; i + 1 < q0.size(); ++i) {
        if (q0[i] > q0[i + 1]) {
            separatePair(i, ctx.r0, q0, grid);
            changed = true;
        }
    }
    for (size_t i = 0; i < q0.size(); ++i) {
        TripletGroup group;
        if (grid[i].tripletStep != ZERO && isTripletValue(ctx.upbeat + q0[i])
            && !findTripletGroup(i, q0, grid[i].tripletStep, ctx.upbeat, ctx.tripletLimit, group)) {
            grid[i].tripletStep = ZERO;
            grid[i].marked = true;
            changed = true;
        }
    }
    return changed;
}

void settleStarts(const StartContext& ctx, std::vector<ToneGrid>& grid, std::vector<rational>& q0)
{
    // Every change is final (a halving down to 1/32, a zero step, a removed triplet step), so the
    // passes settle quickly; the bound only guards against inputs nobody has thought of.
    const size_t maxPasses = 100 + 20 * q0.size();
    for (size_t pass = 0; pass < maxPasses; ++pass) {
        placeMarkedStarts(ctx.r0, ctx.upbeat, grid, q0);
        if (!refineGrid(ctx, q0, grid))
            return;
    }
}

// Per tone the triplet unit of its group, 0 for tones outside any group.
std::vector<rational> tripletDurations(const std::vector<rational>& q0, const std::vector<ToneGrid>& grid,
                                       rational upbeat, rational limit)
{
    std::vector<rational> durations(q0.size(), ZERO);
    for (size_t i = 0; i < q0.size(); ++i) {
        TripletGroup group;
        if (isTripletValue(upbeat + q0[i]) && findTripletGroup(i, q0, grid[i].tripletStep, upbeat, limit, group)) {
            for (size_t k = group.first; k <= group.last; ++k)
                durations[k] = group.unit;
        }
    }
    return durations;
}

int smallestRest(const std::vector<CToneScoreSettings>* toneSettings, const CQuantSettings& quant, size_t i)
{
    if (toneSettings && (*toneSettings)[i].rest0 != CQuantSettings::GLOBAL_BYTE)
        return (*toneSettings)[i].rest0;
    return quant.rest0;
}

// Gives the chord of tones first..last (equal starts, no triplet duration) one end and closes a gap
// after it that is shorter than its smallest rest, up to the next start or bar line.
void closeChord(size_t first, size_t last, const std::vector<rational>& q0, const std::vector<ToneGrid>& grid,
                const std::vector<CToneScoreSettings>* toneSettings, const CQuantSettings& quant, rational upbeat,
                rational bar, std::vector<rational>& q1)
{
    const rational begin = q0[first];
    const bool followed = last + 1 < q0.size();
    rational end = *std::max_element(q1.begin() + first, q1.begin() + last + 1);
    if (end <= begin)
        end = begin + grid[first].initialStep;
    if (followed)
        end = std::min(end, q0[last + 1]);
    int restValue = 0;
    for (size_t k = first; k <= last; ++k)
        restValue = std::max(restValue, smallestRest(toneSettings, quant, k));
    rational barLine = ceilMultiple(upbeat + end, bar) - upbeat;
    if (followed)
        barLine = std::min(barLine, q0[last + 1]);
    if (restValue == 0 || barLine - end < rational(1, restValue))
        end = barLine;
    std::fill(q1.begin() + first, q1.begin() + last + 1, end);
}

void checkUpbeat(rational upbeat, rational bar, const char* function)
{
    if (upbeat < ZERO || upbeat >= bar)
        ERR(QString("%1 - Invalid time upbeat").arg(function));
}

// Note values a written chord is split into, longest first.
struct ChordValue
{
    rational length;
    short duration;
    bool dotted;
};

const ChordValue CHORD_VALUES[] = {
    {rational(3, 2), 1, true},   {rational(1, 1), 1, false},  {rational(3, 4), 2, true},
    {rational(1, 2), 2, false},  {rational(3, 8), 4, true},   {rational(1, 4), 4, false},
    {rational(3, 16), 8, true},  {rational(1, 8), 8, false},  {rational(3, 32), 16, true},
    {rational(1, 16), 16, false}, {rational(1, 32), 32, false},
};

const int REST_VALUES[] = {1, 2, 4, 8, 16, 32};

rational barStartOf(rational t, rational upbeat, rational bar)
{
    return rmodLeft(upbeat + t, bar) - upbeat;
}

void appendExactRest(rational from, rational to, std::vector<CMusicChord>& chords)
{
    if (to <= from)
        return;
    CMusicChord rest;
    rest.setRhythmDur(to - from);
    chords.push_back(rest);
}

// Marks the first and last chord of each run of triplet chords: a triplet chord that starts (ends)
// on a straight position opens (closes) a bracket.
void markTripletBrackets(rational upbeat, std::vector<CMusicChord>& chords)
{
    rational pos = ZERO;
    for (CMusicChord& chord : chords) {
        const rational next = pos + chord.getRhythmDur(true);
        if (chord.flags & CMusicChord::chordTriplet) {
            if (!isTripletValue(upbeat + pos))
                chord.flags |= CMusicChord::chordTripletBegin;
            if (!isTripletValue(upbeat + next))
                chord.flags |= CMusicChord::chordTripletEnd;
        }
        pos = next;
    }
}

} // namespace

void convertToneTimesToRhythmT(const std::vector<double>& t0, const std::vector<double>& t1, const CTempoMap& map,
                               std::vector<double>& r0, std::vector<double>& r1)
{
    if (t0.size() != t1.size())
        ERR("convertToneTimesToRhythmT - Invalid vector sizes");
    r0.resize(t0.size());
    r1.resize(t1.size());
    for (size_t i = 0; i < t0.size(); ++i) {
        r0[i] = map.time2RhythmT(t0[i]);
        r1[i] = map.time2RhythmT(t1[i]);
    }
}

void quantizeToneRhythmTimes(const std::vector<double>& t0, const std::vector<double>& t1,
                             const std::vector<double>& r0, const std::vector<double>& r1,
                             const std::vector<CToneScoreSettings>* toneSettings, const CMusicTime& time,
                             rational upbeat, const CQuantSettings& quant, std::vector<rational>& q0,
                             std::vector<rational>& q1)
{
    const size_t n = t0.size();
    if (t1.size() != n || r0.size() != n || r1.size() != n || (toneSettings && toneSettings->size() != n))
        ERR("quantizeToneRhythmTimes - Invalid vector sizes");
    const rational bar = time.getRhythmDur();
    checkUpbeat(upbeat, bar, "quantizeToneRhythmTimes");

    std::vector<ToneGrid> grid = initialGrid(toneSettings, quant, bar, n);
    const rational limit = tripletLimit(bar);
    q0.assign(n, ZERO);
    settleStarts(StartContext{t0, r0, toneSettings, quant, upbeat, limit}, grid, q0);

    const std::vector<rational> tripletDur = tripletDurations(q0, grid, upbeat, limit);
    q1.assign(n, ZERO);
    for (size_t i = 0; i < n; ++i) {
        q1[i] = tripletDur[i] != ZERO ? q0[i] + tripletDur[i] : nearestGridPoint(r1[i], grid[i].initialStep, upbeat);
    }
    for (size_t i = 0; i < n;) {
        if (tripletDur[i] != ZERO) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < n && tripletDur[last + 1] == ZERO && q0[last + 1] == q0[i])
            ++last;
        closeChord(i, last, q0, grid, toneSettings, quant, upbeat, bar, q1);
        i = last + 1;
    }
}

void createChords(const std::vector<rational>& starts, const std::vector<rational>& ends,
                  const std::vector<int>& pitches, const std::vector<CToneScoreSettings>* toneSettings,
                  const std::vector<int>* toneIndexes, const CMusicTime& time, rational upbeat, const CMusicKey& key,
                  const CAlteration& alteration, std::vector<CMusicChord>& chords)
{
    const size_t n = starts.size();
    if (ends.size() != n || pitches.size() != n || (toneSettings && toneSettings->size() != n)
        || (toneIndexes && toneIndexes->size() != n))
        ERR("createChords - Invalid vector sizes");
    const rational bar = time.getRhythmDur();
    checkUpbeat(upbeat, bar, "createChords");

    std::vector<int> keyAlterTab;
    key.getAlterTab(keyAlterTab);
    // Spelling tables for a tone's choice flat (-1), as given (0) and sharp (+1).
    CAlteration spellings[3] = {alteration, alteration, alteration};
    spellings[0].setAllFlat();
    spellings[2].setAllSharp();
    std::vector<int> stepTabs[3];
    std::vector<int> alterTabs[3];
    for (int k = 0; k < 3; ++k)
        spellings[k].getNotationTab(stepTabs[k], alterTabs[k]);

    chords.clear();
    rational pos = ZERO;
    for (size_t first = 0; first < n;) {
        const rational start = starts[first];
        createRestSequence(time, upbeat, pos, start, chords);
        CMusicChord chord;
        size_t i = first;
        for (; i < n && starts[i] == start; ++i) {
            const int alter = toneSettings ? (*toneSettings)[i].alter : 0;
            const int choice = alter < 0 ? 0 : (alter > 0 ? 2 : 1);
            CMusicNote note;
            note.setFromMidiNr(key, keyAlterTab, stepTabs[choice], alterTabs[choice], pitches[i]);
            note.userInfo = toneIndexes ? (*toneIndexes)[i] : int(i);
            chord.notes.push_back(note);
        }
        chord.removeDupl();
        createChordSequence(time, upbeat, start, ends[first], chord, chords);
        pos = ends[first];
        first = i;
    }
    createRestSequence(time, upbeat, pos, ceilMultiple(upbeat + pos, bar) - upbeat, chords);
    markTripletBrackets(upbeat, chords);
}

void createRestSequence(const CMusicTime& time, rational upbeat, rational from, rational to,
                        std::vector<CMusicChord>& chords)
{
    const rational bar = time.getRhythmDur();
    if (bar <= ZERO)
        return;
    rational pos = from;
    while (pos < to) {
        const rational barStart = barStartOf(pos, upbeat, bar);
        const rational limit = std::min(to, barStart + bar);
        bool written = false;
        for (int value : REST_VALUES) {
            const rational length(1, value);
            if (pos + length <= limit && isWhole((pos + length - barStart) / length)) {
                CMusicChord rest;
                rest.duration = short(value);
                chords.push_back(rest);
                pos += length;
                written = true;
                break;
            }
        }
        if (!written) {
            // Off the straight grid: an exact rest up to the next 1/32 point of the bar.
            const rational gridPoint = barStart + rmodLeft(pos - barStart, SMALLEST_STEP) + SMALLEST_STEP;
            const rational end = std::min(limit, gridPoint);
            appendExactRest(pos, end, chords);
            pos = end;
        }
    }
}

void createChordSequence(const CMusicTime& time, rational upbeat, rational from, rational to,
                         const CMusicChord& chord, std::vector<CMusicChord>& chords)
{
    const rational length = to - from;
    const rational bar = time.getRhythmDur();
    if (length <= ZERO || bar <= ZERO)
        return;
    CMusicChord piece;
    piece.notes = chord.notes;
    if (isTripletValue(length)) {
        piece.setRhythmDur(length);
        chords.push_back(piece);
        return;
    }
    for (rational pos = from; pos < to;) {
        const rational room = std::min(to, barStartOf(pos, upbeat, bar) + bar) - pos;
        CMusicChord next = piece;
        const ChordValue* value = std::find_if(std::begin(CHORD_VALUES), std::end(CHORD_VALUES),
                                               [room](const ChordValue& v) { return v.length <= room; });
        rational step = room;
        if (value != std::end(CHORD_VALUES)) {
            next.duration = value->duration;
            if (value->dotted)
                next.flags |= CMusicChord::chordDot;
            step = value->length;
        } else {
            next.setRhythmDur(room);  // a remainder below 1/32 keeps its exact length
        }
        if (pos != from) {
            next.flags |= CMusicChord::chordTieFromPrev;
            chords.back().flags |= CMusicChord::chordTieToNext;
        }
        chords.push_back(next);
        pos += step;
    }
}

void createRestSequenceEx(const CMusicTime& time, rational upbeat, rational from, rational to,
                          std::vector<CMusicChord>& chords)
{
    const rational firstPoint = ceilMultiple(from, SMALLEST_STEP);
    const rational lastPoint = rmodLeft(to, SMALLEST_STEP);
    if (firstPoint > lastPoint) {
        appendExactRest(from, to, chords);
        return;
    }
    appendExactRest(from, firstPoint, chords);
    createRestSequence(time, upbeat, firstPoint, lastPoint, chords);
    appendExactRest(lastPoint, to, chords);
}
