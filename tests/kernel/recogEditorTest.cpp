// Editing a recognition document: every operation kind undone and redone exactly, the change
// flags, the history with its limit and saved position, the snapshots between recomputed and
// hand-edited tones, and playback stopped around operations that need silence.
#include "editorTestDoc.h"

#include "kernel/PlaybackSwitch.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "kernel/recogDoc/RecogOpMusicKey.h"
#include "kernel/recogDoc/RecogOpParamsDrag.h"
#include "kernel/recogDoc/RecogOpQuantDrag.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"
#include "kernel/recogDoc/RecogOpStdPitchFrq.h"
#include "kernel/recogDoc/RecogOpTonesDrag.h"
#include "kernel/recogDoc/RecogOpVoiceTab.h"
#include "kernel/recogDoc/RecogOpVoiceTabActive.h"
#include "kernel/recogDoc/RecogOpVoiceTabValuesDrag.h"
#include "kernel/recogDoc/RecogOpVoiceTabXml.h"
#include "kernel/recogDoc/RecogOpVoiceTabXmlDrag.h"
#include "poolJob.h"

#include <QSignalSpy>

#include <functional>

using editorTest::contentBytes;
using editorTest::waitForFinishing;

namespace {

// The operation of one case and whether it changes anything.
struct MadeOp {
    RecogOp* op;
    bool changed;
};

// Tones of all voices with the first tone of `voice` one semitone higher.
QVector<QVector<ToneTableTone>> withRaisedTone(const RecogDoc& doc, int voice)
{
    QVector<QVector<ToneTableTone>> tones = doc.toneTable.tones;
    if (!tones[voice].isEmpty())
        tones[voice][0].pitch += 1;
    return tones;
}

RecogExportSettings titled(const RecogDoc& doc, const QString& title)
{
    RecogExportSettings s = doc.exportSettings;
    s.title = title;
    return s;
}

// Records the playback states the editor asks for.
class FakePlayback : public PlaybackSwitch
{
public:
    explicit FakePlayback(int state) : state(state) { setCurrent(this); }
    ~FakePlayback() override { setCurrent(nullptr); }
    int soundState() const override { return state; }
    bool setSoundState(int s) override
    {
        state = s;
        requested.append(s);
        return true;
    }
    int state;
    QVector<int> requested;
};

} // namespace

class RecogEditorOps : public EditorDocTest
{
protected:
    RecogSel sel;

    // Runs the operation as one step and lets the finishing it started end.
    void exec(const MadeOp& made, const QString& name = "Schritt")
    {
        doc->editor->execDragOp(made.op, name, made.changed, sel);
        waitForFinishing(*doc);
    }
    void moveTo(int index)
    {
        doc->editor->setUndoRedoIndex(index, sel);
        waitForFinishing(*doc);
    }
};

