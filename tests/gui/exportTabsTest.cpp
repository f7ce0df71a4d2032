// The layout, tempo and export pages of the work surface on a document made from a short
// synthetic recording: every control stores one undoable export-settings step with the right
// value, the score is kept or dropped as the change demands, and the export writes its file.
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/gui/openerSwap.h"
#include "tests/kernel/synthRecording.h"
#include "tests/staffcore/musicXmlSchema.h"

#include "gui/managers/DesktopOpener.h"
#include "gui/managers/messageBoxes.h"
#include "gui/workSurface/ExportSettingsEditor.h"
#include "gui/workSurface/ExportTabPage.h"
#include "gui/workSurface/HandOverButton.h"
#include "gui/workSurface/LayoutTabPage.h"
#include "gui/workSurface/TempoTabPage.h"
#include "gui/workSurface/exportPageSizes.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpMusicKey.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"
#include "mrvHelper/ActionToolButton.h"
#include "mrvHelper/MrvIPCMorvaneClient.h"
#include "mrvHelper/MrvIPCServerInfo.h"
#include "mrvHelper/QSpinBoxX.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Closes the next modal message box with a button and records its texts.
struct BoxAnswer {
    // The button to click; Ok unless the test asks for another.
    QMessageBox::StandardButton press = QMessageBox::Ok;
    bool shown = false;
    QString text;
    QString informative;

    // The zero-delay timer fires only once the event loop is running again. That is inside the
    // message box's own exec, because the click that opens the box does not return until the box
    // is closed.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            shown = true;
            text = box->text();
            informative = box->informativeText();
            box->button(press)->click();
        });
    }
};

// Gives an empty array when the file cannot be opened, so a missing file fails both the prefix
// checks and the comparison with "old".
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExportTabsTest : public ::testing::Test
{
protected:
    // The recording is written once for the whole suite. Every test loads it and also writes its
    // exports into the same directory.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        synthRecording::writeRecording(dir->filePath("rec.wav"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // The pages are all built on one settings editor before setDoc, so the document reaches every
    // page through that shared editor.
    void SetUp() override
    {
        QSettings().clear();
        doc.reset(new RecogDoc);
        QString error;
        ASSERT_TRUE(doc->load(dir->filePath("rec.wav"), error)) << error;
        // Loading leaves editor work running; the loop keeps events flowing until it finishes, so
        // each test starts from a settled document.
        while (doc->editor->isFinishing()) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
        editor.reset(new ExportSettingsEditor);
        layout.reset(new LayoutTabPage(editor.get()));
        tempo.reset(new TempoTabPage(editor.get()));
        exportPage.reset(new ExportTabPage(editor.get()));
        handOver.reset(new HandOverButton(editor.get()));
        editor->setDoc(doc.get());
    }
    // Resets in reverse order of construction: the pages before the editor they were built on, and
    // the editor before the document.
    void TearDown() override
    {
        handOver.reset();
        exportPage.reset();
        tempo.reset();
        layout.reset();
        editor.reset();
        doc.reset();
    }

    // What the preview does: builds the score for the current settings, then refreshes.
    void buildScore()
    {
        editor->exporter().updateExportDoc(doc.get());
        editor->refresh();
    }

    // The undo/redo index counts the steps done, so every stored change adds one.
    int steps() const { return doc->editor->undoRedoIndex(); }
    QString lastStepName() const
    {
        QString name;
        // canUndo fills in the name of the step an undo would revert, that is, the newest one.
        doc->editor->canUndo(&name);
        return name;
    }
    void undo()
    {
        RecogSel sel;
        // Moves the index back by one, which undoes exactly the newest step.
        doc->editor->setUndoRedoIndex(steps() - 1, sel);
    }
    void typeFileName(const QString& name)
    {
        // Selecting everything first makes the typed text replace the old name. keyClicks then
        // sends one key at a time, so each character becomes its own step.
        exportPage->edExportFileName->selectAll();
        QTest::keyClicks(exportPage->edExportFileName, name);
    }

    static inline QTemporaryDir* dir = nullptr;
    AppStateGuard appState;
    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<ExportSettingsEditor> editor;
    std::unique_ptr<LayoutTabPage> layout;
    std::unique_ptr<TempoTabPage> tempo;
    std::unique_ptr<ExportTabPage> exportPage;
    std::unique_ptr<HandOverButton> handOver;
};

} // namespace

