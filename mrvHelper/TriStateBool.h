#pragma once
// A three-valued bool with the check-box numbering: -1 undefined (shown partially checked),
// 0 false, 1 true. It binds to a check box like an int.

#include <cstdint>
#include <ostream>

namespace MrvHelper {

class TriStateBool
{
public:
    enum TsbValue : int32_t { TSB_TRISTATE = -1, TSB_FALSE = 0, TSB_TRUE = 1 };

    TriStateBool(TsbValue value = TSB_FALSE) : m_value(value) {}

    TsbValue value() const { return m_value; }
    void setValue(TsbValue value) { m_value = value; }
    TriStateBool& operator=(TsbValue value)
    {
        m_value = value;
        return *this;
    }

private:
    TsbValue m_value;
};

inline bool operator==(TriStateBool::TsbValue v, const TriStateBool& b) { return v == b.value(); }
inline bool operator!=(TriStateBool::TsbValue v, const TriStateBool& b) { return !(v == b); }

// true equals TSB_TRUE only and false TSB_FALSE only; TSB_TRISTATE equals neither.
inline bool operator==(bool b, TriStateBool::TsbValue v)
{
    return v == (b ? TriStateBool::TSB_TRUE : TriStateBool::TSB_FALSE);
}
inline bool operator!=(bool b, TriStateBool::TsbValue v) { return !(b == v); }
inline bool operator==(bool b, const TriStateBool& t) { return b == t.value(); }
inline bool operator!=(bool b, const TriStateBool& t) { return !(b == t); }

// Writes the enumerator's name, "TSB_UNDEFINED" for any other number.
std::ostream& operator<<(std::ostream& os, TriStateBool::TsbValue v);
std::ostream& operator<<(std::ostream& os, const TriStateBool& b);

} // namespace MrvHelper
