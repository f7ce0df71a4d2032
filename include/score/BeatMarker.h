#pragma once

// A user's beat marker, set by hand or by tapping: the beat tracking must place a bar line
// (BarLine) or some beat (AnyBeat) at its spectrum sample.
class BeatMarker
{
public:
    enum MarkerType { BarLine = 0, AnyBeat = 1 };

    int sample = 0;
    MarkerType type = BarLine;

    BeatMarker() = default;
    BeatMarker(int sample, MarkerType type) : sample(sample), type(type) {}

    bool operator<(const BeatMarker& o) const { return sample < o.sample; }
    bool operator==(const BeatMarker& o) const { return sample == o.sample && type == o.type; }
    bool operator!=(const BeatMarker& o) const { return !(*this == o); }
};