TEST(ExportPageSizesTest, ListAndRoundedSizes)
{
    QVector<QPageSize::PageSizeId> ids;
    for (const QPageSize& size : exportPageSizes())
        ids << size.id();
    EXPECT_EQ(ids, QVector<QPageSize::PageSizeId>({QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::B4,
                                                   QPageSize::B5, QPageSize::Letter, QPageSize::Legal,
                                                   QPageSize::Tabloid}));
    // A4 is 210 × 297 mm and Letter 216 × 279 mm, stored in hundredths of a millimetre. Lookup
    // tolerates fractions, so 21600.4 × 27899.6 still finds Letter at index 5.
    EXPECT_EQ(pageSizeHundredthsMm(exportPageSizes()[0]), QSizeF(21000, 29700));
    EXPECT_EQ(pageSizeHundredthsMm(exportPageSizes()[5]), QSizeF(21600, 27900));
    EXPECT_EQ(exportPageSizeIndex(21600.4, 27899.6), 5);
    EXPECT_EQ(exportPageSizeIndex(29700, 21000), -1); // stored sizes are portrait
}

// Each control must add exactly one named step and store its value in the document and in the
// editor's working copy. Undoing the step must restore both.
TEST_F(ExportTabsTest, EachControlStoresOneUndoableStep)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        QString stepName;
        std::function<bool(const RecogExportSettings&)> stored;
    };
    const std::vector<Case> cases = {
        {"title", [&] { layout->edTitle->setText("Etüde"); }, "Layout",
         [](const RecogExportSettings& s) { return s.title == "Etüde"; }},
        {"paper format", [&] { layout->cbPageFormat->setCurrentIndex(5); }, "Layout",
         [](const RecogExportSettings& s) { return s.pageWidth == 21600 && s.pageHeight == 27900; }},
        {"landscape", [&] { layout->rbLandscape->click(); }, "Layout",
         [](const RecogExportSettings& s) { return s.landscape && s.pageWidth == 21000; }},
        {"uniform bars", [&] { layout->rbFillUniform->click(); }, "Layout",
         [](const RecogExportSettings& s) { return s.uniformBars; }},
        {"bars per system", [&] { layout->spBarsPerSys->setValue(6); }, "Layout",
         [](const RecogExportSettings& s) { return s.barsPerSystem == 6; }},
        {"distance first", [&] { layout->spSysDistTop1->setValue(-7); }, "Layout",
         [](const RecogExportSettings& s) { return s.extraDistFirst == -7; }},
        {"distance between", [&] { layout->spSysDistBetween->setValue(12); }, "Layout",
         [](const RecogExportSettings& s) { return s.extraDistBetween == 12; }},
        {"page numbers", [&] { layout->chkPageNumbers->click(); }, "Layout",
         [](const RecogExportSettings& s) { return !s.pageNumbers && s.barNumbers; }},
        {"bar numbers", [&] { layout->chkBarNumbers->click(); }, "Layout",
         [](const RecogExportSettings& s) { return s.pageNumbers && !s.barNumbers; }},
        {"tempo", [&] { tempo->rbTempoDynamic->click(); }, "Tempo",
         [](const RecogExportSettings& s) { return s.tempoFluctuating; }},
        {"format", [&] { exportPage->rbFormatPDF->click(); }, "Exportformat",
         [](const RecogExportSettings& s) { return s.format == RecogExportSettings::FormatPdf; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecogExportSettings before = doc->exportSettings;
        const int stepsBefore = steps();
        c.act();
        EXPECT_EQ(steps(), stepsBefore + 1);
        EXPECT_EQ(lastStepName(), c.stepName);
        EXPECT_TRUE(c.stored(doc->exportSettings));
        EXPECT_TRUE(c.stored(editor->settings())) << "the working copy follows the document";
        // Undoing after each case gives every case the same starting settings.
        undo();
        EXPECT_TRUE(doc->exportSettings == before);
        EXPECT_TRUE(editor->settings() == before);
    }
}

// A step stored from outside must show in every control without the controls storing anything of
// their own.
TEST_F(ExportTabsTest, RefreshShowsTheStoredSettingsWithoutStoring)
{
    RecogExportSettings s = doc->exportSettings;
    s.pageWidth = 21600;
    s.pageHeight = 27900;
    s.uniformBars = true;
    s.barsPerSystem = 3;
    s.tempoFluctuating = true;
    s.format = RecogExportSettings::FormatMusicXml;
    s.fileName = dir->filePath("stück");
    RecogSel sel;
    doc->editor->execOp(new RecogOpRecogExportSett(doc.get(), sel, s), "set", sel);
    const int stepsAfter = steps();

    EXPECT_EQ(layout->cbPageFormat->currentIndex(), 5); // Letter
    EXPECT_TRUE(layout->rbFillUniform->isChecked());
    EXPECT_TRUE(layout->spBarsPerSys->isEnabled());
    EXPECT_EQ(layout->spBarsPerSys->value(), 3);
    EXPECT_TRUE(tempo->rbTempoDynamic->isChecked());
    EXPECT_TRUE(exportPage->rbFormatMusicXML->isChecked());
    EXPECT_EQ(exportPage->edExportFileName->text(), s.fileName);

    // A width of 20000 matches no listed size, so the format box shows no entry. Turning off
    // uniform bars disables the bars-per-system box.
    s.pageWidth = 20000; // no standard size
    s.uniformBars = false;
    doc->editor->execOp(new RecogOpRecogExportSett(doc.get(), sel, s), "set", sel);
    EXPECT_EQ(layout->cbPageFormat->currentIndex(), -1);
    EXPECT_FALSE(layout->spBarsPerSys->isEnabled());
    EXPECT_EQ(steps(), stepsAfter + 1) << "refreshing the controls stored nothing";
}

// The extension is read without regard to case: ".PDF" selects PDF and is removed from the stored
// name and from the field. The score built before stays valid, so export and hand-over remain
// enabled.
TEST_F(ExportTabsTest, TypedExtensionSetsFormatAndKeepsTheScore)
{
    buildScore();
    ASSERT_TRUE(exportPage->buExport->isEnabled());
    const int stepsBefore = steps();
    const QString base = dir->filePath("song");
    typeFileName(base + ".PDF");

    EXPECT_EQ(steps(), stepsBefore + (base + ".PDF").size()) << "one step per keystroke";
    EXPECT_EQ(lastStepName(), "Exportname");
    EXPECT_EQ(doc->exportSettings.fileName, base);
    EXPECT_EQ(doc->exportSettings.format, RecogExportSettings::FormatPdf);
    EXPECT_EQ(exportPage->edExportFileName->text(), base);
    EXPECT_TRUE(exportPage->rbFormatPDF->isChecked());
    EXPECT_FALSE(editor->exporter().needsUpdate());
    EXPECT_TRUE(exportPage->buExport->isEnabled());
    EXPECT_TRUE(handOver->isEnabled());
}

// A change of layout marks the score out of date and disables export and hand-over until it is
// rebuilt. A click asks for the preview at once, while a spin box change does not.
TEST_F(ExportTabsTest, LayoutChangeDisablesExportUntilTheScoreIsRebuilt)
{
    QVector<int> previewNow;
    QObject::connect(editor.get(), &ExportSettingsEditor::si_previewNow, [&] { previewNow << steps(); });
    buildScore();
    layout->rbLandscape->click();
    EXPECT_TRUE(editor->exporter().needsUpdate());
    EXPECT_FALSE(exportPage->buExport->isEnabled());
    EXPECT_FALSE(handOver->isEnabled());
    EXPECT_EQ(previewNow.size(), 1) << "a click rebuilds the preview at once";
    layout->spSysDistBetween->setValue(3);
    EXPECT_EQ(previewNow.size(), 1) << "a spin box waits for the preview timer";

    buildScore();
    EXPECT_TRUE(exportPage->buExport->isEnabled());
    EXPECT_TRUE(handOver->isEnabled());
}

// Changing only the export format keeps the same built score object. Changing the key drops the
// score.
TEST_F(ExportTabsTest, ContentChangeDropsTheScoreExportSettingsChangeKeepsIt)
{
    buildScore();
    StaffCoreDoc* built = editor->exporter().currExportDoc();
    ASSERT_TRUE(built);
    exportPage->rbFormatMusicXML->click();
    EXPECT_EQ(editor->exporter().currExportDoc(), built);

    RecogSel sel;
    doc->editor->execOp(new RecogOpMusicKey(doc.get(), sel, CMusicKey(2, false)), "Tonart", sel);
    EXPECT_EQ(editor->exporter().currExportDoc(), nullptr);
    EXPECT_FALSE(exportPage->buExport->isEnabled());
    // Waits for the key change to finish before TearDown destroys the document.
    while (doc->editor->isFinishing()) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
}

TEST_F(ExportTabsTest, ExportWritesEachFormat)
{
    struct Case {
        QRadioButton* button;
        const char* ext;
        QByteArray head;
    };
    const std::vector<Case> cases = {{exportPage->rbFormatMusicXML, ".musicxml", "<?xml"},
                                     {exportPage->rbFormatMrvXML, ".mrvx", "<?xml"},
                                     {exportPage->rbFormatPDF, ".pdf", "%PDF"}};
    // The name is typed without an extension; each export adds the extension of the chosen format.
    typeFileName(dir->filePath("export"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        c.button->click();
        buildScore();
        ASSERT_TRUE(exportPage->buExport->isEnabled());
        const QString file = dir->filePath(QStringLiteral("export") + c.ext);
        // Removing the file first means no overwrite question appears, and the prefix check reads
        // a fresh file.
        QFile::remove(file);
        exportPage->buExport->click();
        EXPECT_TRUE(fileBytes(file).startsWith(c.head));
        // The page says what it wrote (the status line is hidden in this edition).
        EXPECT_FALSE(exportPage->lbExportResult->isHidden());
        EXPECT_EQ(exportPage->lbExportResult->text(), "Gespeichert: " + QDir::toNativeSeparators(file));
        // The schema check runs only where the schema is available.
        if (QByteArray(c.ext) == ".musicxml" && musicXmlSchema::schemaFound()) {
            EXPECT_EQ(musicXmlSchema::schemaErrors(file), QString());
        }
    }
}

// The result line stays while the target file stays the same. Switching to PDF changes the
// extension and hides the line.
TEST_F(ExportTabsTest, ResultIsShownUntilTheTargetChanges)
{
    typeFileName(dir->filePath("shown.musicxml"));
    buildScore();
    exportPage->buExport->click();
    ASSERT_FALSE(exportPage->lbExportResult->isHidden());
    // Another layout keeps the target: the word stays.
    layout->chkPageNumbers->click();
    buildScore();
    EXPECT_FALSE(exportPage->lbExportResult->isHidden());
    exportPage->rbFormatPDF->click();
    EXPECT_TRUE(exportPage->lbExportResult->isHidden());
}

// When nothing opens the written file the page says so beside what it wrote.
TEST_F(ExportTabsTest, OpeningAfterExportThatFailsIsTold)
{
    // Replaces the opener with a command that fails for the length of the test.
    OpenerSwap failingOpener(QStringLiteral("false"));
    const QString file = dir->filePath("offen.musicxml");
    typeFileName(file);
    buildScore();
    exportPage->chkOpenAfterExport->setChecked(true);
    exportPage->buExport->click();
    const QString written = "Gespeichert: " + QDir::toNativeSeparators(file);
    EXPECT_EQ(exportPage->lbExportResult->text(), written);
    const QString told = written + "\n" + DesktopOpener::failureMessage(file);
    QElapsedTimer waited;
    waited.start();
    // The failure text is appended after the export returns, so the test polls in 20 ms steps for
    // up to three seconds.
    while (exportPage->lbExportResult->text() != told && waited.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(exportPage->lbExportResult->text(), told);
}

// The chosen file already exists with the content "old". Choosing it stores only its name without
// the extension and the format its extension gives; the file itself is not touched.
TEST_F(ExportTabsTest, FileChoiceOnlyNamesTheFile)
{
    typeFileName(dir->filePath("first.musicxml"));
    const QString chosen = dir->filePath("chosen.pdf");
    {
        QFile old(chosen);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ModalScript script;
    QString acceptLabel;
    bool asksBeforeReplacing = true;
    script.then<QFileDialog>([&](QFileDialog* dialog) {
        acceptLabel = dialog->labelText(QFileDialog::Accept);
        asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(chosen);
        // accept is reached through the QDialog interface; being virtual, the call still runs the
        // file dialog's own accept.
        static_cast<QDialog*>(dialog)->accept();
    });
    exportPage->buExportFileName->click();
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join('\n'));
    // The dialog chooses a name: it says so and leaves the question about the old file to the export.
    EXPECT_EQ(acceptLabel, "Auswählen");
    EXPECT_FALSE(asksBeforeReplacing);
    EXPECT_EQ(doc->exportSettings.fileName, dir->filePath("chosen"));
    EXPECT_EQ(doc->exportSettings.format, int(RecogExportSettings::FormatPdf));
    EXPECT_EQ(fileBytes(chosen), "old");
}

// The file is rewritten with "old" before each round. After Cancel it must still read "old"; after
// Ok the export replaces it.
TEST_F(ExportTabsTest, ExistingFileIsOverwrittenOnlyAfterOk)
{
    typeFileName(dir->filePath("exists.musicxml"));
    buildScore();
    const QString file = dir->filePath("exists.musicxml");
    for (QMessageBox::StandardButton press : {QMessageBox::Cancel, QMessageBox::Ok}) {
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        BoxAnswer answer;
        answer.press = press;
        answer.arm();
        exportPage->buExport->click();
        EXPECT_TRUE(answer.shown);
        EXPECT_EQ(answer.text, "Datei existiert bereits.");
        EXPECT_EQ(fileBytes(file) == "old", press == QMessageBox::Cancel);
    }
}

// An export with no file name and a hand-over with no editor installed each show a box with the
// engine's message. Neither changes the settings.
TEST_F(ExportTabsTest, FailuresShowTheEngineMessage)
{
    exportPage->edExportFileName->clear();
    ASSERT_TRUE(doc->exportSettings.fileName.isEmpty());
    buildScore();
    BoxAnswer exportBox;
    exportBox.arm();
    exportPage->buExport->click();
    EXPECT_EQ(exportBox.text, "Notenexport");
    EXPECT_EQ(exportBox.informative, plainMsgText("Fehler: Keine Datei angegeben."));

    MrvHelper::MrvIPCServerInfo server;
    QString notInstalled;
    // The hand-over check needs a machine with no editor installed, and notInstalled receives the
    // text that the box must show.
    ASSERT_FALSE(MrvHelper::MrvIPCMorvaneClient::editorAvailable(server, &notInstalled));
    BoxAnswer handOverBox;
    handOverBox.arm();
    handOver->click();
    EXPECT_EQ(handOverBox.text, "Nach morvane übernehmen");
    EXPECT_EQ(handOverBox.informative, plainMsgText(notInstalled));
    EXPECT_EQ(doc->exportSettings.fileName, "") << "a failure changes no settings";
}

TEST_F(ExportTabsTest, OpenAfterExportIsRemembered)
{
    exportPage->chkOpenAfterExport->setChecked(true);
    // Written to the settings, which SetUp cleared, so a fresh page on the same editor can only
    // have its state from this write.
    exportPage->writeSettings();
    ExportTabPage again(editor.get());
    EXPECT_TRUE(again.chkOpenAfterExport->isChecked());
}

// The editor works with an export engine passed in from outside and with selection hooks. A layout
// click must reach that engine, and the view's selection, read through the getter, must be handed
// back once through the setter.
TEST_F(ExportTabsTest, SurfaceEngineAndViewSelectionAreUsed)
{
    RecogExport surfaceEngine;
    ExportSettingsEditor shared(nullptr, &surfaceEngine);
    LayoutTabPage page(&shared);
    RecogSel viewSel;
    viewSel.cursorVoice = 1;
    QVector<int> handedBack;
    shared.setSelectionHooks([&] { return viewSel; }, [&](const RecogSel& s) { handedBack << s.cursorVoice; });
    shared.setDoc(doc.get());
    surfaceEngine.updateExportDoc(doc.get());
    shared.refresh();
    ASSERT_TRUE(shared.canExport());

    page.rbLandscape->click();
    EXPECT_TRUE(surfaceEngine.needsUpdate()) << "the engine got the new settings";
    EXPECT_FALSE(shared.canExport());
    EXPECT_EQ(handedBack, QVector<int>({1}));
}
