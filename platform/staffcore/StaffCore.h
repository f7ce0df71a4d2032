#pragma once

// The score library's entry object. Only the conversions the music model needs so far live here.
class StaffCore
{
public:
    // Duration step of a note value given as the denominator of a whole note:
    // 1 whole -> 0, 2 half -> 1, 4 quarter -> 2, ... 32 -> 5. Values that are no power of two
    // from 1 to 32 have no step: -1.
    static int intDurToStep(int noteValue);
};
