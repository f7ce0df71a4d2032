/*
 * Writes the enumerator name of a three-state value. The object overload writes the name of its
 * current value.
 */
#include "mrvHelper/TriStateBool.h"

namespace MrvHelper {

std::ostream& operator<<(std::ostream& os, TriStateBool::TsbValue v)
{
    switch (v) {
    case TriStateBool::TSB_TRISTATE:
        return os << "TSB_TRISTATE";
    case TriStateBool::TSB_FALSE:
        return os << "TSB_FALSE";
    case TriStateBool::TSB_TRUE:
        return os << "TSB_TRUE";
    }
    // Numbers outside the three enumerators leave the switch and reach this line.
    return os << "TSB_UNDEFINED";
}

std::ostream& operator<<(std::ostream& os, const TriStateBool& b)
{
    return os << b.value();
}

} // namespace MrvHelper
