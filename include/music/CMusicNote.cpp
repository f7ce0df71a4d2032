/*
 * Converts between written notes (diatonic pitch plus alteration) and MIDI numbers. It folds
 * pitches into the valid range by whole octaves and respells alterations step by step while
 * keeping the sounding pitch. It also fills score records and compares and serializes notes.
 * Diatonic 60 and MIDI 60 are both middle C. Each diatonic octave is 7 steps against 12 semitones.
 */
#include "music/CMusicNote.h"

#include "CArchive.h"
#include "ERR.h"
#include "music/CMusicKey.h"
#include "numTools.h"
#include "platform/staffcore/ScoreRecords.h"

namespace {

// Semitones of each step C..B above the C of its octave.
const int STEP_SEMIS[7] = {0, 2, 4, 5, 7, 9, 11};
// Semitones from the step below up to C, D, E, F, G, A, B, and from each step up to the next.
const int DOWN_SEMIS[7] = {1, 2, 2, 1, 2, 2, 2};
const int UP_SEMIS[7] = {2, 2, 1, 2, 2, 2, 1};

} // namespace

void CMusicNote::setFromMidiNr(const CMusicKey& key, const std::vector<int>& keyAlterTab,
                               const std::vector<int>& stepTab, const std::vector<int>& alterTab,
                               int midi, int* rawPitch)
{
    if (keyAlterTab.size() != 7 || stepTab.size() != 12 || alterTab.size() != 12)
        ERR("CMusicNote::setFromMidiNr - Invalid table sizes");
    const int f = key.fifths;
    // Position of the pitch above the major tonic of the key.
    const int d = midi - 7 * f - 60;
    // A fifth is 7 semitones and 4 steps, so the major tonic of key f lies at MIDI 60 + 7f and at
    // diatonic 60 + 4f. Example: G major (f 1) with MIDI 67 gives d = 0 and raw = stepTab[0] + 64.
    const int octave = modDiv(d, 12);
    const int i = d - 12 * octave;
    const int raw = stepTab[i] + 7 * octave + 4 * f + 60;
    if (rawPitch)
        *rawPitch = raw;
    // Only the stored pitch is folded; rawPitch keeps the unfolded value.
    pitch = short(getValidPitch(raw));
    // The table's alteration is relative to the key, so the signature's alteration of the folded
    // pitch's step is added.
    alter = short(alterTab[i] + keyAlterTab[getOctavePitch(pitch)]);
}

int CMusicNote::getMidiNr() const
{
    // Example: pitch 59 (B3) gives o = -1 and s = 6, so the MIDI number is 60 - 12 + 11 = 59.
    const int o = modDiv(pitch - 60, 7);
    const int s = pitch - 60 - 7 * o;
    return 60 + 12 * o + STEP_SEMIS[s] + alter;
}

int CMusicNote::getOctavePitch(int pitch)
{
    return modPos(pitch - 60, 7);
}

int CMusicNote::getValidPitch(int pitch)
{
    // Example: pitch 20 moves up one octave to 27, and pitch 18 moves to 25.
    if (pitch < MIN_PITCH)
        pitch += 7 * ((MIN_PITCH - pitch + 6) / 7);
    else if (pitch > MAX_PITCH)
        pitch -= 7 * ((pitch - MAX_PITCH + 6) / 7);
    return pitch;
}

void CMusicNote::respell(int bound)
{
    // Each step moves to the neighbouring staff step and keeps the sounding pitch.
    while (alter < -bound) {
        // Example with bound 1: C (60) with alter -2 moves down to 59 with alter -1, which is B
        // flat.
        alter += DOWN_SEMIS[getOctavePitch(pitch)];
        --pitch;
    }
    while (alter > bound) {
        // Example: E (64) with alter 2 moves up to 65 with alter 1, which is F sharp.
        alter -= UP_SEMIS[getOctavePitch(pitch)];
        ++pitch;
    }
    pitch = short(getValidPitch(pitch));
}

void CMusicNote::makeValidAlter()
{
    respell(2);
}

void CMusicNote::makeAlter1()
{
    respell(1);
}

void CMusicNote::getScoreNote(ScoreNote& rec) const
{
    // The score record counts pitch from MIN_PITCH, so 25 becomes 0.
    rec.pitch = pitch - MIN_PITCH;
    rec.alter = alter;
}

bool CMusicNote::compare(const CMusicNote& a, const CMusicNote& b, bool withUserInfo)
{
    return a.pitch == b.pitch && a.alter == b.alter && (!withUserInfo || a.userInfo == b.userInfo);
}

void CMusicNote::serialize(CArchive& ar)
{
    unsigned char version = 1;
    serBYTE(ar, version);
    short p = pitch;
    short a = alter;
    serShort_as8(ar, p);
    serShort_as8(ar, a);
    if (ar.isStoring())
        return;
    if (p < MIN_PITCH || p > MAX_PITCH || a < -2 || a > 2) {
        ar.setCorrupt();
        return;
    }
    pitch = p;
    alter = a;
    // userInfo is never stored, so a loaded note always has 0.
    userInfo = 0;
}
