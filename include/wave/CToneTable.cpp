/*
 * Keeps the analysed notes as chains of elements across frames. Frame r holds its elements in
 * columns, and each element's nextInd and prevInd give the column of the same note in frames r+1
 * and r-1, with -1 at the note's ends. The table owns its CNote objects and numbers them in
 * creation order for the archive. Walks, reads and writes go through nextInChain and prevInChain.
 * Edits that add or remove elements must keep both directions of every link matching, which
 * checkLinks verifies. Loading fills a separate table and swaps it in only when the whole archive
 * was read.
 */
#include "wave/CToneTable.h"

#include "CArchive.h"
#include "ERR.h"
#include "statTools.h"
#include "valueCodes.h"

#include <algorithm>
#include <limits>

namespace {
const int TABLE_VERSION = 1;
const int MAX_COLUMNS = std::numeric_limits<short>::max(); // links are int16
// Bytes of one profile's overtone codes in a note record.
const int OT_BYTES = 16;
// Row stored for both ends of an empty area.
const int NO_ROW = -1;

bool validStoredArea(int first, int last, int numSamples)
{
    // Example: with 10 frames, (2, 5) and (-1, -1) pass, while (5, 2), (-1, 3) and (4, 10) fail.
    return (first == NO_ROW && last == NO_ROW) || (first >= 0 && first <= last && last < numSamples);
}

void serArea(CArchive& ar, CNoteArea& area)
{
    // Only rows are stored; the columns follow from the chain when loading.
    serInt32(ar, area.startRow);
    serInt32(ar, area.endRow);
}
}

CToneTable::CToneTable() : samples(1) {}

CToneTable::~CToneTable() = default;

void CToneTable::setNumChan(int n)
{
    // Anything other than 1 or 2 goes to ERR.
    if (n != 1 && n != 2)
        ERR("CToneTable::setNumChan - Invalid channel count");
    numChan = n;
}

void CToneTable::setNumSamples(int n)
{
    // Negative counts become 0; the frames that remain keep their elements as they are.
    n = std::max(n, 0);
    samples.resize(size_t(n));
    numSamples = n;
    // Links into dropped frames would point nowhere.
    if (n > 0)
        for (CToneElement& e : samples.back().tones)
            e.nextInd = -1;
}

CNote* CToneTable::createNote()
{
    // A note's id is its position in notes at creation, and that id is what the archive stores.
    notes.push_back(std::make_unique<CNote>(this));
    noteIds.insert(notes.back().get(), int(notes.size()) - 1);
    return notes.back().get();
}

long long CToneTable::getNoteId(const CNote* note) const
{
    // Gives -1 for a null pointer or a note not created by this table.
    return noteIds.value(note, -1);
}

bool CToneTable::nextInChain(int& row, int& col) const
{
    // At the chain's end, row and col stay unchanged and false is returned.
    const int next = getElement(row, col).nextInd;
    if (next < 0)
        return false;
    ++row;
    col = next;
    return true;
}

bool CToneTable::prevInChain(int& row, int& col) const
{
    const int prev = getElement(row, col).prevInd;
    if (prev < 0)
        return false;
    --row;
    col = prev;
    return true;
}

void CToneTable::getNoteStart(int row, int col, int& outRow, int& outCol) const
{
    // row and col are copies, so a caller may pass the same variables as inputs and outputs, as
    // splitNote does.
    while (prevInChain(row, col)) {
    }
    outRow = row;
    outCol = col;
}

void CToneTable::getNoteEnd(int row, int col, int& outRow, int& outCol) const
{
    while (nextInChain(row, col)) {
    }
    outRow = row;
    outCol = col;
}

void CToneTable::getNoteArea(int row, int col, CNoteArea& area) const
{
    getNoteStart(row, col, area.startRow, area.startCol);
    getNoteEnd(row, col, area.endRow, area.endCol);
}

