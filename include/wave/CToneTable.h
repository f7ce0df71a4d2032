#pragma once
// Analysis note table: analysed notes as chains of per-frame elements over the frames of a
// recording, for analysis tools.
//
// An element is addressed by its frame (row) and its index within the frame (column).
// Columns are not stable: deleting an element renumbers the later elements of its frame and
// every link to them is updated. Callers that hold positions of other notes across an edit
// pass them in `areas`; whenever an element is deleted, each area whose start or end lies in
// that frame at a later column has that column decreased by one.
//
// Navigation assumes valid rows, columns and profile slots of one note.

#include "wave/CNote.h"
#include "wave/CToneSample.h"

#include <QHash>

#include <memory>
#include <vector>

class CArchive;

class CToneTable
{
public:
    using Areas = std::vector<CNoteArea>;

    // Bounds of a loaded table: frames (over 11 hours at 100 frames per second), and
    // elements of all notes together. A MIDI area costs no bytes per frame in the archive,
    // so only the element bound keeps a small file from claiming gigabytes.
    static constexpr int MAX_LOAD_SAMPLES = 1 << 22;
    static constexpr int MAX_LOAD_ELEMENTS = 1 << 21;

    CToneTable();
    ~CToneTable();
    CToneTable(const CToneTable&) = delete;
    CToneTable& operator=(const CToneTable&) = delete;

    // 1 or 2 channels.
    void setNumChan(int numChan);
    int getNumChan() const { return numChan; }
    // New frames are empty; shrinking ends the notes that reach beyond the last frame there.
    void setNumSamples(int n);
    int getNumSamples() const { return numSamples; }

    CToneSample& getSample(int row) { return samples[size_t(row)]; }
    const CToneSample& getSample(int row) const { return samples[size_t(row)]; }
    CToneElement& getElement(int row, int col) { return samples[size_t(row)].tones[size_t(col)]; }
    const CToneElement& getElement(int row, int col) const
    {
        return samples[size_t(row)].tones[size_t(col)];
    }

    // A new default note owned by the table.
    CNote* createNote();
    int getNumNotes() const { return int(notes.size()); }
    CNote* getNote(int i) const { return notes[size_t(i)].get(); }
    // Index of a note of this table, -1 for none or a foreign one.
    long long getNoteId(const CNote* note) const;

    // Navigation along a chain.
    void getNoteStart(int row, int col, int& outRow, int& outCol) const;
    void getNoteEnd(int row, int col, int& outRow, int& outCol) const;
    void getNoteArea(int row, int col, CNoteArea& area) const;
    int getNoteLength(int row, int col) const;
    void getNoteIndsY(int row, int col, std::vector<int>& out) const;
    bool getNoteIndsYLeft(int row, int col, int count, std::vector<int>& out) const;
    bool getNoteIndsYRight(int row, int col, int count, std::vector<int>& out) const;
    bool getNoteIndsYLR(int row, int col, int countLeft, int countRight, std::vector<int>& out) const;
    // Column of the same note in targetRow; -1 when the note does not reach that frame.
    int getNoteIndY(int row, int col, int targetRow) const;

    bool isMidiStart(int row, int col) const;
    bool isMidiEnd(int row, int col) const;
    bool isProfileStart(int row, int col, int p) const;
    bool isProfileEnd(int row, int col, int p) const;
    // The first run found walking forward from (row, col); the area stays as it is when
    // there is none.
    void getNoteMidiArea(int row, int col, CNoteArea& area) const;
    void getNoteProfileArea(int row, int col, int p, CNoteArea& area) const;

    // Profile tracks along the chain from (row, col): reading up to endRow, writing one value
    // per frame. Both stop where the chain ends. Amplitudes of chan < 0: read the channel
    // mean (channel 0 in a one-channel table), write both channels.
    void getNoteAmpls(int row, int col, int endRow, int p, int chan, std::vector<double>& out) const;
    void setNoteAmpls(int row, int col, int p, int chan, const std::vector<double>& values);
    void getNotePitches(int row, int col, int endRow, int p, std::vector<double>& out) const;
    void setNotePitches(int row, int col, int p, const std::vector<double>& values);
    void getNoteOts(int row, int col, int endRow, int p, std::vector<COTStruct>& out) const;
    void setNoteOts(int row, int col, int p, const std::vector<COTStruct>& values);

    // Row i of area src mapped to the same relative position in area dst.
    static int getSrcProfileInd(const CNoteArea& dst, const CNoteArea& src, int i);

    // Editing.
    void copyNote(int row, int col, std::vector<CToneElement>& out) const;
    void insertNote(const std::vector<CToneElement>& elements, int row, int& outCol);
    void duplicateNote(int row, int col, int& outCol);
    // Removes one element; its own neighbours are left for the caller to delete or relink.
    void deleteNoteElement(int row, int col, Areas* areas = nullptr);
    // Removes the chain from (row, col) to its end; an element before it becomes the end.
    void deleteNote(int row, int col, Areas* areas = nullptr);
    // Splits the note before splitRow; false (outCol -1) when splitRow is not inside it.
    bool splitNote(int row, int col, int splitRow, int& outCol);
    // The edits below report the note's first element afterwards in outRow, outCol.
    void changeNoteMidiArea(int row, int col, int newStart, int newEnd, int& outRow, int& outCol,
                            Areas* areas = nullptr);
    void changeNoteProfileArea(int row, int col, int p, int newStart, int newEnd, int& outRow,
                               int& outCol, Areas* areas = nullptr);
    void deleteNoteProfileArea(int row, int col, int p, int& outRow, int& outCol,
                               Areas* areas = nullptr);
    // Removes the elements that carry nothing at both ends. A note that carries nothing at
    // all is left as it is.
    void compactNote(int row, int col, int& outRow, int& outCol, Areas* areas = nullptr);

    // True when every link is mutual, in range, and stays within one note.
    bool checkLinks() const;

    // Version 1. Loading builds the new table aside and takes it over only when the whole
    // archive was read without damage; otherwise the table keeps its content.
    void serialize(CArchive& ar);

private:
    bool nextInChain(int& row, int& col) const;
    bool prevInChain(int& row, int& col) const;
    bool collectInds(int row, int col, int count, bool forward, std::vector<int>& out) const;
    template <class F>
    void readChain(int row, int col, int endRow, F f) const;
    template <class F>
    void writeChain(int row, int col, size_t count, F f);
    template <class In>
    bool findRun(int row, int col, In in, CNoteArea& area) const;
    void adjustAreas(Areas* areas, int row, int col) const;
    // Extends the chain starting at (row, col) with elements that carry nothing so that it
    // covers from..to; row and col become the new first element.
    void extendChain(int& row, int& col, int from, int to);
    void ensureNote(int row, int col);

    void storeNote(CArchive& ar, int row, int col);
    bool loadNote(CArchive& ar, long long& elementCount);
    void adopt(CToneTable& other);

    int numChan = 1;
    int numSamples = 1;
    std::vector<CToneSample> samples;
    std::vector<std::unique_ptr<CNote>> notes;
    QHash<const CNote*, int> noteIds;
};
