/*
 * Drives the export dialog on a synthetic document supplied by SynthDocTest. ModalScript queues a
 * handler per expected modal window; when that window opens the handler clicks, types or answers
 * in it, and done() tells whether the queue ran. The path through openAndStore is checked for the
 * written file, the undo step and the persisted options, while the other tests build the dialog on
 * a copy of the settings to reach the overwrite question, the missing-folder message, extension
 * handling and page geometry.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/modalScript.h"
#include "tests/gui/synthDocTest.h"
#include "tests/staffcore/musicXmlSchema.h"
#include "gui/dialogs/RecogExportDlg.h"
#include "gui/workSurface/ScoreMiniPreview.h"
#include "gui/workSurface/exportPageSizes.h"
#include "kernel/recogDoc/RecogExport.h"
#include "mrvHelper/QSpinBoxX.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

namespace {

class RecogExportDlgTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        // Cleared before the base setup so keys stored by an earlier test, such as geometry or
        // openAfterExport, cannot leak into the checks of the cancel test.
        QSettings().clear();
        SynthDocTest::SetUp();
    }

    static void typeFileName(RecogExportDlg* dlg, const QString& name)
    {
        // Selecting all first makes the typed text replace the field; typing key by key fires the
        // per-edit handling that reads the extension.
        dlg->edFileName->selectAll();
        QTest::keyClicks(dlg->edFileName, name);
    }
    static void pressOk(RecogExportDlg* dlg) { dlg->buttonBox->button(QDialogButtonBox::Ok)->click(); }
    static void pressCancel(RecogExportDlg* dlg) { dlg->buttonBox->button(QDialogButtonBox::Cancel)->click(); }
};

TEST_F(RecogExportDlgTest, AcceptedChangeWritesValidMusicXmlAndIsOneUndoableStep)
{
    const RecogExportSettings before = doc->exportSettings;
    // The undo index before the dialog; a stored change must raise it by exactly one.
    const int stepsBefore = doc->editor->undoRedoIndex();
    const QString base = dir->filePath("dlgExport");
    ModalScript script;
    script.then<RecogExportDlg>([&](RecogExportDlg* dlg) {
        EXPECT_NE(dlg->viewPreview->doc(), nullptr);
        dlg->rbLandscape->click();
        dlg->chkBarNumbers->click();
        typeFileName(dlg, base + ".musicxml");
        pressOk(dlg);
    });
    // true means the settings changed and were stored as an undo step.
    EXPECT_TRUE(RecogExportDlg::openAndStore(doc.get(), view.get(), nullptr));
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join('\n'));

    const QString file = base + ".musicxml";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("<?xml"));
    // Schema validation runs only where the schema is available; otherwise only the XML
    // declaration is checked.
    if (musicXmlSchema::schemaFound()) {
        EXPECT_EQ(musicXmlSchema::schemaErrors(file), QString());
    }

    EXPECT_EQ(doc->editor->undoRedoIndex(), stepsBefore + 1);
    EXPECT_EQ(steps().last(), QStringLiteral("Exporteinstellungen"));
    EXPECT_TRUE(doc->exportSettings.landscape);
    EXPECT_NE(doc->exportSettings.barNumbers, before.barNumbers);
    EXPECT_EQ(doc->exportSettings.format, int(RecogExportSettings::FormatMusicXml));
    // The stored name has no extension: the typed .musicxml went into the format instead.
    EXPECT_EQ(doc->exportSettings.fileName, base);

    // One step back restores the settings as they were before the dialog.
    moveInHistory(-1);
    EXPECT_EQ(doc->exportSettings, before);
}

TEST_F(RecogExportDlgTest, AcceptWithoutChangeStoresNoStep)
{
    doc->exportSettings.fileName = dir->filePath("unchanged");
    doc->exportSettings.format = RecogExportSettings::FormatMusicXml;
    const int stepsBefore = doc->editor->undoRedoIndex();
    ModalScript script;
    script.then<RecogExportDlg>([](RecogExportDlg* dlg) { pressOk(dlg); });
    // false because nothing changed, yet the export still wrote the file.
    EXPECT_FALSE(RecogExportDlg::openAndStore(doc.get(), view.get(), nullptr));
    EXPECT_TRUE(QFile::exists(dir->filePath("unchanged.musicxml")));
    EXPECT_EQ(doc->editor->undoRedoIndex(), stepsBefore);
}

TEST_F(RecogExportDlgTest, CancelKeepsDocumentAndOpenAfterExportButStoresGeometry)
{
    const RecogExportSettings before = doc->exportSettings;
    const int stepsBefore = doc->editor->undoRedoIndex();
    ModalScript script;
    script.then<RecogExportDlg>([&](RecogExportDlg* dlg) {
        dlg->rbLandscape->click();
        dlg->chkOpenAfterExport->click();
        typeFileName(dlg, dir->filePath("cancelled.musicxml"));
        pressCancel(dlg);
    });
    EXPECT_FALSE(RecogExportDlg::openAndStore(doc.get(), view.get(), nullptr));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(doc->exportSettings, before);
    EXPECT_EQ(doc->editor->undoRedoIndex(), stepsBefore);
    EXPECT_FALSE(QFile::exists(dir->filePath("cancelled.musicxml")));
    QSettings settings;
    // Cancel stores no option, but the window geometry is saved either way.
    EXPECT_FALSE(settings.contains("gui/dialogs/RecogExportDlg/openAfterExport"));
    EXPECT_TRUE(settings.contains("gui/dialogs/RecogExportDlg/geometry"));
}

TEST_F(RecogExportDlgTest, ExistingFileIsOverwrittenOnlyAfterOk)
{
    const QString file = dir->filePath("exists.musicxml");
    // Cancel and Ok on the overwrite question; only Ok may replace the old bytes and accept the
    // dialog.
    for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        SCOPED_TRACE(answer);
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        RecogExportSettings settings = doc->exportSettings;
        RecogExportDlg dlg(doc.get(), &settings);
        typeFileName(&dlg, file);
        ModalScript script;
        script.then<QMessageBox>([answer](QMessageBox* box) { box->done(answer); });
        dlg.accept();
        EXPECT_TRUE(script.done());
        QFile result(file);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        const bool overwritten = result.readAll() != "old";
        EXPECT_EQ(overwritten, answer == QMessageBox::Ok);
        EXPECT_EQ(dlg.result(), answer == QMessageBox::Ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(RecogExportDlgTest, MissingFolderIsToldBeforeTheScoreIsBuilt)
{
    RecogExportSettings settings = doc->exportSettings;
    RecogExportDlg dlg(doc.get(), &settings);
    typeFileName(&dlg, dir->filePath("fehlt/lied.musicxml"));
    // A margin change marks the exporter stale, so an accepted export would have to rebuild the
    // score.
    dlg.dspMarginLeft->setValue(settings.margins.left() + 100);
    ASSERT_TRUE(dlg.exporter().needsUpdate());
    QString told;
    ModalScript script;
    script.then<QMessageBox>([&told](QMessageBox* box) {
        told = box->informativeText();
        box->done(QMessageBox::Ok);
    });
    dlg.accept();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(told.contains(dir->filePath("fehlt")) && told.contains("existiert nicht")) << qPrintable(told);
    // Still stale: the folder check came before any rebuild, and the dialog was not accepted.
    EXPECT_TRUE(dlg.exporter().needsUpdate());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(RecogExportDlgTest, FileNameExtensionSetsFormatWithoutRebuildingThePreview)
{
    RecogExportSettings settings = doc->exportSettings;
    settings.format = RecogExportSettings::FormatScore;
    RecogExportDlg dlg(doc.get(), &settings);
    // The exporter starts with an up-to-date export document; its pointer is kept to see whether
    // the preview gets rebuilt.
    ASSERT_FALSE(dlg.exporter().needsUpdate());
    StaffCoreDoc* shown = dlg.exporter().currExportDoc();

    // A known extension, in any letter case, is stripped from the field and selects the format.
    typeFileName(&dlg, "/tmp/score.PDF");
    EXPECT_EQ(dlg.edFileName->text(), QStringLiteral("/tmp/score"));
    EXPECT_TRUE(dlg.rbFormatPDF->isChecked());
    EXPECT_EQ(settings.format, int(RecogExportSettings::FormatPdf));

    // An unknown extension stays in the field and leaves the format as it was.
    typeFileName(&dlg, "/tmp/notes.txt");
    EXPECT_EQ(dlg.edFileName->text(), QStringLiteral("/tmp/notes.txt"));
    EXPECT_EQ(settings.format, int(RecogExportSettings::FormatPdf));

    // Pending events run so any deferred rebuild would happen; the export document must be the
    // same one afterwards.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg.exporter().needsUpdate());
    EXPECT_EQ(dlg.exporter().currExportDoc(), shown);
}

TEST_F(RecogExportDlgTest, PageFormatAndMarginsEditTheCopy)
{
    RecogExportSettings settings = doc->exportSettings;
    RecogExportDlg dlg(doc.get(), &settings);
    const int letter = 5;
    ASSERT_EQ(exportPageSizes()[letter].id(), QPageSize::Letter);
    dlg.cbPageFormat->setCurrentIndex(letter);
    // setCurrentIndex does not emit activated, so the test emits it as a user choice would.
    emit dlg.cbPageFormat->activated(letter);
    EXPECT_EQ(settings.pageWidth, 21600);
    EXPECT_EQ(settings.pageHeight, 27900);
    EXPECT_EQ(dlg.cbPageFormat->currentIndex(), letter);
    EXPECT_TRUE(dlg.exporter().needsUpdate());
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg.exporter().needsUpdate()); // a combo-box choice rebuilds at once

    // Letter turned sideways by hand is no listed format.
    dlg.dspPageW->setValue(27900);
    // Width and height swapped match no entry, so the combo box shows no selection.
    dlg.dspPageH->setValue(21600);
    EXPECT_EQ(settings.pageWidth, 27900);
    EXPECT_EQ(dlg.cbPageFormat->currentIndex(), -1);

    // The margin is rounded to a whole value, 1234.6 to 1235, and the other margins stay.
    dlg.dspMarginLeft->setValue(1234.6);
    EXPECT_EQ(settings.margins.left(), 1235);
    EXPECT_EQ(settings.margins.top(), doc->exportSettings.margins.top());
    EXPECT_EQ(doc->exportSettings.pageWidth, 21000); // the document keeps its settings

    // The bars-per-system spin box is enabled only with uniform filling.
    dlg.rbFillUniform->click();
    EXPECT_TRUE(dlg.spBarsPerSys->isEnabled());
    dlg.rbFillOpt->click();
    EXPECT_FALSE(dlg.spBarsPerSys->isEnabled());
}

} // namespace