int CToneTable::getNoteLength(int row, int col) const
{
    // Counts only from the given element to the note's end: the third of five elements gives 3.
    int n = 1;
    while (nextInChain(row, col))
        ++n;
    return n;
}

void CToneTable::getNoteIndsY(int row, int col, std::vector<int>& out) const
{
    out.clear();
    // One column per frame from row on, the first being col itself.
    do
        out.push_back(col);
    while (nextInChain(row, col));
}

bool CToneTable::collectInds(int row, int col, int count, bool forward, std::vector<int>& out) const
{
    out.clear();
    // No step is taken after the last column, so a chain of exactly count elements succeeds. On
    // failure, out keeps the columns found so far. A count of 0 gives an empty list and true.
    while (int(out.size()) < count) {
        out.push_back(col);
        if (int(out.size()) < count && !(forward ? nextInChain(row, col) : prevInChain(row, col)))
            return false;
    }
    return true;
}

bool CToneTable::getNoteIndsYLeft(int row, int col, int count, std::vector<int>& out) const
{
    return collectInds(row, col, count, false, out);
}

bool CToneTable::getNoteIndsYRight(int row, int col, int count, std::vector<int>& out) const
{
    return collectInds(row, col, count, true, out);
}

bool CToneTable::getNoteIndsYLR(int row, int col, int countLeft, int countRight,
                                std::vector<int>& out) const
{
    out.clear();
    // Steps back countLeft frames first, so out[countLeft] is the given column.
    for (int i = 0; i < countLeft; ++i)
        if (!prevInChain(row, col))
            return false;
    if (!getNoteIndsYRight(row, col, countLeft + countRight + 1, out)) {
        out.clear();
        return false;
    }
    return true;
}

int CToneTable::getNoteIndY(int row, int col, int targetRow) const
{
    // Gives -1 if the note does not reach targetRow in that direction.
    while (row < targetRow)
        if (!nextInChain(row, col))
            return -1;
    while (row > targetRow)
        if (!prevInChain(row, col))
            return -1;
    return col;
}

bool CToneTable::isMidiStart(int row, int col) const
{
    const CToneElement& e = getElement(row, col);
    // A MIDI frame starts the MIDI area when it has no predecessor or when its predecessor is
    // outside the area.
    return e.midi && (e.prevInd < 0 || !getElement(row - 1, e.prevInd).midi);
}

bool CToneTable::isMidiEnd(int row, int col) const
{
    const CToneElement& e = getElement(row, col);
    return e.midi && (e.nextInd < 0 || !getElement(row + 1, e.nextInd).midi);
}

bool CToneTable::isProfileStart(int row, int col, int p) const
{
    const CToneElement& e = getElement(row, col);
    // The predecessor belongs to the same note, so only its presence is checked.
    return e.isUsedAndPresent(p) && (e.prevInd < 0 || !getElement(row - 1, e.prevInd).isPresent(p));
}

bool CToneTable::isProfileEnd(int row, int col, int p) const
{
    const CToneElement& e = getElement(row, col);
    return e.isUsedAndPresent(p) && (e.nextInd < 0 || !getElement(row + 1, e.nextInd).isPresent(p));
}

// The first run of elements for which `in` holds, walking forward from (row, col): it starts
// at an element whose predecessor is outside (or that has none) and ends at the last element
// before the chain leaves it.
template <class In>
bool CToneTable::findRun(int row, int col, In in, CNoteArea& area) const
{
    int r = row, c = col;
    // prevIn tells whether the element before the current one is inside; an element starts a run
    // only when it is not.
    bool prevIn = prevInChain(r, c) && in(getElement(r, c));
    r = row;
    c = col;
    // Starting in the middle of a run skips past it. Example: from the note start, with midi
    // false, true, true, false, true in rows 10 to 14, the walk stops at row 11 and the run ends
    // at 12; row 14 is not reported.
    while (!in(getElement(r, c)) || prevIn) {
        prevIn = in(getElement(r, c));
        // With no run ahead, the result is false and area is left as passed in.
        if (!nextInChain(r, c))
            return false;
    }
    area.startRow = r;
    area.startCol = c;
    int nr = r, nc = c;
    while (nextInChain(nr, nc) && in(getElement(nr, nc))) {
        r = nr;
        c = nc;
    }
    area.endRow = r;
    area.endCol = c;
    return true;
}

