#pragma once

#include "TSelection.h"

// Walks the items of a selection: its chord list when it has one, otherwise every object from
// the start to the end position in the voice of the current position.
class TSelIterator
{
public:
    TSelIterator(const StaffCoreDoc* doc, const TSelection& sel);

    bool isDone() const { return m_index >= m_items.size(); }
    // The current item as a plain cursor.
    TSelection itemSel() const;
    void advance() { ++m_index; }

private:
    QVector<TPos> m_items;
    int m_index = 0;
};
