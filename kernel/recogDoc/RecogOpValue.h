#pragma once

#include "kernel/recogDoc/RecogOp.h"

// An operation that replaces one value of the document: applying writes the new value,
// undoing the old one; the caller's selection stays.
template <typename T>
class RecogOpValue : public RecogOp
{
public:
    void doOrUndo(bool doIt) override
    {
        *target = doIt ? newVal : oldVal;
        if (doIt)
            selAfter = selBefore;
    }

    const T& oldValue() const { return oldVal; }
    const T& newValue() const { return newVal; }

protected:
    // `target` is the document's value; it gives the old value and the first new one.
    RecogOpValue(RecogDoc* doc, const RecogSel& sel, T& target)
        : RecogOp(doc, sel), target(&target), oldVal(target), newVal(target)
    {
    }

    // The new value; answers whether it differs from the old one.
    bool changeValue(const T& value)
    {
        newVal = value;
        return newVal != oldVal;
    }

private:
    T* target;
    T oldVal;
    T newVal;
};
