// The voice panel: every change in the staff-template editor becomes one undoable step on the
// document's voice table, with values and tone lists following their voices; undo brings back
// the table and the editor's picture.

#include "tests/guiTestApp.h"

#include "modalScript.h"
#include "synthDocTest.h"

#include "gui/recogView/VoiceWidget.h"
#include "kernel/recogDoc/RecogOpVoiceTab.h"
#include "platform/mrvtunedialogs/StaffTemplateView.h"
#include "score/VoiceTable.h"
#include "score/layoutClefs.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace {

using Editor = MrvTune::StaffTemplateView;

// Staves with the given voice counts, named S0, S1, ...
QString layoutXml(const QVector<int>& voiceCounts)
{
    QString xml = "<layout><staves>";
    for (int s = 0; s < voiceCounts.size(); ++s) {
        xml += QString("<staffLayout description='S%1'><notation defaultClef='treble'/>"
                       "<distances top='4' bottom='4'/><instrument name='S%1'/>").arg(s);
        for (int v = 0; v < voiceCounts[s]; ++v)
            xml += "<sound instr='0' volume='80'/>";
        xml += "</staffLayout>";
    }
    return xml + "</staves></layout>";
}

class VoiceWidgetTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        ViewServices::instance().createTemplateEditor = [] { return new Editor; };
        SynthDocTest::SetUp();
        if (HasFatalFailure())
            return;
        panel = view->voiceWidget();
        ed = qobject_cast<Editor*>(panel->editor());
        ASSERT_TRUE(ed);
        ed->resize(700, 400);
        setUpVoices({1, 2, 1, 1});
    }

    // Voice i carries the recognition minimum pitch 30 + i and one tone of pitch 40 + i, so that
    // both can be followed through the edits. Recognition is off, so the finishing leaves the
    // tones alone.
    void setUpVoices(const QVector<int>& voiceCounts)
    {
        VoiceTable table;
        ASSERT_TRUE(table.setXml(layoutXml(voiceCounts)));
        QVector<VoiceValues> values(table.voiceCount);
        QVector<QVector<ToneTableTone>> tones(table.voiceCount);
        for (int i = 0; i < table.voiceCount; ++i) {
            values[i].recog.minPitch = 30 + i;
            values[i].recog.active = false;
            ToneTableTone tone;
            tone.pitch = 40 + i;
            tones[i] = {tone};
        }
        RecogSel sel;
        doc->editor->execOp(new RecogOpVoiceTab(doc.get(), sel, sel, table.xml(), values, tones), "Aufbau", sel);
        waitForFinishing();
    }

    // Per voice: the voice it started as, or -1 for a new one (values, then tone lists).
    QVector<int> valueIds() const
    {
        QVector<int> ids;
        for (const VoiceValues& v : doc->voiceTable.values())
            ids << (v.recog.minPitch >= 30 ? v.recog.minPitch - 30 : -1);
        return ids;
    }
    QVector<int> toneIds() const
    {
        QVector<int> ids;
        for (const QVector<ToneTableTone>& list : doc->toneTable.tones)
            ids << (list.isEmpty() ? -1 : list.first().pitch - 40);
        return ids;
    }
    // The editor's drawing of the layout, without selection.
    QImage picture()
    {
        ed->setSelectedStaves({});
        ed->setCurrentCell(0, -1);
        QImage image(ed->scene()->sceneRect().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ed->scene()->render(&painter);
        return image;
    }
    QStringList newSteps(int before) const { return steps().mid(before); }

    VoiceWidget* panel = nullptr;
    Editor* ed = nullptr;
};

} // namespace

