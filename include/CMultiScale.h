#pragma once

#include "CLogScale.h"
#include "CUniScale.h"

// A scale that is either linear or logarithmic on the y side (the intensity slider).
class CMultiScale
{
public:
    // Choose the mode before init: init sets up only the scale of the current mode.
    void setLogMode(bool on) { logMode = on; }
    bool isLogMode() const { return logMode; }

    // In log mode as CLogScale::init (x is the linear side), otherwise as CUniScale::init.
    void init(double x0, double x1, double y0, double y1);
    double xToY(double x, bool clamp = false) const;
    double yToX(double y, bool clamp = false) const;

    const CUniScale& getUniScale() const { return uni; }
    const CLogScale& getLogScale() const { return log; }

private:
    bool logMode = false;
    CUniScale uni;
    CLogScale log;
};
