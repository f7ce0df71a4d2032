#pragma once

#include "kernel/recogDoc/RecogOp.h"

#include <QString>

// The layout of the voice set-up while its editor is open. The editor may already show a
// layout of its own when the drag starts: changes count against that start layout, while undo
// goes back to the document's layout from before.
class RecogOpVoiceTabXmlDrag : public RecogOp
{
public:
    RecogOpVoiceTabXmlDrag(RecogDoc* doc, const RecogSel& sel, const QString& startXml);

    // Answers whether the layout differs from the start layout.
    bool change(const QString& xml);

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedVoices; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return Neutral; }

private:
    QString initialXml;
    QString startXml;
    QString currentXml;
};