TEST_F(VoiceWidgetTest, EveryEditorChangeIsOneStepThatUndoTakesBack)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        QString step;
        QVector<int> voicesPerStaff;
        QVector<int> voices;
    };
    const QString insert = "Notenzeile(n) einfügen";
    const QString setUp = "Stimmen einrichten";
    // Staves S0..S3 hold the voices 0 | 1 2 | 3 | 4.
    const Case cases[] = {
        {"copy of a two-voice staff above it", [&] { ed->insertStaff(1, 0); }, insert, {1, 2, 2, 1, 1},
         {0, 1, 2, 1, 2, 3, 4}},
        {"copy of the last staff below it", [&] { ed->insertStaff(3, 1); }, insert, {1, 2, 1, 1, 1}, {0, 1, 2, 3, 4, 4}},
        {"new empty staff", [&] { ed->insertStaves(0, 1); }, insert, {1, 1, 2, 1, 1}, {-1, 0, 1, 2, 3, 4}},
        {"two-voice staff up", [&] { ed->moveStaves(1, 1, -1); }, "Notenzeile(n) verschieben", {2, 1, 1, 1},
         {1, 2, 0, 3, 4}},
        // Two places down pass over the three voices of S1 and S2.
        {"first staff two places down", [&] { ed->moveStaves(0, 0, 2); }, "Notenzeile(n) verschieben", {2, 1, 1, 1},
         {1, 2, 3, 0, 4}},
        // The global voices [0, 3] go, the last first.
        {"staves 0 and 2 deleted", [&] { ed->deleteStaves({0, 2}); }, "Notenzeile(n) löschen", {2, 1}, {1, 2, 4}},
        {"last two staves joined", [&] { ed->joinStaves(2); }, setUp, {1, 2, 2}, {0, 1, 2, 3, 4}},
        {"two-voice staff split", [&] { ed->splitStaff(1, 1); }, setUp, {1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}},
        {"second voice by the panel's action",
         [&] {
             ed->setSelectedStaves({0});
             panel->action(VoiceWidget::ActTwoVoices)->trigger();
         },
         "Stimme(n) einfügen", {2, 2, 1, 1}, {0, 0, 1, 2, 3, 4}},
        {"voice deleted", [&] { ed->removeVoices(1, 1, 1, 1); }, "Stimme(n) löschen", {1, 1, 1, 1}, {0, 1, 3, 4}},
        {"voices swapped", [&] { ed->moveVoices(1, 1, 1, -1); }, "Stimme(n) verschieben", {1, 2, 1, 1}, {0, 2, 1, 3, 4}},
        {"gap dragged", [&] {
             // What a drag reports: start, steps, end.
             emit ed->contentChangedStart();
             ed->setStaffAttribute(0, 0, MrvTune::AttrDistBottom, 9);
             emit ed->contentChangedModified();
             ed->setStaffAttribute(0, 0, MrvTune::AttrDistBottom, 12);
             emit ed->contentChangedModified();
             emit ed->contentChangedFinished(false);
         },
         setUp, {1, 2, 1, 1}, {0, 1, 2, 3, 4}},
        {"clef", [&] { view->setClef(2, Clef::fromName("bass")); }, setUp, {1, 2, 1, 1}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const QString xml = doc->voiceTable.xml();
        const QVector<int> values = valueIds(), tones = toneIds();
        const QImage before = picture();
        const int stepsBefore = steps().size();

        c.edit();
        EXPECT_EQ(newSteps(stepsBefore), QStringList{c.step}) << c.what;
        EXPECT_EQ(doc->voiceTable.staffVoiceCounts, c.voicesPerStaff) << c.what;
        EXPECT_EQ(valueIds(), c.voices) << c.what;
        // Before the finishing fills the new voices, whose recognition is on.
        EXPECT_EQ(toneIds(), c.voices) << c.what;
        EXPECT_EQ(ed->staffCount(), doc->voiceTable.staffCount) << c.what;
        waitForFinishing();

        moveInHistory(-1);
        EXPECT_EQ(doc->voiceTable.xml(), xml) << c.what;
        EXPECT_EQ(valueIds(), values) << c.what;
        EXPECT_EQ(toneIds(), tones) << c.what;
        const QImage after = picture();
        EXPECT_TRUE(after == before) << c.what;
    }
}

