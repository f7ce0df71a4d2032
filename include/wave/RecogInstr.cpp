/*
 * Maps the two instrument families to names, identifiers and colours, and treats instrument sets
 * as int bit masks. The functions build sets from lists, list and count their members, pick the
 * member to show by rank, and store sets through a CArchive.
 */
#include "wave/RecogInstr.h"

#include "CArchive.h"

#include <QCoreApplication>

QString RecogInstr::instrToString(int instr)
{
    switch (instr) {
    case Piano:
        return QCoreApplication::translate("RecogInstr", "Klavier");
    case Wind:
        return QCoreApplication::translate("RecogInstr", "Bläser");
    default:
        return QString();
    }
}

QString RecogInstr::instrToId(int instr)
{
    switch (instr) {
    case Piano:
        return QCoreApplication::translate("RecogInstr", "PIANO");
    case Wind:
        return QCoreApplication::translate("RecogInstr", "WIND");
    default:
        return QString();
    }
}

int RecogInstr::instrFromId(const QString& id)
{
    if (id == instrToId(Wind))
        return Wind;
    return Piano;
}

QColor RecogInstr::colorForInstr(int instr)
{
    switch (instr) {
    case Piano:
        return QColor(0, 128, 255);
    case Wind:
        return QColor(255, 0, 0);
    default:
        return QColor(0, 0, 0);
    }
}

void RecogInstr::getSimilarInstrs(int, std::vector<int>& out)
{
    out.clear();
}

int RecogInstr::instrOfImportance(int rank)
{
    return rank == 0 ? Wind : Piano;
}

// The bit index is the instrument taken as unsigned modulo 32, so duplicates set one bit. For
// example, 33 sets bit 1 (Wind) and -1 sets bit 31.
int makeInstrSet(const std::vector<int>& instrs)
{
    unsigned set = 0;
    for (int instr : instrs)
        set |= 1u << (unsigned(instr) % 32u);
    return int(set);
}

// Reads only bits 0 to NumInstrs - 1, in ascending order. Set 3 gives {Piano, Wind}, and bit 31 is
// ignored.
void instrSetToVec(int set, std::vector<int>& out)
{
    out.clear();
    for (int instr = 0; instr < RecogInstr::NumInstrs; ++instr)
        if (set & (1 << instr))
            out.push_back(instr);
}

int instrCount(int set)
{
    int count = 0;
    for (int instr = 0; instr < RecogInstr::NumInstrs; ++instr)
        if (set & (1 << instr))
            ++count;
    return count;
}

// Set 3 returns Wind at rank 0; set 1 returns Piano at rank 1.
int mostImportantInstr(int set)
{
    for (int rank = 0; rank < RecogInstr::NumInstrs; ++rank) {
        int instr = RecogInstr::instrOfImportance(rank);
        if (set & (1 << instr))
            return instr;
    }
    return -1;
}

int allInstrs()
{
    // (1 << 2) - 1 = 3, which holds both family bits.
    static const int set = (1 << RecogInstr::NumInstrs) - 1;
    return set;
}

// Built once, on the first call, as {0, 1}.
const std::vector<int>& allInstrsAsVec()
{
    static const std::vector<int> instrs = [] {
        std::vector<int> v;
        instrSetToVec(allInstrs(), v);
        return v;
    }();
    return instrs;
}

void serializeInstrSet(CArchive& ar, int& set)
{
    serInt32(ar, set);
}