void CToneTable::getNoteMidiArea(int row, int col, CNoteArea& area) const
{
    // The return value is dropped; with no MIDI frame, area keeps what the caller put in it.
    findRun(row, col, [](const CToneElement& e) { return e.midi; }, area);
}

void CToneTable::getNoteProfileArea(int row, int col, int p, CNoteArea& area) const
{
    // The profile must be one the note uses.
    if (!getElement(row, col).usesProfile(p))
        ERR("CToneTable::getNoteProfileArea - Invalid wave profile");
    findRun(row, col, [p](const CToneElement& e) { return e.isPresent(p); }, area);
}

// Calls f on each element from (row, col) up to endRow, stopping where the chain ends.
template <class F>
void CToneTable::readChain(int row, int col, int endRow, F f) const
{
    // At least one element is read, even when endRow is before row.
    do
        f(getElement(row, col));
    while (row < endRow && nextInChain(row, col));
}

// Calls f(element, i) for i = 0..count-1 along the chain from (row, col), stopping where the
// chain ends.
template <class F>
void CToneTable::writeChain(int row, int col, size_t count, F f)
{
    for (size_t i = 0; i < count; ++i) {
        // A count of 0 writes nothing; a chain shorter than count ends the writes early.
        if (i > 0 && !nextInChain(row, col))
            return;
        f(getElement(row, col), i);
    }
}

void CToneTable::getNoteAmpls(int row, int col, int endRow, int p, int chan,
                              std::vector<double>& out) const
{
    out.clear();
    readChain(row, col, endRow, [&](const CToneElement& e) { out.push_back(e.getAmpl(p, chan)); });
}

void CToneTable::setNoteAmpls(int row, int col, int p, int chan, const std::vector<double>& values)
{
    writeChain(row, col, values.size(), [&](CToneElement& e, size_t i) {
        const unsigned char code = realc8::encode(values[i]);
        // chan < 0 writes the same code to both channels, so the stereo mean reads the value back.
        if (chan < 0)
            e.profAmpl[p][0] = e.profAmpl[p][1] = code;
        else
            e.profAmpl[p][chan] = code;
    });
}

void CToneTable::getNotePitches(int row, int col, int endRow, int p, std::vector<double>& out) const
{
    out.clear();
    readChain(row, col, endRow, [&](const CToneElement& e) { out.push_back(e.getPitch(p)); });
}

void CToneTable::setNotePitches(int row, int col, int p, const std::vector<double>& values)
{
    writeChain(row, col, values.size(),
               [&](CToneElement& e, size_t i) { e.setPitch(p, values[i]); });
}

void CToneTable::getNoteOts(int row, int col, int endRow, int p, std::vector<COTStruct>& out) const
{
    out.clear();
    readChain(row, col, endRow, [&](const CToneElement& e) { out.push_back(e.profOt[p].getOT()); });
}

void CToneTable::setNoteOts(int row, int col, int p, const std::vector<COTStruct>& values)
{
    writeChain(row, col, values.size(),
               [&](CToneElement& e, size_t i) { e.profOt[p].fillFromOT(values[i]); });
}

int CToneTable::getSrcProfileInd(const CNoteArea& dst, const CNoteArea& src, int i)
{
    return transfAreaInd(src.startRow, src.endRow, dst.startRow, dst.endRow, i);
}

void CToneTable::copyNote(int row, int col, std::vector<CToneElement>& out) const
{
    // Copies from the given element to the note's end, with links as stored; insertNote replaces
    // them.
    out.clear();
    do
        out.push_back(getElement(row, col));
    while (nextInChain(row, col));
}

