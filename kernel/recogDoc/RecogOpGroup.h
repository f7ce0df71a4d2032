#pragma once

#include "kernel/recogDoc/RecogOp.h"

#include <QString>

#include <memory>
#include <vector>

// One step of the undo history: its operations are applied in order and undone in reverse.
class RecogOpGroup
{
public:
    QString stepName;   // translated, shown for undo and redo
    std::vector<std::unique_ptr<RecogOp>> ops;

    // Deletes the operations.
    void clear() { ops.clear(); }
};
