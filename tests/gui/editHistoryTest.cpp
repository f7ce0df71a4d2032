/*
 * Tests the edit-history dialog and the selection title widgets on a document from the shared
 * synthetic fixture. Each history step is an export-settings change whose file name ends in the
 * step's own name. Reading back the last path segment therefore shows which step the document
 * currently stands at. The dialog tests add steps, then check the row texts, colours and current
 * row, and move through the history with row clicks and the undo and redo buttons, waiting for the
 * editor after each move. The title tests adapt the widgets to the view's mode and marker
 * selection and click them.
 */
#include "tests/gui/synthDocTest.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/OpProtocolDlg.h"
#include "gui/workSurface/SelNoneTitleWidget.h"
#include "gui/workSurface/SelTitleWidget.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Collects the item texts from the top row down; an empty list gives an empty list.
QStringList rowTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

// Each step stores its own export file name, so the document shows which steps are done.
class EditHistoryTest : public SynthDocTest
{
protected:
    // Copies the current settings and changes only the file name, so each step differs from the
    // one before in exactly one readable value. It runs with an empty selection and waits for the
    // editor before returning, so the next step builds on a finished one.
    void addStep(const QString& name)
    {
        RecogExportSettings settings = doc->exportSettings;
        settings.fileName = QStringLiteral("/tmp/") + name;
        RecogSel sel;
        doc->editor->execOp(new RecogOpRecogExportSett(doc.get(), sel, settings), name, sel);
        waitForFinishing();
    }
    // Takes the text after the last slash: "/tmp/B" gives "B". The original state's name is
    // whatever file name the fixture started with.
    QString stateName() const { return doc->exportSettings.fileName.section(QLatin1Char('/'), -1); }
};

// Three new steps plus the row for the oldest state give before + 4 rows. After one step back, C
// is undone, so only row 0 has the error colour. The current row is B's row, and both buttons are
// enabled because the history stands between its ends.
TEST_F(EditHistoryTest, RowsNameTheStepsNewestFirstAndColourWhatIsUndone)
{
    const int before = doc->editor->undoRedoNames().size();
    ASSERT_EQ(doc->editor->undoRedoIndex(), before);
    for (const char* name : {"A", "B", "C"})
        addStep(QLatin1String(name));
    moveInHistory(-1);

    OpProtocolDlg dialog(doc.get(), nullptr);
    QListWidget* list = dialog.listOps();
    const QStringList texts = rowTexts(list);
    ASSERT_EQ(texts.size(), before + 4);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{QStringLiteral("C [Neuester Stand]"),
                                            QStringLiteral("B [Stand vor Dialog]"), QStringLiteral("A")}));
    EXPECT_EQ(texts.last(), QStringLiteral("[Ältester Stand]"));
    EXPECT_EQ(list->item(0)->background().color(), COL_ERROR_BACKGR);
    for (int row = 1; row < list->count(); ++row)
        EXPECT_EQ(list->item(row)->background().color(), COL_OK_BACKGR) << row;
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(dialog.buUndo()->isEnabled());
    EXPECT_TRUE(dialog.buRedo()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bearbeitungsprotokoll"));
}

