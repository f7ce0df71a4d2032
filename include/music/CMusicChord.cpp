/*
 * Rhythm and notes of a chord. Durations convert between plain note values with a dot, a triplet
 * or an exact rational override. Transposition moves the key and respells every note, and ties are
 * made to agree between neighbouring chords. Chords fill score records and serialize through an
 * archive, where loading checks the note value and the count. The chord's fields are replaced only
 * after every note has been read.
 */
#include "music/CMusicChord.h"

#include "CArchive.h"
#include "music/CMusicKey.h"
#include "platform/staffcore/ScoreRecords.h"
#include "platform/staffcore/StaffCore.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Plain note values from the longest; the first is preferred on equal distance.
const int NOTE_VALUES[6] = {1, 2, 4, 8, 16, 32};

double distance(rational a, rational b)
{
    return std::fabs((a - b).getD());
}

bool isNoteValue(int v)
{
    for (int n : NOTE_VALUES) {
        if (n == v)
            return true;
    }
    return false;
}

// The unaltered sounding pitch of a diatonic pitch.
int naturalMidi(int pitch)
{
    return CMusicNote(pitch, 0).getMidiNr();
}

} // namespace

rational CMusicChord::getRhythmDur(bool exact) const
{
    // The exact rational is used only when requested and flagged. A dotted quarter (duration 4)
    // gives 1/4 x 3/2 = 3/8.
    if (exact && (flags & chordExactDur))
        return exactDur;
    rational d(1, duration);
    if (flags & chordDot)
        d *= rational(3, 2);
    if (flags & chordTriplet)
        d *= rational(2, 3);
    return d;
}

void CMusicChord::setRhythmDur(rational d)
{
    flags &= ~(chordDot | chordTriplet | chordExactDur);
    rational target = d;
    // A denominator divisible by 3 is taken as a triplet. 1/12 becomes target 1/8, stored as an
    // eighth with the triplet flag.
    if (d.getQ() % 3 == 0) {
        target = d * rational(3, 2);
        flags |= chordTriplet;
    }
    rational best(1, NOTE_VALUES[0]);
    int value = NOTE_VALUES[0];
    for (int v : NOTE_VALUES) {
        const rational cand(1, v);
        // Strict < keeps the longer value on equal distance, since NOTE_VALUES runs from the
        // longest.
        if (distance(cand, target) < distance(best, target)) {
            best = cand;
            value = v;
        }
    }
    // Dotted values are tried only outside triplets. 3/8 hits 3/(2 x 4) exactly and becomes a
    // dotted quarter.
    if (!(flags & chordTriplet)) {
        bool dotted = false;
        for (int v : NOTE_VALUES) {
            const rational cand(3, 2 * v);
            if (distance(cand, target) < distance(best, target)) {
                best = cand;
                value = v;
                dotted = true;
            }
        }
        if (dotted)
            flags |= chordDot;
    }
    duration = short(value);
    // A duration that no plain, dotted or triplet note hits exactly keeps the input in exactDur.
    // 5/16 is stored as a quarter (a dotted eighth is farther off) with the exact flag.
    if (best != target) {
        flags |= chordExactDur;
        exactDur = d;
    }
}

int CMusicChord::nearestRhythmDur(double x)
{
    int best = NOTE_VALUES[0];
    for (int v : NOTE_VALUES) {
        // Ties keep the longer value.
        if (std::fabs(1.0 / v - x) < std::fabs(1.0 / best - x))
            best = v;
    }
    return best;
}

rational CMusicChord::ratRhythmDur(double x)
{
    const int UNIT = 1536;
    // Rounds to the nearest multiple of 1/1536, so 0.25 gives 384/1536.
    double ticks = std::floor(UNIT * x + 0.5);
    // Durations beyond the int range cannot be fractions of two int32; NaN has no duration.
    if (std::isnan(ticks))
        ticks = 0;
    if (ticks < std::numeric_limits<int>::min())
        ticks = std::numeric_limits<int>::min();
    if (ticks > std::numeric_limits<int>::max())
        ticks = std::numeric_limits<int>::max();
    return rational(int(ticks), UNIT);
}

void CMusicChord::removeDupl()
{
    // Restarts the scan after each erase so indices stay valid. Of two equal pitches, the later
    // note survives.
    bool found = true;
    while (found) {
        found = false;
        for (size_t i = 0; i < notes.size() && !found; ++i) {
            for (size_t j = i + 1; j < notes.size(); ++j) {
                if (notes[j].pitch == notes[i].pitch) {
                    notes.erase(notes.begin() + i);
                    found = true;
                    break;
                }
            }
        }
    }
}

int CMusicChord::findNoteUserInfo(int info) const
{
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i].userInfo == info)
            return int(i);
    }
    return -1;
}

