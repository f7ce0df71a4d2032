#pragma once

#include "kernel/recogDoc/RecogSel.h"

class RecogDoc;

// One change of a recognition document's content. An operation keeps the old and the new
// state of what it changes and applies either one with doOrUndo, as often as asked. It reads
// the document's current state as its old state when it is constructed; from RecogEditor::
// startOp on the editor owns it.
class RecogOp
{
public:
    // What an applied or undone operation changed, carried by the document's si_changed.
    enum ChangeFlag {
        ChangedStdPitch = 0x02,
        ChangedBeats = 0x04,
        ChangedVoices = 0x08,
        // Recognition parameters, key or global quantisation; raised with every tone change too.
        ChangedRecog = 0x10,
        ChangedTones = 0x20,
        ChangedExport = 0x40
    };
    // How an operation relates to the background finishing.
    enum FinishedType {
        ChangesRecogInput = 0,  // the finishing must rerun afterwards
        EditsTones = 1,         // edits recognised tones; refused while the finishing runs
        Neutral = 2
    };

    RecogOp(RecogDoc* doc, const RecogSel& sel);
    virtual ~RecogOp();
    RecogOp(const RecogOp&) = delete;
    RecogOp& operator=(const RecogOp&) = delete;

    // true: the new state, false: the old one.
    virtual void doOrUndo(bool doIt) = 0;
    virtual int changedFlags() const = 0;
    // Playback is stopped while the operation is applied (it rewrites tones without locking).
    virtual bool needsSoundOff() const = 0;
    virtual int finishedType() const = 0;

    RecogDoc* doc;
    RecogSel selBefore;   // restored on undo
    RecogSel selAfter;    // shown after the operation was applied

protected:
    // After tone lists were replaced (voice -1: all): sorts, maps, notation times with the
    // notation-difference flags, and the score. Takes the tone lock for the table's part.
    static void tonesReplaced(RecogDoc* doc, int voice);
};
