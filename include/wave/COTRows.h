#pragma once
// An overtone profile stored partial by partial: row h holds partial h of every structure.
// The carpet's reduced-grid iterations filter and share whole profiles, and in this layout
// their loops run along contiguous memory, a vector of structures at a time, with no
// shuffling of structures into rows and back.
#include "wave/COTStruct.h"

#include <vector>

class COTRows
{
public:
    // Rows are padded with zero structures to a multiple of PAD, the widest vector's lanes,
    // and start on cache lines.
    static constexpr int PAD = 8;

    // n structures. Only a change of size clears the values: the loops that write a profile
    // write every column, the padding as zeros. Clears the mark below.
    void setSize(int n);
    int size() const { return m_size; }
    // Structures plus padding, the length of each row.
    int stride() const { return m_stride; }
    double* row(int h) { return reinterpret_cast<double*>(m_blocks.data()) + h * m_stride; }
    const double* row(int h) const { return reinterpret_cast<const double*>(m_blocks.data()) + h * m_stride; }

    void fromStructs(const std::vector<COTStruct>& in);
    void toStructs(std::vector<COTStruct>& out) const;

    // A mark of the overtone filter: every value is a zero or lies in exactDivision's range,
    // so that the sharing may divide the values through reciprocals unchecked.
    bool inDivisionRange() const { return m_inDivisionRange; }
    void setInDivisionRange(bool in) { m_inDivisionRange = in; }

private:
    struct alignas(64) Block
    {
        double v[PAD];
    };
    std::vector<Block> m_blocks;
    int m_size = -1;
    int m_stride = 0;
    bool m_inDivisionRange = false;
};