// Selecting the bottom row undoes every step, back to index 0. Selecting the row below A and
// pressing redo once lands on A, and the current row follows to A's row. Selecting row 0 redoes
// all the steps up to C, and one undo from there gives B.
TEST_F(EditHistoryTest, JumpingToARowUndoesOrRedoesEveryStepUpToIt)
{
    const QString original = stateName();
    for (const char* name : {"A", "B", "C"})
        addStep(QLatin1String(name));
    const int newest = doc->editor->undoRedoIndex();

    OpProtocolDlg dialog(doc.get(), nullptr);
    QListWidget* list = dialog.listOps();
    const QStringList texts = rowTexts(list);

    // The oldest state: every stored step undone.
    list->setCurrentRow(list->count() - 1);
    waitForFinishing();
    EXPECT_EQ(doc->editor->undoRedoIndex(), 0);
    EXPECT_EQ(stateName(), original);
    EXPECT_FALSE(dialog.buUndo()->isEnabled());
    EXPECT_TRUE(dialog.buRedo()->isEnabled());
    for (int row = 0; row < list->count() - 1; ++row)
        EXPECT_EQ(list->item(row)->background().color(), COL_ERROR_BACKGR) << row;

    // One step at a time with the buttons, then straight to the newest.
    const int rowOfA = texts.indexOf(QStringLiteral("A"));
    // The row just below A is the state before A, so a single redo applies A alone.
    list->setCurrentRow(rowOfA + 1);
    waitForFinishing();
    dialog.buRedo()->click();
    waitForFinishing();
    EXPECT_EQ(stateName(), QStringLiteral("A"));
    EXPECT_EQ(list->currentRow(), rowOfA);
    list->setCurrentRow(0);
    waitForFinishing();
    EXPECT_EQ(doc->editor->undoRedoIndex(), newest);
    EXPECT_EQ(stateName(), QStringLiteral("C"));
    EXPECT_FALSE(dialog.buRedo()->isEnabled());
    dialog.buUndo()->click();
    waitForFinishing();
    EXPECT_EQ(stateName(), QStringLiteral("B"));

    // The rows keep their names: they describe the history as it was when the dialog opened.
    EXPECT_EQ(rowTexts(list), texts);
}

// The empty-selection title names the display mode. Adapting it to no view leaves the last text in
// place.
TEST_F(EditHistoryTest, TitlesNameTheModeAndTheSelectedMarkers)
{
    SelNoneTitleWidget none;
    EXPECT_TRUE(none.text().isEmpty());
    view->setDisplayMode(RecogView::DisplayBarLines);
    none.adapt(view.get());
    EXPECT_EQ(none.text(), QStringLiteral("Taktstriche"));
    none.adapt(nullptr);
    EXPECT_EQ(none.text(), QStringLiteral("Taktstriche"));

    // Three markers to select.
    const QVector<BeatMarker> markers{BeatMarker(40, BeatMarker::BarLine), BeatMarker(80, BeatMarker::BarLine),
                                      BeatMarker(120, BeatMarker::AnyBeat)};
    RecogSel sel;
    // The drag operation gets the three new markers through change() and then runs as one editor
    // step, so the beat table holds exactly three markers afterwards.
    auto* op = new RecogOpBeatTabDrag(doc.get(), sel);
    op->change(nullptr, &markers, &sel);
    doc->editor->execOp(op, QStringLiteral("Marken"), sel);
    waitForFinishing();
    ASSERT_EQ(doc->beatTable.markers.size(), 3);

    SelTitleWidget title;
    sel.kind = RecogSel::KindBeatMarkers;
    sel.markers = {0, 1, 2};
    view->setSelection(sel, true, RecogView::ScrollAllButAlways);
    ASSERT_EQ(view->selection().markers.size(), 3);
    title.adapt(view.get());
    // Several markers show a plural label with their count. A single marker shows the singular
    // label without a count.
    EXPECT_EQ(title.text(), QStringLiteral("Schlagmarken (3)"));
    sel.markers = {1};
    view->setSelection(sel, true, RecogView::ScrollAllButAlways);
    title.adapt(view.get());
    EXPECT_EQ(title.text(), QStringLiteral("Schlagmarke"));

    // Only a left click clears the selection; without markers selected the text stays.
    QTest::mouseClick(&title, Qt::RightButton);
    EXPECT_TRUE(view->selection().isBeatMarkers());
    // A right click leaves the marker selection as it is; a left click clears it. Adapting the
    // title afterwards keeps its last text, since nothing is selected any more.
    QTest::mouseClick(&title, Qt::LeftButton);
    EXPECT_TRUE(view->selection().isNone());
    title.adapt(view.get());
    EXPECT_EQ(title.text(), QStringLiteral("Schlagmarke"));
}