TEST_F(VoiceWidgetTest, ClefIsReadAndWrittenThroughTheEditor)
{
    EXPECT_EQ(view->clef(1).code, Clef::fromName("treble").code);
    const int stepsBefore = steps().size();
    view->setClef(1, Clef::fromName("alto"));
    QVariant code;
    ed->staffAttribute(1, 0, MrvTune::AttrClef, code);
    EXPECT_EQ(code.toInt(), Clef::fromName("alto").code);
    EXPECT_EQ(layoutStaffClef(doc->voiceTable.xml(), 1).code, Clef::fromName("alto").code);
    EXPECT_EQ(view->clef(1).code, Clef::fromName("alto").code);
    // The same clef again, and a staff that does not exist, change nothing.
    view->setClef(1, Clef::fromName("alto"));
    view->setClef(9, Clef::fromName("bass"));
    EXPECT_EQ(newSteps(stepsBefore), QStringList{"Stimmen einrichten"});
}

// Copies of a staff with several voices repeat its voices in order, and a source below the
// insertion is found by its index before it.
TEST_F(VoiceWidgetTest, SeveralCopiesAtOnceRepeatTheSourceVoices)
{
    const int stepsBefore = steps().size();
    // The editor shows two copies of S1 put in above S0 and reports them.
    ed->setLayoutXml(layoutXml({2, 2, 1, 2, 1, 1}).toUtf8());
    panel->on_edStavesInserted(0, 2, 3);
    EXPECT_EQ(newSteps(stepsBefore), QStringList{"Notenzeile(n) einfügen"});
    EXPECT_EQ(valueIds(), (QVector<int>{1, 2, 1, 2, 0, 1, 2, 3, 4}));
    EXPECT_EQ(toneIds(), valueIds());
}

TEST_F(VoiceWidgetTest, ReportsThatDoNotFitTheDocumentChangeNothing)
{
    const QString xml = doc->voiceTable.xml();
    const int stepsBefore = steps().size();
    // A staff count or staff index the document does not have, and a layout without staves.
    panel->on_edStavesMoved(3, 3, 1);
    panel->on_edStavesDeleted({7});
    panel->on_edVoicesInserted(9, 0, 1, -1);
    ed->setLayoutXml("<layout><staves/></layout>");
    panel->on_edContentChanged();
    EXPECT_EQ(newSteps(stepsBefore), QStringList());
    EXPECT_EQ(doc->voiceTable.xml(), xml);
    // The editor shows the document again.
    EXPECT_EQ(ed->staffCount(), 4);
}

TEST_F(VoiceWidgetTest, DeletingEveryStaffIsRefused)
{
    const QString xml = doc->voiceTable.xml();
    const int stepsBefore = steps().size();
    QString text;
    ModalScript script;
    script.then<QMessageBox>([&](QMessageBox* box) {
        text = box->text() + " / " + box->informativeText();
        box->accept();
    });
    ed->selectAllStaves();
    panel->action(VoiceWidget::ActDelete)->trigger();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(text, "Notenzeile löschen / Die letzte Zeile kann nicht gelöscht werden.");
    EXPECT_EQ(ed->staffCount(), 4);
    EXPECT_EQ(doc->voiceTable.xml(), xml);
    EXPECT_EQ(newSteps(stepsBefore), QStringList());
    EXPECT_TRUE(script.unexpected.isEmpty());
}

// A one-shot change that arrives while a drag in the editor is open closes the drag as its own
// step first; the drag's late end changes nothing.
TEST_F(VoiceWidgetTest, AChangeWhileADragIsOpenKeepsBothSteps)
{
    const int stepsBefore = steps().size();
    emit ed->contentChangedStart();
    ed->setStaffAttribute(0, 0, MrvTune::AttrDistTop, 9);
    emit ed->contentChangedModified();
    ed->insertStaff(3, 1);
    emit ed->contentChangedModified();
    emit ed->contentChangedFinished(false);
    waitForFinishing();
    EXPECT_EQ(newSteps(stepsBefore), (QStringList{"Stimmen einrichten", "Notenzeile(n) einfügen"}));
    EXPECT_EQ(valueIds(), (QVector<int>{0, 1, 2, 3, 4, 4}));
    // A drag end or step without its start is ignored.
    emit ed->contentChangedModified();
    emit ed->contentChangedFinished(true);
    EXPECT_EQ(steps().size(), stepsBefore + 2);
}

