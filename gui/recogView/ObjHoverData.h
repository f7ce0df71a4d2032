#pragma once

#include <QVariant>

// What a drawable object offers as hovered at a point: a priority (smaller wins the hover
// election) and the object's own description (a kind, an index, a registered meta type).
class ObjHoverData
{
public:
    ObjHoverData() = default;
    ObjHoverData(int priority, const QVariant& data)
        : priority(priority)
        , data(data)
    {
    }

    bool operator==(const ObjHoverData& o) const { return priority == o.priority && data == o.data; }
    bool operator!=(const ObjHoverData& o) const { return !(*this == o); }

    int priority = 1;
    QVariant data;
};
