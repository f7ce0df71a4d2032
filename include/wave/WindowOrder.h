#pragma once
// The persisting part of carpet amplitudes, on their codes: per row the smaller of a frame's own
// code and the k-th smallest code (from 0) of a window of frames starting with it. Amplitude
// codes order as the amplitudes they decode to, so this is the code of the smaller of the
// frame's amplitude and the window's k-th smallest amplitude, found by a sorting network over
// many rows at once instead of sorting decoded doubles row by row.
#include <vector>

class WindowOrder
{
public:
    WindowOrder(int window, int k);

    // rows[t], t < numTaken <= window, are the codes of the window's frames, rows[0] the own
    // frame's; frames missing up to the window size count as amplitude 0. out gets numRows codes.
    void persisting(const unsigned char* const* rows, int numTaken, int numRows, unsigned char* out);

    // Rows handled side by side.
    static constexpr int CHUNK = 64;

private:
    int m_window;
    int m_k;
    unsigned char m_zeroCode;
    // Comparator i exchanges window places m_lower[i] < m_upper[i] when out of order.
    std::vector<int> m_lower, m_upper;
    std::vector<unsigned char> m_columns; // [window place][CHUNK rows]
};