TEST_F(RecogEditorOps, EveryKindUndoesAndRedoesExactlyWithItsFlags)
{
    struct Case {
        const char* name;
        std::function<MadeOp(RecogDoc*, const RecogSel&)> make;
        int flags;
        bool restartsFinishing;
    };
    const Case cases[] = {
        {"standard pitch a semitone up",
         [](RecogDoc* d, const RecogSel& s) { return MadeOp{new RecogOpStdPitchFrq(d, s, 466.16), true}; }, 0x32,
         true},
        {"time signature and a marker",
         [](RecogDoc* d, const RecogSel& s) {
             auto* op = new RecogOpBeatTabDrag(d, s);
             const CMusicTime time(3, 4);
             const QVector<BeatMarker> markers = {BeatMarker(d->numSamples / 3, BeatMarker::BarLine)};
             return MadeOp{op, op->change(&time, &markers, nullptr)};
         },
         0x34, true},
        {"voice layout",
         [](RecogDoc* d, const RecogSel& s) {
             QString xml = d->voiceTable.xml();
             xml.replace("Klavier R", "Rechte Hand");
             return MadeOp{new RecogOpVoiceTabXml(d, s, xml), true};
         },
         0x08, false},
        {"voice layout dragged",
         [](RecogDoc* d, const RecogSel& s) {
             auto* op = new RecogOpVoiceTabXmlDrag(d, s, d->voiceTable.xml());
             QString xml = d->voiceTable.xml();
             xml.replace("Klavier L", "Linke Hand");
             return MadeOp{op, op->change(xml)};
         },
         0x08, false},
        {"voice values",
         [](RecogDoc* d, const RecogSel& s) {
             auto* op = new RecogOpVoiceTabValuesDrag(d, s);
             QVector<VoiceValues> values = d->voiceTable.values();
             values[1].recog.maxPitch -= 5;
             return MadeOp{op, op->change(values)};
         },
         0x08, true},
        {"recognition of a voice off",
         [](RecogDoc* d, const RecogSel& s) { return MadeOp{new RecogOpVoiceTabActive(d, s, 0, false), true}; },
         0x38, false},
        {"recognition of that voice on again",
         [](RecogDoc* d, const RecogSel& s) { return MadeOp{new RecogOpVoiceTabActive(d, s, 0, true), true}; },
         0x38, true},
        {"sensitivity",
         [](RecogDoc* d, const RecogSel& s) {
             auto* op = new RecogOpParamsDrag(d, s);
             NeuroRecogParams p = d->toneTable.recogParams;
             p.sharpness = 4;
             return MadeOp{op, op->change(p)};
         },
         0x10, true},
        {"key",
         [](RecogDoc* d, const RecogSel& s) {
             CMusicKey key = d->toneTable.key;
             key.fifths = key.fifths == 3 ? -2 : 3;
             return MadeOp{new RecogOpMusicKey(d, s, key), true};
         },
         0x10, true},
        {"global quantisation",
         [](RecogDoc* d, const RecogSel& s) {
             auto* op = new RecogOpQuantDrag(d, s);
             CQuantSettings q = d->toneTable.globalQuant;
             q.triplet = q.triplet ? 0 : 1;
             return MadeOp{op, op->change(q)};
         },
         0x10, true},
        {"tones by hand",
         [](RecogDoc* d, const RecogSel& s) {
             auto* op = new RecogOpTonesDrag(d, s);
             return MadeOp{op, op->change(withRaisedTone(*d, 1), nullptr)};
         },
         0x38, false},
        {"export settings",
         [](RecogDoc* d, const RecogSel& s) {
             return MadeOp{new RecogOpRecogExportSett(d, s, titled(*d, "Neuer Titel")), true};
         },
         0x40, false},
        {"whole voice set-up",
         [](RecogDoc* d, const RecogSel& s) {
             const VoiceTable& t = VoiceTable::templateTab(0);
             const QVector<QVector<ToneTableTone>> tones(t.values().size());
             return MadeOp{new RecogOpVoiceTab(d, s, s, t.xml(), t.values(), tones), true};
         },
         0x38, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = contentBytes(*doc);
        QSignalSpy changed(doc.get(), &AbstractDoc::si_changed);
        QSignalSpy running(doc->editor.get(), &RecogEditor::si_finishingChanged);
        const MadeOp made = c.make(doc.get(), sel);
        ASSERT_TRUE(made.changed);
        exec(made);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.first().at(0).toInt(), c.flags);
        EXPECT_EQ(!running.isEmpty(), c.restartsFinishing);
        const QByteArray after = contentBytes(*doc);
        EXPECT_NE(after, before);

        const int index = doc->editor->undoRedoIndex();
        moveTo(index - 1);
        EXPECT_EQ(contentBytes(*doc), before);
        moveTo(index);
        EXPECT_EQ(contentBytes(*doc), after);
    }
}

TEST_F(RecogEditorOps, StandardPitchMovesTonesAndKeyByWholeSemitonesOnly)
{
    doc->toneTable.tones[0][0].pitch = doc->minPitch;
    const QVector<QVector<ToneTableTone>> tones = doc->toneTable.tones;
    const CMusicKey key = doc->toneTable.key;

    // Less than half a semitone: only the frequency changes.
    RecogOpStdPitchFrq small(doc.get(), sel, 445.0);
    small.doOrUndo(true);
    EXPECT_EQ(doc->stdPitchFrq, 445.0);
    EXPECT_EQ(doc->toneTable.tones, tones);
    EXPECT_EQ(doc->toneTable.key, key);
    small.doOrUndo(false);

    RecogOpStdPitchFrq up(doc.get(), sel, 466.16);
    up.doOrUndo(true);
    EXPECT_EQ(doc->toneTable.tones[0][0].pitch, doc->minPitch);  // clamped at the range
    EXPECT_EQ(doc->toneTable.tones[1][0].pitch, tones[1][0].pitch - 1);
    CMusicKey down = key;
    down.transpose(-1, 0);
    EXPECT_EQ(doc->toneTable.key, down);
    up.doOrUndo(false);
    EXPECT_EQ(doc->toneTable.tones, tones);
}

