#include "StaffCore.h"

int StaffCore::intDurToStep(int noteValue)
{
    int step = 0;
    for (int v = 1; v <= 32; v *= 2, ++step) {
        if (v == noteValue)
            return step;
    }
    return -1;
}
