#pragma once
// One recognised tone of a voice; it covers the analysis frames startFrame <= f < endFrame.
class NeuroRecogTone {
public:
    NeuroRecogTone() = default;
    NeuroRecogTone(int pitch, int alter, int startFrame, int endFrame)
        : pitch(pitch), alter(alter), startFrame(startFrame), endFrame(endFrame)
    {
    }

    bool operator==(const NeuroRecogTone& o) const
    {
        return pitch == o.pitch && alter == o.alter && startFrame == o.startFrame && endFrame == o.endFrame;
    }
    bool operator!=(const NeuroRecogTone& o) const { return !(*this == o); }

    int pitch = 60;
    // -1 written with a flat, +1 with a sharp (also where nothing had to be chosen).
    int alter = 1;
    int startFrame = 0;
    int endFrame = 1;
};
