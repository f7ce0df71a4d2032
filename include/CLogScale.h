#pragma once

// Maps the linear range [lin0, lin1] onto the logarithmic range [log0, log1]: equal steps
// on the linear side multiply the value on the logarithmic side by equal factors.
class CLogScale
{
public:
    // Ends the program through ERR unless lin0 < lin1 and 0 < log0 < log1.
    void init(double lin0, double lin1, double log0, double log1);

    // The range ends map exactly onto each other.
    double toLog(double x, bool clamp = false) const;
    double fromLog(double y, bool clamp = false) const;

    double getLin0() const { return lin0; }
    double getLin1() const { return lin1; }
    double getLog0() const { return log0; }
    double getLog1() const { return log1; }

private:
    double lin0 = 0;
    double lin1 = 1;
    double log0 = 0.1;
    double log1 = 10;
};