void CToneTable::insertNote(const std::vector<CToneElement>& elements, int row, int& outCol)
{
    outCol = -1;
    int prevCol = -1;
    const int n = int(elements.size());
    // Element k goes to the end of frame row + k, so frames row to row + n - 1 must exist.
    // Example: if frames 4 and 5 hold 2 and 3 elements, element 0 becomes column 2 of frame 4 with
    // nextInd 3, and element 1 becomes column 3 of frame 5 with prevInd 2.
    for (int k = 0; k < n; ++k) {
        CToneElement e = elements[size_t(k)];
        CToneSample& s = getSample(row + k);
        const int c = s.getNumTones();
        // The first element gets -1, so the inserted chain is not linked to anything before it.
        e.prevInd = short(prevCol);
        // The column that element k + 1 will receive when it is appended.
        e.nextInd = short(k == n - 1 ? -1 : getSample(row + k + 1).getNumTones());
        s.addTone(e);
        if (k == 0)
            outCol = c;
        prevCol = c;
    }
}

void CToneTable::duplicateNote(int row, int col, int& outCol)
{
    // Only the part from (row, col) to the note's end is duplicated, into a new note that starts
    // at row.
    std::vector<CToneElement> copy;
    copyNote(row, col, copy);
    CNote* const source = getElement(row, col).note;
    CNote* const note = createNote();
    // Attributes come from the source note; without one, the copy gets a fresh note's attributes.
    if (source)
        *note = *source;
    // toneTable is set after the assignment so that the new note refers to this table.
    note->toneTable = this;
    for (CToneElement& e : copy)
        e.note = note;
    insertNote(copy, row, outCol);
}

void CToneTable::adjustAreas(Areas* areas, int row, int col) const
{
    if (!areas)
        return;
    for (CNoteArea& a : *areas) {
        // An area pointing at the removed column itself is left unchanged; later columns in the
        // same row move down by one.
        if (a.startRow == row && a.startCol > col)
            --a.startCol;
        if (a.endRow == row && a.endCol > col)
            --a.endCol;
    }
}

void CToneTable::deleteNoteElement(int row, int col, Areas* areas)
{
    CToneSample& s = getSample(row);
    // Erasing moves every later column down by one, so the neighbours of the moved elements are
    // pointed at their new columns. The removed element's own neighbours still link to col; the
    // caller has to reset or remove them.
    s.delTone(col);
    for (int i = col; i < s.getNumTones(); ++i) {
        const CToneElement& moved = s.tones[size_t(i)];
        if (moved.prevInd >= 0)
            getElement(row - 1, moved.prevInd).nextInd = short(i);
        if (moved.nextInd >= 0)
            getElement(row + 1, moved.nextInd).prevInd = short(i);
    }
    adjustAreas(areas, row, col);
}

void CToneTable::deleteNote(int row, int col, Areas* areas)
{
    const int prev = getElement(row, col).prevInd;
    if (prev >= 0)
        getElement(row - 1, prev).nextInd = -1;
    for (;;) {
        const int next = getElement(row, col).nextInd;
        // The successor's prevInd still names the removed column, but that element is removed in
        // the next step.
        deleteNoteElement(row, col, areas);
        if (next < 0)
            return;
        ++row;
        col = next;
    }
}