TEST_F(RecogEditorOps, DragOperationsAnswerWhetherTheyChangeAnything)
{
    RecogOpBeatTabDrag beats(doc.get(), sel);
    EXPECT_FALSE(beats.change(nullptr, nullptr, nullptr));
    const CMusicTime waltz(3, 4);
    EXPECT_TRUE(beats.change(&waltz, nullptr, nullptr));
    const CMusicTime old = doc->beatTable.musicTime;
    EXPECT_FALSE(beats.change(&old, nullptr, nullptr));

    // Against the start layout of the drag, while undo goes back to the document's layout.
    const QString docXml = doc->voiceTable.xml();
    QString startXml = docXml;
    startXml.replace("Klavier R", "Start");
    RecogOpVoiceTabXmlDrag xmlDrag(doc.get(), sel, startXml);
    EXPECT_FALSE(xmlDrag.change(startXml));
    xmlDrag.doOrUndo(true);
    EXPECT_EQ(doc->voiceTable.xml(), startXml);
    xmlDrag.doOrUndo(false);
    EXPECT_EQ(doc->voiceTable.xml(), docXml);

    // Unchanged tones keep every recognition flag; a moved tone of voice 1 switches off voice 1.
    RecogOpTonesDrag tones(doc.get(), sel);
    EXPECT_FALSE(tones.change(doc->toneTable.tones, nullptr));
    EXPECT_TRUE(tones.change(withRaisedTone(*doc, 1), nullptr));
    tones.doOrUndo(true);
    EXPECT_TRUE(doc->voiceTable.values()[0].recog.active);
    EXPECT_FALSE(doc->voiceTable.values()[1].recog.active);
    tones.doOrUndo(false);
    EXPECT_TRUE(doc->voiceTable.values()[1].recog.active);

    // A difference in the GUI's data of a voice alone is no change.
    RecogOpVoiceTabValuesDrag values(doc.get(), sel);
    QVector<VoiceValues> v = doc->voiceTable.values();
    const QVariant viewState(7);
    v[0].userData = viewState;
    EXPECT_FALSE(values.change(v));
    v.removeLast();
    EXPECT_TRUE(values.change(v));
}

TEST_F(RecogEditorOps, SwitchingOnAgainRestoresHandEditedTonesOnUndo)
{
    // Voice 0 edited by hand, which switches its recognition off.
    auto* edit = new RecogOpTonesDrag(doc.get(), sel);
    exec({edit, edit->change(withRaisedTone(*doc, 0), nullptr)});
    const QVector<ToneTableTone> handEdited = doc->toneTable.tones[0];
    ASSERT_FALSE(doc->voiceTable.values()[0].recog.active);

    exec({new RecogOpVoiceTabActive(doc.get(), sel, 0, true), true});
    EXPECT_NE(doc->toneTable.tones[0], handEdited);  // recomputed by the finishing
    moveTo(doc->editor->undoRedoIndex() - 1);
    EXPECT_EQ(doc->toneTable.tones[0], handEdited);
    EXPECT_FALSE(doc->voiceTable.values()[0].recog.active);
}

TEST_F(RecogEditorOps, SnapshotsKeepRecomputedAndHandEditedTonesAcrossUndoAndRedo)
{
    RecogEditor& editor = *doc->editor;
    auto sensitivity = [this](int sharpness) {
        auto* op = new RecogOpParamsDrag(doc.get(), sel);
        NeuroRecogParams p = doc->toneTable.recogParams;
        p.sharpness = sharpness;
        return MadeOp{op, op->change(p)};
    };
    auto toneEdit = [this]() {
        auto* op = new RecogOpTonesDrag(doc.get(), sel);
        return MadeOp{op, op->change(withRaisedTone(*doc, 0), nullptr)};
    };

    exec(sensitivity(4));
    const QByteArray recomputed = contentBytes(*doc);
    exec(toneEdit());
    const QByteArray handEdited = contentBytes(*doc);
    exec(sensitivity(1));
    ASSERT_EQ(editor.undoRedoIndex(), 3);

    QSignalSpy running(&editor, &RecogEditor::si_finishingChanged);
    // The last step begins with a snapshot of the hand edit, undone last: no recomputation.
    moveTo(2);
    EXPECT_TRUE(running.isEmpty());
    EXPECT_EQ(contentBytes(*doc), handEdited);
    // Undoing the tone edit alone does not recompute either.
    moveTo(1);
    EXPECT_TRUE(running.isEmpty());
    EXPECT_EQ(contentBytes(*doc), recomputed);
    // Undoing a step that holds only a recognition-input change recomputes.
    moveTo(0);
    EXPECT_FALSE(running.isEmpty());
    // Redoing the first step restores the recomputed tones from the snapshot placed at its end.
    running.clear();
    moveTo(1);
    EXPECT_TRUE(running.isEmpty());
    EXPECT_EQ(contentBytes(*doc), recomputed);
    moveTo(2);
    EXPECT_EQ(contentBytes(*doc), handEdited);
}