void CMusicChord::transpose(const CMusicKey& key, int semitones, CMusicKey& newKey,
                            std::vector<CMusicChord>* chords, int pref)
{
    newKey = key;
    newKey.transpose(semitones, pref);
    if (!chords || (semitones == 0 && newKey.fifths == key.fifths))
        return;
    // The fifths move keeps 7 x D - semitones a multiple of 12.
    const int d = newKey.fifths - key.fifths;
    // d is the change of signature in fifths, k counts the octaves in 7d - semitones, and 4d - 7k
    // is the shift in diatonic steps. Going up 2 semitones to a key with 2 more fifths gives k = 1
    // and a shift of 1 step.
    const int k = (7 * d - semitones) / 12;
    const int stepShift = 4 * d - 7 * k;
    for (CMusicChord& chord : *chords) {
        for (CMusicNote& note : chord.notes) {
            // The sounding pitch is taken before the step moves. The alteration is then whatever
            // brings the new natural step to that pitch.
            const int sounding = note.getMidiNr() + semitones;
            note.pitch = short(note.pitch + stepShift);
            note.alter = short(sounding - naturalMidi(note.pitch));
            // Respelling can give two notes the same step; removeDupl then keeps one of them.
            note.makeValidAlter();
        }
        chord.removeDupl();
    }
}

void CMusicChord::sortNotesMidiPitch(std::vector<CMusicNote>& notes, bool descending)
{
    std::vector<int> midi;
    for (const CMusicNote& n : notes)
        midi.push_back(n.getMidiNr());
    const size_t n = notes.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // The midi vector is swapped alongside the notes to keep the keys matched. Equal
            // pitches are swapped only when sorting ascending.
            if ((midi[i] < midi[j]) == descending) {
                std::swap(notes[i], notes[j]);
                std::swap(midi[i], midi[j]);
            }
        }
    }
}

void CMusicChord::makeConsistTies(std::vector<CMusicChord>& chords)
{
    // Three passes. Chords without notes lose both tie flags. A tie to the next chord marks that
    // chord as tied from its predecessor. Any flag left without a matching partner is then
    // cleared, so a chord tied toward an empty chord loses its tie.
    for (CMusicChord& c : chords) {
        if (c.notes.empty())
            c.flags &= ~(chordTieToNext | chordTieFromPrev);
    }
    for (size_t i = 1; i < chords.size(); ++i) {
        if (!chords[i].notes.empty() && (chords[i - 1].flags & chordTieToNext))
            chords[i].flags |= chordTieFromPrev;
    }
    for (size_t i = 0; i < chords.size(); ++i) {
        CMusicChord& c = chords[i];
        const bool nextTakes = i + 1 < chords.size() && (chords[i + 1].flags & chordTieFromPrev);
        if ((c.flags & chordTieToNext) && !nextTakes)
            c.flags &= ~chordTieToNext;
        const bool prevGives = i > 0 && (chords[i - 1].flags & chordTieToNext);
        if ((c.flags & chordTieFromPrev) && !prevGives)
            c.flags &= ~chordTieFromPrev;
    }
}

void CMusicChord::getScoreChord(ScoreChord& rec) const
{
    rec = ScoreChord();
    rec.durStep = StaffCore::intDurToStep(duration);
    // Only the bits in SCORE_FLAGS reach the record.
    rec.flags = flags & SCORE_FLAGS;
    for (const CMusicNote& n : notes) {
        ScoreNote sn;
        n.getScoreNote(sn);
        rec.notes.append(sn);
    }
}

QString CMusicChord::getNoteIconName(int value)
{
    return QString("musicNote%1").arg(value);
}

QString CMusicChord::getRestIconName(int value)
{
    return QString("musicRest%1").arg(value);
}

QString CMusicChord::getTripletIconName()
{
    return "musicTriplet";
}

void CMusicChord::serialize(CArchive& ar)
{
    unsigned char version = 1;
    serBYTE(ar, version);
    short dur = duration;
    int flagWord = flags;
    serShort_as8(ar, dur);
    serInt32(ar, flagWord);
    rational exact = exactDur;
    if (flagWord & chordExactDur)
        exact.serialize(ar);
    int count = int(notes.size());
    serInt_as16(ar, count);
    // Storing writes the notes from the fields. Loading reads into locals first, so a corrupt or
    // truncated archive leaves the chord unchanged.
    if (ar.isStoring()) {
        for (CMusicNote& n : notes)
            n.serialize(ar);
        return;
    }
    // A note value of 0 or an exact duration over 0 would divide by zero later on.
    const bool valid = isNoteValue(dur) && (!(flagWord & chordExactDur) || exact.getQ() > 0);
    if (!valid) {
        ar.setCorrupt();
        return;
    }
    const int NOTE_BYTES = 3;
    // The count is checked at three bytes per note before any vector of that size is allocated; a
    // refused count ends the load.
    if (!ar.acceptLoadCount(count, NOTE_BYTES))
        return;
    std::vector<CMusicNote> loaded(static_cast<size_t>(count));
    for (CMusicNote& n : loaded) {
        n.serialize(ar);
        // A failure partway through returns with the chord's fields untouched.
        if (!ar.isOk())
            return;
    }
    duration = dur;
    flags = flagWord;
    exactDur = exact;
    notes = std::move(loaded);
}