bool CToneTable::splitNote(int row, int col, int splitRow, int& outCol)
{
    // Works on the whole note: splitRow must lie after the note's first row and not after its last
    // row.
    getNoteStart(row, col, row, col);
    outCol = -1;
    int lastRow = 0, lastCol = 0;
    getNoteEnd(row, col, lastRow, lastCol);
    if (splitRow <= row || splitRow > lastRow)
        return false;

    CNote* const first = getElement(row, col).note;
    bool inFirst[CNote::NUM_PROF] = {};
    bool inSecond[CNote::NUM_PROF] = {};
    for (int p = 0; p < CNote::NUM_PROF; ++p) {
        if (!first || !first->profUsed[p])
            continue;
        CNoteArea a;
        getNoteProfileArea(row, col, p, a);
        // The area is taken from the note start, so it is the profile's first run of present
        // frames. A profile with no present frame stays in both parts. Example: note rows 10 to
        // 20, profile present on 12 to 15, split at 16: the first part keeps the profile and the
        // second drops it.
        inFirst[p] = a.isEmpty() || a.startRow < splitRow;
        inSecond[p] = a.isEmpty() || a.endRow >= splitRow;
    }

    const int cutCol = getNoteIndY(row, col, splitRow - 1);
    const int secondCol = getElement(splitRow - 1, cutCol).nextInd;
    // The second part starts at splitRow with a chain of its own.
    getElement(splitRow - 1, cutCol).nextInd = -1;
    getElement(splitRow, secondCol).prevInd = -1;
    outCol = secondCol;
    // Without a note, only the chain is cut.
    if (!first)
        return true;

    CNote* const second = createNote();
    *second = *first;
    for (int r = splitRow, c = secondCol;;) {
        getElement(r, c).note = second;
        if (!nextInChain(r, c))
            break;
    }
    for (int p = 0; p < CNote::NUM_PROF; ++p) {
        first->profUsed[p] = first->profUsed[p] && inFirst[p];
        second->profUsed[p] = second->profUsed[p] && inSecond[p];
    }
    return true;
}

void CToneTable::extendChain(int& row, int& col, int from, int to)
{
    // Blank elements keep the note and other fields of the element at (row, col), but every
    // profile is absent and they are outside the MIDI area. (row, col) must be the note's start,
    // because the first prepended element becomes its predecessor.
    CToneElement blank = getElement(row, col);
    for (int p = 0; p < CNote::NUM_PROF; ++p)
        blank.setAbsent(p);
    blank.midi = false;
    blank.prevInd = blank.nextInd = -1;

    // Frames from to row-1 each get an element appended, walking backwards, and row and col end at
    // the new start. Example: a note on frames 5 to 7 with from 3 and to 9 gains elements in
    // frames 4, 3, 8 and 9.
    for (int r = row - 1; r >= from; --r) {
        CToneSample& s = getSample(r);
        const int c = s.getNumTones();
        blank.nextInd = short(col);
        s.addTone(blank);
        getElement(r + 1, col).prevInd = short(c);
        row = r;
        col = c;
    }
    blank.nextInd = -1;
    int lastRow = 0, lastCol = 0;
    getNoteEnd(row, col, lastRow, lastCol);
    // Elements are appended after the note's end up to frame to; from and to must be existing
    // frames.
    for (int r = lastRow + 1; r <= to; ++r) {
        CToneSample& s = getSample(r);
        const int c = s.getNumTones();
        blank.prevInd = short(lastCol);
        s.addTone(blank);
        getElement(r - 1, lastCol).nextInd = short(c);
        lastCol = c;
    }
}

void CToneTable::ensureNote(int row, int col)
{
    if (getElement(row, col).note)
        return;
    // The new note is set on every element from (row, col) forward.
    CNote* const note = createNote();
    do
        getElement(row, col).note = note;
    while (nextInChain(row, col));
}

void CToneTable::changeNoteMidiArea(int row, int col, int newStart, int newEnd, int& outRow,
                                   int& outCol, Areas* areas)
{
    getNoteStart(row, col, row, col);
    // The range is clipped to the frames. The chain is extended to cover it, MIDI is set only
    // inside it, and compactNote then removes frames at either end that carry nothing. Example:
    // MIDI on 5 to 7 with nothing else present and a new range of 3 to 4: frames 3 and 4 are added
    // and 5 to 7 are dropped.
    newStart = std::max(newStart, 0);
    newEnd = std::min(newEnd, numSamples - 1);
    extendChain(row, col, newStart, newEnd);
    for (int r = row, c = col;;) {
        getElement(r, c).midi = r >= newStart && r <= newEnd;
        if (!nextInChain(r, c))
            break;
    }
    compactNote(row, col, outRow, outCol, areas);
}