TEST_F(VoiceWidgetTest, ActionsFollowTheEditorsSelection)
{
    using P = VoiceWidget;
    struct Case {
        MrvTune::ScoreLayoutSel sel;
        bool insert, up, down, del, twoVoicesChecked;
    };
    const Case cases[] = {
        {{}, false, false, false, false, false},
        {{0}, true, false, true, true, false},
        {{1}, true, true, true, true, true},
        {{3}, true, true, false, true, false},
        {{1, 2}, false, true, true, true, false},
        {{0, 2}, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        ed->setSelectedStaves(c.sel);
        EXPECT_EQ(panel->action(P::ActInsertAbove)->isEnabled(), c.insert) << c.sel.size();
        EXPECT_EQ(panel->action(P::ActInsertBelow)->isEnabled(), c.insert);
        EXPECT_EQ(panel->action(P::ActMoveUp)->isEnabled(), c.up) << c.sel.value(0);
        EXPECT_EQ(panel->action(P::ActMoveDown)->isEnabled(), c.down) << c.sel.value(0);
        EXPECT_EQ(panel->action(P::ActDelete)->isEnabled(), c.del);
        EXPECT_EQ(panel->action(P::ActTwoVoices)->isChecked(), c.twoVoicesChecked) << c.sel.value(0);
    }
    ed->setSelectedStaves({1, 2});
    panel->action(P::ActMoveDown)->trigger();
    EXPECT_EQ(steps().last(), "Notenzeile(n) verschieben");
    EXPECT_EQ(doc->voiceTable.staffVoiceCounts, (QVector<int>{1, 1, 2, 1}));
    EXPECT_EQ(ed->selectedStaves(), (MrvTune::ScoreLayoutSel{2, 3}));
}

TEST_F(VoiceWidgetTest, TemplateBoxReplacesTheLayoutAsOneStep)
{
    QComboBox* box = panel->templateBox();
    EXPECT_EQ(box->currentIndex(), -1); // the set-up matches no built-in template
    const int stepsBefore = steps().size();
    const int chosen = 6;
    box->setCurrentIndex(box->findData(chosen));
    waitForFinishing();
    EXPECT_EQ(newSteps(stepsBefore), QStringList{"Vorlage wählen"});
    EXPECT_EQ(doc->voiceTable.templateIndex(), chosen);
    EXPECT_EQ(ed->staffCount(), VoiceTable::templateTab(chosen).staffCount);
    EXPECT_EQ(box->currentData().toInt(), chosen);
    moveInHistory(-1);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(ed->staffCount(), 4);
}

TEST_F(VoiceWidgetTest, TonesToggleSwitchesBetweenVoicesAndRecognition)
{
    QToolButton* toggle = panel->tonesToggle();
    toggle->setChecked(true);
    EXPECT_EQ(view->displayMode(), RecogView::DisplayRecog);
    EXPECT_TRUE(view->viewSettings().voicesAlwaysVisible);
    EXPECT_TRUE(view->isVoiceWidgetVisible());
    toggle->setChecked(false);
    EXPECT_EQ(view->displayMode(), RecogView::DisplayVoices);
    EXPECT_FALSE(view->viewSettings().voicesAlwaysVisible);
    // Settings changed elsewhere show on the toggle without editing anything.
    RecogViewSettings settings = view->viewSettings();
    settings.voicesAlwaysVisible = true;
    view->setViewSettings(settings);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(view->displayMode(), RecogView::DisplayVoices);
}

TEST_F(VoiceWidgetTest, TemplateFilesLoadAndSave)
{
    QTemporaryDir dir;
    ModalScript script;
    auto answerSave = [&](const QString& name, const QString& filter) {
        const QString path = dir.filePath(name);
        script.then<QFileDialog>([=](QFileDialog* dlg) {
            dlg->selectNameFilter(filter);
            dlg->selectFile(path);
            QMetaObject::invokeMethod(dlg, "accept");
        });
    };
    QStringList boxes;
    auto expectBox = [&] {
        script.then<QMessageBox>([&](QMessageBox* box) {
            boxes << box->informativeText();
            box->accept();
        });
    };

    // Upper-case suffix: a voice template with settings.
    answerSave("Satz.MRVSNT", "sonarium-Vorlagen (*.mrvsnt)");
    panel->action(VoiceWidget::ActSave)->trigger();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Satz.MRVSNT")));
    // No suffix, and a suffix against the chosen filter: refused.
    answerSave("ohne", "sonarium-Vorlagen (*.mrvsnt)");
    expectBox();
    panel->action(VoiceWidget::ActSave)->trigger();
    answerSave("falsch.mrvx", "sonarium-Vorlagen (*.mrvsnt)");
    expectBox();
    panel->action(VoiceWidget::ActSave)->trigger();
    const QString wrongSuffix = "Die Dateiendung passt nicht zum gewählten Dateityp.";
    EXPECT_EQ(boxes, (QStringList{wrongSuffix, wrongSuffix}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("ohne")));
    // The dialog's filter writes a score file; the menu's check mark stays.
    answerSave("Satz.mrvx", "morvane-Dateien (*.mrvx)");
    panel->action(VoiceWidget::ActSave)->trigger();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Satz.mrvx")));
    EXPECT_TRUE(panel->action(VoiceWidget::ActSaveSonarium)->isChecked());
    EXPECT_EQ(panel->saveFileType(), "mrvsnt");

    // Loading the template back after another set-up is one step with the saved values.
    setUpVoices({1, 1});
    const int stepsBefore = steps().size();
    script.then<QFileDialog>([&](QFileDialog* dlg) {
        dlg->selectFile(dir.filePath("Satz.MRVSNT"));
        QMetaObject::invokeMethod(dlg, "accept");
    });
    panel->action(VoiceWidget::ActLoad)->trigger();
    waitForFinishing();
    EXPECT_EQ(newSteps(stepsBefore), QStringList{"Vorlage laden"});
    EXPECT_EQ(doc->voiceTable.staffVoiceCounts, (QVector<int>{1, 2, 1, 1}));
    EXPECT_EQ(valueIds(), (QVector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ed->staffCount(), 4);

    // A file that is no template: the loader's reason, nothing changes.
    QFile broken(dir.filePath("kaputt.mrvx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<mrvScore");
    broken.close();
    script.then<QFileDialog>([&](QFileDialog* dlg) {
        dlg->selectFile(dir.filePath("kaputt.mrvx"));
        QMetaObject::invokeMethod(dlg, "accept");
    });
    expectBox();
    panel->action(VoiceWidget::ActLoad)->trigger();
    EXPECT_EQ(boxes.size(), 3);
    EXPECT_FALSE(boxes.last().isEmpty());
    EXPECT_EQ(steps().size(), stepsBefore + 1);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join("\n"));
}

// A tune library that makes no editor: the panel says so once and keeps working on the
// document's voice table.
TEST(VoiceWidgetWithoutEditor, SaysSoAndStillSetsClefs)
{
    ViewServices::instance().createTemplateEditor = [] { return nullptr; };
    RecogDoc doc;
    ModalScript script;
    QString title;
    script.then<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->accept();
    });
    auto view = std::make_unique<RecogView>(&doc);
    ViewServices::instance().reset();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(title, "Schwerer Fehler");
    VoiceWidget* panel = view->voiceWidget();
    EXPECT_EQ(panel->editor(), nullptr);
    EXPECT_FALSE(panel->action(VoiceWidget::ActInsertAbove)->isEnabled());
    EXPECT_FALSE(panel->action(VoiceWidget::ActDelete)->isEnabled());
    EXPECT_TRUE(panel->action(VoiceWidget::ActLoad)->isEnabled());

    view->setClef(0, Clef::fromName("bass"));
    EXPECT_EQ(view->clef(0).code, Clef::fromName("bass").code);
    EXPECT_EQ(doc.editor->undoRedoNames(), QStringList{"Stimmen einrichten"});
    view.reset();
}
