#pragma once

// A computed beat: its spectrum sample, its bar (1 for the first complete bar, 0 for the
// beats before the first bar line) and its beat within the bar (0 on the bar line).
class BeatLine
{
public:
    int sample = 0;
    int bar = 0;
    int beat = 0;

    BeatLine() = default;
    BeatLine(int sample, int bar, int beat) : sample(sample), bar(bar), beat(beat) {}

    bool operator<(const BeatLine& o) const { return sample < o.sample; }
    bool operator==(const BeatLine& o) const { return sample == o.sample && bar == o.bar && beat == o.beat; }
    bool operator!=(const BeatLine& o) const { return !(*this == o); }
};