void CToneTable::changeNoteProfileArea(int row, int col, int p, int newStart, int newEnd,
                                      int& outRow, int& outCol, Areas* areas)
{
    getNoteStart(row, col, row, col);
    // A note is needed to mark the profile used.
    ensureNote(row, col);
    getElement(row, col).note->profUsed[p] = true;
    newStart = std::max(newStart, 0);
    newEnd = std::min(newEnd, numSamples - 1);
    extendChain(row, col, newStart, newEnd);
    for (int r = row, c = col;;) {
        unsigned char* ampl = getElement(r, c).profAmpl[p];
        const bool inside = r >= newStart && r <= newEnd;
        // Inside the range the profile becomes present at amplitude 0, replacing any earlier
        // amplitude; outside it, the profile is absent. Pitch and overtone codes are not touched.
        ampl[0] = inside ? CToneElement::SILENT_CODE : CToneElement::ABSENT_CODE;
        ampl[1] = CToneElement::SILENT_CODE;
        if (!nextInChain(r, c))
            break;
    }
    compactNote(row, col, outRow, outCol, areas);
}

void CToneTable::deleteNoteProfileArea(int row, int col, int p, int& outRow, int& outCol,
                                      Areas* areas)
{
    // Only the usage flag is cleared; the codes stay, but carriesNothing no longer counts the
    // profile.
    if (CNote* note = getElement(row, col).note)
        note->profUsed[p] = false;
    compactNote(row, col, outRow, outCol, areas);
}

void CToneTable::compactNote(int row, int col, int& outRow, int& outCol, Areas* areas)
{
    getNoteStart(row, col, row, col);
    outRow = row;
    outCol = col;
    bool carries = false;
    // The walk stops at the first element that carries something.
    for (int r = row, c = col; !carries;) {
        carries = !getElement(r, c).carriesNothing();
        if (!nextInChain(r, c))
            break;
    }
    // Compacting an empty note would walk off its chain.
    if (!carries)
        return;

    // At least one element carries something, so trimming from the front stops inside the chain.
    // Removing an element does not shift columns in the next frame, so next stays valid.
    while (getElement(row, col).carriesNothing()) {
        const int next = getElement(row, col).nextInd;
        deleteNoteElement(row, col, areas);
        ++row;
        col = next;
    }
    // The old predecessor link pointed at a removed element.
    getElement(row, col).prevInd = -1;
    outRow = row;
    outCol = col;

    int r = 0, c = 0;
    getNoteEnd(row, col, r, c);
    // The end is trimmed the same way; elements that carry nothing but lie between carrying ones
    // stay.
    while (getElement(r, c).carriesNothing()) {
        const int prev = getElement(r, c).prevInd;
        deleteNoteElement(r, c, areas);
        --r;
        c = prev;
    }
    getElement(r, c).nextInd = -1;
}

bool CToneTable::checkLinks() const
{
    for (int r = 0; r < numSamples; ++r) {
        const CToneSample& s = getSample(r);
        for (int c = 0; c < s.getNumTones(); ++c) {
            const CToneElement& e = s.tones[size_t(c)];
            if (e.nextInd >= 0) {
                // A forward link must stay inside the next frame, be answered by that element's
                // prevInd, and lead to the same note.
                if (r + 1 >= numSamples || e.nextInd >= getSample(r + 1).getNumTones())
                    return false;
                const CToneElement& n = getElement(r + 1, e.nextInd);
                if (n.prevInd != c || n.note != e.note)
                    return false;
            }
            if (e.prevInd >= 0) {
                // The backward check does not compare notes; the predecessor's forward check does.
                if (r == 0 || e.prevInd >= getSample(r - 1).getNumTones()
                    || getElement(r - 1, e.prevInd).nextInd != c)
                    return false;
            }
            // -1 is the only allowed negative link.
            if (e.prevInd < -1 || e.nextInd < -1)
                return false;
        }
    }
    return true;
}

