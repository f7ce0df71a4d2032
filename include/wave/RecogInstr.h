#pragma once
// Instrument families the recognition tells apart, and instrument sets: bit masks with
// bit i for instrument i. Onset events carry such a set per pitch and segment.
#include <QColor>
#include <QString>
#include <vector>

class CArchive;

class RecogInstr {
public:
    enum Instr { Piano = 0, Wind = 1 };
    static constexpr int NumInstrs = 2;

    static QString instrToString(int instr);
    static QString instrToId(int instr);
    // Unknown identifiers give the piano.
    static int instrFromId(const QString& id);
    static QColor colorForInstr(int instr);
    // No family counts as similar to another: clears out.
    static void getSimilarInstrs(int instr, std::vector<int>& out);
    // Rank 0 is the most important family (wind), rank 1 the piano.
    static int instrOfImportance(int rank);
};

int makeInstrSet(const std::vector<int>& instrs);
void instrSetToVec(int set, std::vector<int>& out);
int instrCount(int set);
// The family a set is shown with: wind before piano; -1 for an empty set.
int mostImportantInstr(int set);
int allInstrs();
const std::vector<int>& allInstrsAsVec();
void serializeInstrSet(CArchive& ar, int& set);
