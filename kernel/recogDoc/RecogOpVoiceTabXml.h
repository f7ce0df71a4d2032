#pragma once

#include "kernel/recogDoc/RecogOp.h"

#include <QString>

// A new layout of the voice set-up (names, clefs, sounds), at once.
class RecogOpVoiceTabXml : public RecogOp
{
public:
    RecogOpVoiceTabXml(RecogDoc* doc, const RecogSel& sel, const QString& xml);

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedVoices; }
    bool needsSoundOff() const override { return true; }
    int finishedType() const override { return Neutral; }

    // Sets the layout and rebuilds the score from it.
    static void applyXml(RecogDoc* doc, const QString& xml);

private:
    QString oldXml;
    QString newXml;
};