// ---- archive form ----

void CToneTable::serialize(CArchive& ar)
{
    int version = TABLE_VERSION;
    PROVIDE_VERS(ar, version);
    if (ar.isStoring()) {
        int noteCount = 0;
        // Each chain start (prevInd < 0) is one note record; the starts are counted first so that
        // the count precedes the records.
        for (const CToneSample& s : samples)
            for (const CToneElement& e : s.tones)
                noteCount += e.prevInd < 0 ? 1 : 0;
        serInt32O(ar, numChan);
        serInt32O(ar, numSamples);
        serInt32O(ar, noteCount);
        // Records are written in frame order, then in column order of their starts.
        for (int r = 0; r < numSamples; ++r)
            for (int c = 0; c < getSample(r).getNumTones(); ++c)
                if (getElement(r, c).prevInd < 0)
                    storeNote(ar, r, c);
        return;
    }

    int chan = 0, frames = 0, noteCount = 0;
    serInt32(ar, chan);
    serInt32(ar, frames);
    serInt32(ar, noteCount);
    // A note record holds at least the note's minimal form plus the two int32 rows of its MIDI
    // area.
    const int minNoteBytes = CNote::getMinSerializeSize() + 8;
    if ((chan != 1 && chan != 2) || frames < 0 || frames > MAX_LOAD_SAMPLES
        || !ar.acceptLoadCount(noteCount, minNoteBytes)) {
        ar.setCorrupt();
        return;
    }
    // The archive is read into a separate table. On any failure, that table is destroyed with its
    // notes and this table stays as it was.
    CToneTable loaded;
    loaded.numChan = chan;
    // The frame count is set first because the rows of each record are checked against it.
    loaded.setNumSamples(frames);
    long long elementCount = 0;
    for (int i = 0; i < noteCount && ar.isOk(); ++i)
        if (!loaded.loadNote(ar, elementCount))
            ar.setCorrupt();
    if (ar.isOk())
        adopt(loaded);
}

// A note record: the note, its MIDI rows, the rows of each used profile, then the data of
// each used profile frame by frame. An empty area is stored as rows -1, -1.
void CToneTable::storeNote(CArchive& ar, int row, int col)
{
    CNote fallback(this);
    // A chain without a CNote is written with a fresh CNote's attributes and loads as a note of
    // its own.
    CNote* const note = getElement(row, col).note ? getElement(row, col).note : &fallback;
    note->serialize(ar);

    CNoteArea midiArea;
    getNoteMidiArea(row, col, midiArea);
    serArea(ar, midiArea);
    CNoteArea profArea[CNote::NUM_PROF];
    for (int p = 0; p < CNote::NUM_PROF; ++p) {
        if (!note->profUsed[p])
            continue;
        getNoteProfileArea(row, col, p, profArea[p]);
        serArea(ar, profArea[p]);
    }
    for (int p = 0; p < CNote::NUM_PROF; ++p) {
        if (!note->profUsed[p] || profArea[p].isEmpty())
            continue;
        // For each frame of the area, along the chain from the area's start column: one amplitude
        // byte per channel, the pitch word and the overtone codes.
        for (int r = profArea[p].startRow, c = profArea[p].startCol; r <= profArea[p].endRow;) {
            CToneElement& e = getElement(r, c);
            for (int ch = 0; ch < numChan; ++ch)
                serBYTE(ar, e.profAmpl[p][ch]);
            serWORD(ar, e.profPitch[p]);
            for (unsigned char& code : e.profOt[p].codes)
                serBYTE(ar, code);
            if (!nextInChain(r, c))
                break;
        }
    }
}