TEST_F(RecogEditorOps, EveryMoveOfARecognitionInputDragRestartsTheFinishing)
{
    RecogEditor& editor = *doc->editor;
    QSignalSpy running(&editor, &RecogEditor::si_finishingChanged);
    auto* op = new RecogOpParamsDrag(doc.get(), sel);
    editor.startOp(op);
    for (int sharpness : {3, 4, 1}) {
        NeuroRecogParams p = doc->toneTable.recogParams;
        p.sharpness = sharpness;
        editor.updateOp(op->change(p), sel);
        EXPECT_TRUE(editor.isFinishing());
    }
    editor.endOp("Empfindlichkeit");
    waitForFinishing(*doc);
    // Each move ended the run before (if still going) and started one.
    int starts = 0;
    for (const QList<QVariant>& args : running)
        starts += args.at(0).toBool() ? 1 : 0;
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(doc->toneTable.recogParams.sharpness, 1);
    EXPECT_EQ(editor.undoRedoNames(), QStringList({"Empfindlichkeit"}));
}

TEST_F(RecogEditorOps, InvalidSettingsKeepTheTonesAndSayWhy)
{
    // A sharpness outside the recognition's levels, as a received project or voice file may
    // carry: the run refuses it, which must neither empty the voices nor pass in silence.
    RecogEditor& editor = *doc->editor;
    const QByteArray before = contentBytes(*doc);
    ASSERT_GT(doc->toneTable.tones[0].size(), 0);
    QSignalSpy failed(&editor, &RecogEditor::si_finishingFailed);
    doc->toneTable.recogParams.sharpness = 9;
    editor.startFinishing();
    waitForFinishing(*doc);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains("ungültig"));
    doc->toneTable.recogParams.sharpness = NeuroRecogParams().sharpness;
    EXPECT_EQ(contentBytes(*doc), before);

    // A run cancelled by an edit or by closing is no failure.
    editor.startFinishing();
    editor.cancelFinishing();
    editor.forceFinishing();
    EXPECT_EQ(failed.size(), 1);
}

// A run that no pool thread takes up (its thread could not be created) is run in the GUI thread:
// by a forced finishing at its second look, by a started one after its wait. Cancelling such a
// run waits for nothing.
TEST_F(RecogEditorOps, AFinishingThatNoPoolThreadTakesUpIsRunHere)
{
    RecogEditor& editor = *doc->editor;
    const auto before = doc->toneTable.tones;
    ASSERT_GT(before[0].size(), 0);

    PoolJob::loseStarts(1);
    editor.startFinishing();
    editor.cancelFinishing();
    EXPECT_FALSE(editor.isFinishing());

    doc->toneTable.tones[0].clear();
    PoolJob::loseStarts(1);
    editor.forceFinishing();
    EXPECT_EQ(doc->toneTable.tones, before);

    doc->toneTable.tones[0].clear();
    PoolJob::loseStarts(1);
    editor.startFinishing();
    waitForFinishing(*doc);
    PoolJob::loseStarts(0);
    EXPECT_EQ(doc->toneTable.tones, before);
}

TEST_F(RecogEditorOps, PlaybackStopsOnlyAroundOperationsThatNeedSilence)
{
    FakePlayback playback(PlaybackSwitch::AutoPlay);
    exec({new RecogOpRecogExportSett(doc.get(), sel, titled(*doc, "Ohne Pause")), true});
    EXPECT_TRUE(playback.requested.isEmpty());

    QString xml = doc->voiceTable.xml();
    xml.replace("Klavier R", "Mit Pause");
    exec({new RecogOpVoiceTabXml(doc.get(), sel, xml), true});
    EXPECT_EQ(playback.requested, QVector<int>({PlaybackSwitch::Stopped, PlaybackSwitch::AutoPlay}));

    playback.requested.clear();
    moveTo(1);
    EXPECT_EQ(playback.requested, QVector<int>({PlaybackSwitch::Stopped, PlaybackSwitch::AutoPlay}));
}

