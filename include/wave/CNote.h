#pragma once
// The attributes shared by all elements of one analysed note.

#include "music/CQuantSettings.h"
#include "wave/COTStruct.h"

#include <QtGlobal>

class CArchive;
class CToneTable;

// A run of elements of one note: first and last element as (row, column).
struct CNoteArea
{
    int startRow = -1;
    int startCol = -1;
    int endRow = -1;
    int endCol = -1;

    bool isEmpty() const { return startRow < 0; }
};

// A note owns no elements; its elements point to it. The table that creates a note owns it.
class CNote
{
public:
    static constexpr int NUM_PROF = 6; // parallel measurement tracks (profiles) per note

    explicit CNote(CToneTable* table);

    CToneTable* toneTable;
    unsigned char tag = 0;            // stored and copied only
    bool profUsed[NUM_PROF] = {};     // which profile slots the note uses
    double levels[2] = {-5.0, 0.0};   // stored and copied only
    unsigned char byteParams[2] = {60, 80};
    CQuantSettings quant;             // every field global by default
    short shortParam = 0;
    COTStructS attrOt;                // cached overtone structure; all silence = not computed
    float attrValues[2];              // cached values; lowest float = not computed
    int runInt = 0;                   // run-time words for analysis tools, never stored
    qint64 runWord = 0;

    int getProfileCount() const;
    // Kinds 0 and 1 drop the cached overtone structure and values; other kinds do nothing.
    void invalidateAttr(int kind);

    // Version 4. Older versions load with defaults for the fields they lack; a newer
    // one throws WrongVersionException.
    void serialize(CArchive& ar);
    static int getSerializeSize();
    // Bytes of the oldest form (versions 0 and 1), the least a stored note can take.
    static int getMinSerializeSize() { return 24; }

private:
    void resetAttr();
};