bool CToneTable::loadNote(CArchive& ar, long long& elementCount)
{
    // The note is created in the loading table before its record is checked, so a rejected record
    // still leaves a note there; that table is then discarded.
    CNote* const note = createNote();
    note->serialize(ar);
    CNoteArea midiArea;
    serArea(ar, midiArea);
    if (!ar.isOk() || !validStoredArea(midiArea.startRow, midiArea.endRow, numSamples))
        return false;

    int first = midiArea.startRow;
    int last = midiArea.endRow;
    CNoteArea profArea[CNote::NUM_PROF];
    long long dataRows = 0;
    for (int p = 0; p < CNote::NUM_PROF; ++p) {
        if (!note->profUsed[p])
            continue;
        CNoteArea& a = profArea[p];
        serArea(ar, a);
        if (!ar.isOk() || !validStoredArea(a.startRow, a.endRow, numSamples))
            return false;
        if (a.isEmpty())
            continue;
        dataRows += a.endRow - a.startRow + 1;
        // The elements span from the earliest to the latest row of the MIDI area and all profile
        // areas. Example: MIDI on 5 to 8 and a profile on 7 to 12 give eight elements, rows 5 to
        // 12, with profile data for six of them.
        first = first < 0 ? a.startRow : std::min(first, a.startRow);
        last = std::max(last, a.endRow);
    }
    // A note that carried nothing keeps its attributes but gets no elements.
    if (first < 0)
        return true;

    // elementCount adds up over all notes in the archive and is checked against MAX_LOAD_ELEMENTS.
    // Each data row needs at least the pitch word, the overtone codes and one byte per channel.
    elementCount += last - first + 1;
    if (elementCount > MAX_LOAD_ELEMENTS || !ar.acceptLoadCount(dataRows, 2 + OT_BYTES + numChan))
        return false;

    std::vector<CToneElement> chain(size_t(last - first + 1));
    for (int r = first; r <= last; ++r) {
        // Default elements leave every profile absent outside its stored area.
        CToneElement& e = chain[size_t(r - first)];
        e.note = note;
        e.midi = !midiArea.isEmpty() && r >= midiArea.startRow && r <= midiArea.endRow;
        // A frame that already holds MAX_COLUMNS elements takes no more, since columns are stored
        // in int16 links.
        if (getSample(r).getNumTones() >= MAX_COLUMNS)
            return false;
    }
    for (int p = 0; p < CNote::NUM_PROF; ++p) {
        if (!note->profUsed[p] || profArea[p].isEmpty())
            continue;
        for (int r = profArea[p].startRow; r <= profArea[p].endRow; ++r) {
            CToneElement& e = chain[size_t(r - first)];
            // In a mono table only channel 0 is read, and channel 1 keeps the constructor's silent
            // code.
            for (int ch = 0; ch < numChan; ++ch)
                serBYTE(ar, e.profAmpl[p][ch]);
            serWORD(ar, e.profPitch[p]);
            for (unsigned char& code : e.profOt[p].codes)
                serBYTE(ar, code);
        }
    }
    if (!ar.isOk())
        return false;
    int col = -1;
    // insertNote appends the chain to the end of each frame and links it.
    insertNote(chain, first, col);
    return true;
}

void CToneTable::adopt(CToneTable& other)
{
    // Swapping hands this table's old contents to other, which the caller discards.
    std::swap(numChan, other.numChan);
    std::swap(numSamples, other.numSamples);
    samples.swap(other.samples);
    notes.swap(other.notes);
    noteIds.swap(other.noteIds);
    // The CNote objects move with their unique_ptrs, so the elements' note pointers stay valid;
    // only each note's back-pointer must follow the table that now owns it.
    for (auto& note : notes)
        note->toneTable = this;
    for (auto& note : other.notes)
        note->toneTable = &other;
}