TEST_F(RecogEditorOps, ClosingDuringAFinishingCancelsIt)
{
    doc->editor->startFinishing();
    ASSERT_TRUE(doc->editor->isFinishing());
    doc.reset();
}

// The history on an empty document, with neutral operations that start no finishing.
class RecogEditorHistory : public KernelAppTest
{
protected:
    RecogDoc doc;
    RecogSel sel;
    RecogEditor& editor() { return *doc.editor; }
    void title(const QString& t, const QString& name = "Titel")
    {
        editor().execOp(new RecogOpRecogExportSett(&doc, sel, titled(doc, t)), name, sel);
    }
};

TEST_F(RecogEditorHistory, OneShotEditsAndTheirSteps)
{
    QSignalSpy changed(&doc, &AbstractDoc::si_changed);
    QSignalSpy history(&editor(), &RecogEditor::si_undoRedoChanged);

    // execOp always adds a step, even when nothing changes.
    title(doc.exportSettings.title, "Gleich");
    EXPECT_EQ(editor().undoRedoIndex(), 1);
    EXPECT_EQ(history.count(), 1);

    // execDragOp without a change applies and signals the change but adds no step.
    editor().execDragOp(new RecogOpRecogExportSett(&doc, sel, titled(doc, "Anders")), "Ohne", false, sel);
    EXPECT_EQ(doc.exportSettings.title, "Anders");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(editor().undoRedoNames(), QStringList({"Gleich"}));

    QString name = "x";
    EXPECT_TRUE(editor().canUndo(&name));
    EXPECT_EQ(name, "Gleich");
    EXPECT_FALSE(editor().canRedo(&name));
    EXPECT_TRUE(name.isEmpty());
    editor().setUndoRedoIndex(0, sel);
    EXPECT_FALSE(editor().canUndo(&name));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(editor().canRedo(nullptr));
}

TEST_F(RecogEditorHistory, PositionsAreClampedAndTheCurrentOneEmitsNothing)
{
    for (const char* t : {"A", "B", "C"})
        title(t, t);
    QSignalSpy done(&editor(), &RecogEditor::si_undoRedoDone);
    QSignalSpy changed(&doc, &AbstractDoc::si_changed);

    sel.setBeatMarkers({0});
    editor().setUndoRedoIndex(3, sel);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(sel.isNone());  // the selection is reset even then

    editor().setUndoRedoIndex(-5, sel);
    EXPECT_EQ(editor().undoRedoIndex(), 0);
    EXPECT_EQ(doc.exportSettings.title, RecogExportSettings().title);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toInt(), RecogOp::ChangedExport);
    editor().setUndoRedoIndex(99, sel);
    EXPECT_EQ(editor().undoRedoIndex(), 3);
    EXPECT_EQ(doc.exportSettings.title, "C");
    EXPECT_EQ(done.count(), 2);
}

TEST_F(RecogEditorHistory, ModifiedFlagFollowsTheSavedPosition)
{
    title("A");
    title("B");
    EXPECT_TRUE(doc.isModified());
    editor().setSaved();
    EXPECT_FALSE(doc.isModified());
    editor().setUndoRedoIndex(1, sel);
    EXPECT_TRUE(doc.isModified());
    editor().setUndoRedoIndex(2, sel);
    EXPECT_FALSE(doc.isModified());

    // A new step after undoing past the saved position makes it unreachable.
    editor().setUndoRedoIndex(1, sel);
    title("C");
    editor().setUndoRedoIndex(2, sel);
    EXPECT_TRUE(doc.isModified());
    editor().setUndoRedoIndex(1, sel);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(RecogEditorHistory, TheOldestStepGoesAtTheLimit)
{
    editor().setSaved();
    for (int i = 0; i <= RecogEditor::maxSteps; ++i)
        title(QString::number(i), QString::number(i));
    EXPECT_EQ(editor().undoRedoIndex(), RecogEditor::maxSteps);
    EXPECT_EQ(editor().undoRedoNames().first(), "1");
    editor().setUndoRedoIndex(0, sel);
    EXPECT_EQ(doc.exportSettings.title, "0");
    // The saved position went with the oldest step.
    EXPECT_TRUE(doc.isModified());
}

TEST_F(RecogEditorHistory, ForcedFinishingReturnsOnceItHasEnded)
{
    QSignalSpy running(&editor(), &RecogEditor::si_finishingChanged);
    editor().forceFinishing();
    EXPECT_FALSE(editor().isFinishing());
    ASSERT_EQ(running.count(), 2);
    EXPECT_FALSE(running.last().at(0).toBool());
}
