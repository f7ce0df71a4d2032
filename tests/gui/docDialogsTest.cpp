// The dialogs that answer the document layer: the creation settings of a new project, the
// question about a missing audio file, and the choice of an audio file through the channel.
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"

#include "gui/dialogs/CreateRecogDocDlg.h"
#include "gui/dialogs/QueryAudioFileDlg.h"
#include "gui/dialogs/ui_CreateRecogDocDlg.h"
#include "gui/dialogs/ui_QueryAudioFileDlg.h"
#include "gui/managers/GuiRecogDocCom.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogContentInfo.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/recogDoc/RecogDocComQueryAudioFile.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Builds a content record for a recording with numSamples = seconds × rate and lastSample one
// below that. For example, audioInfo(2, 185) gives 18500 samples and lastSample 18499. fromAudio
// starts true, so a test can see whether a dialog cleared it.
RecogContentInfo audioInfo(int channels, int seconds, int rate = 100)
{
    RecogContentInfo info;
    info.fromAudio = true;
    info.audioFileInfo.fileName = QStringLiteral("song.wav");
    info.audioFileInfo.absDir = QStringLiteral("/nowhere");
    info.audioFileInfo.numChannels = channels;
    info.audioFileInfo.sampleRate = rate;
    info.audioFileInfo.numSamples = seconds * rate;
    info.createInfo.lastSample = info.audioFileInfo.numSamples - 1;
    return info;
}

// Treats a field as marked when its tooltip is not empty; a field with no tooltip counts as
// unmarked.
bool hasErrorMark(QWidget* field)
{
    return !field->toolTip().isEmpty();
}

} // namespace

// The start second begins at start × rate, and the end second is counted whole. So "0:10" to
// "0:20" at 100 per second gives 1000 and (20 + 1) × 100 = 2100. "1:15:00" is 4500 s, giving
// 450000, and "1:20:00" gives 4801 × 100. At 192000 per second, "23:59:59" is 86399 × 192000
// (about 1.66e10), which is above the int range, yet the end is still clamped to the last sample.
// The "75:00" and "abc" rows show that an unreadable start yields -1 while the end is still
// computed on its own.
TEST(CreateRecogDocDlgTest, SectionTimesBecomeSampleRanges)
{
    const int n = 200 * 100;  // 200 s at 100 samples per second
    struct Case {
        const char* start;
        const char* end;
        int rate;
        int numSamples;
        int first;
        int last;
    } cases[] = {
        {"0:10", "0:20", 100, n, 1000, 2100},  // the end second is included whole
        {"0:15", "0:15", 100, n, 1500, 1600},  // equal times: one second
        {"0:10", "59:00", 100, n, 1000, n - 1},  // beyond the recording: its last sample
        {"0:00", "20:00:00", 100, n, 0, n - 1},
        {"20:00:00", "23:59:59", 100, n, -1, -1},  // start at the end: nothing left
        {"0:20", "0:10", 100, n, -1, -1},  // inverted
        {"75:00", "0:10", 100, n, -1, 1100},  // minutes above 59 need the hour form
        {"1:15:00", "1:20:00", 100, 2 * 3600 * 100, 4500 * 100, 4801 * 100},
        {"abc", "0:10", 100, n, -1, 1100},
        // Far beyond any int sample index at a high rate: still the last sample.
        {"0:01", "23:59:59", 192000, 10 * 192000, 192000, 10 * 192000 - 1},
    };
    for (const Case& c : cases) {
        int first = 0;
        int last = 0;
        // Writes both results through the reference arguments. A start or end that cannot be used
        // gives -1 in that argument.
        CreateRecogDocDlg::sectionRange(c.start, c.end, c.numSamples, c.rate, first, last);
        EXPECT_EQ(first, c.first) << c.start << " - " << c.end;
        EXPECT_EQ(last, c.last) << c.start << " - " << c.end;
    }
}

// 185 s is shown as "3:05" (3 × 60 + 5). The constructor already writes the complete range, 0 to
// 18499, into the record it was given.
TEST(CreateRecogDocDlgTest, PresetsFromTheRecording)
{
    RecogContentInfo info = audioInfo(2, 185);
    CreateRecogDocDlg dlg(&info, nullptr);
    Ui_CreateRecogDocDlg* ui = dlg.form();
    EXPECT_TRUE(ui->rbAreaComplete->isChecked());
    EXPECT_EQ(ui->edAreaTime0->text(), "0:00");
    EXPECT_EQ(ui->edAreaTime1->text(), "3:05");
    EXPECT_FALSE(ui->edAreaTime0->isEnabled());
    EXPECT_TRUE(ui->rbModeKaraoke->isChecked());
    EXPECT_FALSE(ui->wiSinging->isVisibleTo(&dlg));
    EXPECT_FALSE(ui->lbExampleHintSinging->isVisibleTo(&dlg));
    EXPECT_TRUE(ui->buBox->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(info.createInfo.firstSample, 0);
    EXPECT_EQ(info.createInfo.lastSample, 185 * 100 - 1);
}

// Every case ends with numChannels 1. Only stereo with singing and the karaoke preset gives
// stereoMode 1. Without singing, choosing a mode leaves stereoMode at 0.
TEST(CreateRecogDocDlgTest, SingingModeGivesTheStereoHandling)
{
    struct Case {
        int channels;
        bool singing;
        bool chooseNormal;
        int stereoMode;
        bool modesEnabled;
    } cases[] = {
        {2, true, false, 1, true},  // accompaniment only, the preset for stereo
        {2, true, true, 0, true},
        {2, false, false, 0, true},  // without singing the mode does not count
        {2, false, true, 0, true},
        {1, true, false, 0, false},  // mono: normal mode, and the choice is disabled
    };
    for (const Case& c : cases) {
        RecogContentInfo info = audioInfo(c.channels, 60);
        CreateRecogDocDlg dlg(&info, nullptr);
        Ui_CreateRecogDocDlg* ui = dlg.form();
        // click() emits the same signals as a user's click, so the dialog updates the record as it
        // would in use.
        if (c.singing)
            ui->chkSinging->click();
        if (c.chooseNormal)
            ui->rbModeNormal->click();
        const QString label = QStringLiteral("channels %1 singing %2 normal %3").arg(c.channels).arg(c.singing).arg(c.chooseNormal);
        EXPECT_EQ(info.createInfo.stereoMode, c.stereoMode) << label;
        EXPECT_EQ(info.createInfo.numChannels, 1) << label;
        EXPECT_EQ(info.audioFileInfo.hasVocals, c.singing) << label;
        EXPECT_EQ(ui->wiSinging->isVisibleTo(&dlg), c.singing) << label;
        EXPECT_EQ(ui->rbModeKaraoke->isEnabled(), c.modesEnabled) << label;
        EXPECT_EQ(ui->lbMode->isEnabled(), c.modesEnabled) << label;
        // With one channel the dialog switches to normal mode itself, as well as disabling the
        // mode choice.
        if (c.channels == 1) {
            EXPECT_TRUE(ui->rbModeNormal->isChecked());
        }
    }
}

TEST(CreateRecogDocDlgTest, InvalidSectionKeepsTheLastRangeUntilCompleteAgain)
{
    RecogContentInfo info = audioInfo(1, 60);
    CreateRecogDocDlg dlg(&info, nullptr);
    Ui_CreateRecogDocDlg* ui = dlg.form();
    QPushButton* ok = ui->buBox->button(QDialogButtonBox::Ok);

    // Choosing a section enables the time fields that the complete range keeps disabled.
    ui->rbAreaSection->click();
    EXPECT_TRUE(ui->edAreaTime0->isEnabled());
    ui->edAreaTime0->setText("0:10");
    ui->edAreaTime1->setText("0:20");
    // Same arithmetic as the range table: 10 s × 100 = 1000, and (20 + 1) × 100 = 2100.
    EXPECT_EQ(info.createInfo.firstSample, 1000);
    EXPECT_EQ(info.createInfo.lastSample, 2100);

    // An end before the start is a fault of the pair, so both fields carry a mark and OK is
    // disabled. Only the record's last valid range survives.
    ui->edAreaTime1->setText("0:05");  // before the start: both fields marked
    EXPECT_TRUE(hasErrorMark(ui->edAreaTime0));
    EXPECT_TRUE(hasErrorMark(ui->edAreaTime1));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(info.createInfo.lastSample, 2100) << "the record keeps the last valid range";

    // Here only the end cannot be read, so only that field is marked.
    ui->edAreaTime1->setText("nonsense");  // only the unreadable field is marked
    EXPECT_FALSE(hasErrorMark(ui->edAreaTime0));
    EXPECT_TRUE(hasErrorMark(ui->edAreaTime1));

    // Going back to the complete range clears both marks, enables OK and rewrites the full range:
    // 0 to 60 × 100 - 1 = 5999.
    ui->rbAreaComplete->click();
    EXPECT_FALSE(hasErrorMark(ui->edAreaTime0));
    EXPECT_FALSE(hasErrorMark(ui->edAreaTime1));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(info.createInfo.firstSample, 0);
    EXPECT_EQ(info.createInfo.lastSample, 60 * 100 - 1);
}

// OK leaves fromAudio true. Closing the window clears it but keeps the other edits made while the
// dialog was open.
TEST(CreateRecogDocDlgTest, OnlyOkKeepsTheCreation)
{
    RecogContentInfo accepted = audioInfo(2, 60);
    {
        CreateRecogDocDlg dlg(&accepted, nullptr);
        dlg.form()->chkSinging->click();
        dlg.form()->buBox->button(QDialogButtonBox::Ok)->click();
    }
    EXPECT_TRUE(accepted.fromAudio);

    RecogContentInfo cancelled = audioInfo(2, 60);
    {
        CreateRecogDocDlg dlg(&cancelled, nullptr);
        dlg.form()->chkSinging->click();
        // Shown first, so that close() acts on a visible window the way the title bar's button
        // would.
        dlg.show();
        dlg.close();  // the title bar's close button
    }
    EXPECT_FALSE(cancelled.fromAudio);
    EXPECT_TRUE(cancelled.audioFileInfo.hasVocals) << "the edits stay; the flag tells the document layer";
}

// Covers all four combinations of force allowed and details present. The force button appears only
// when forcePossible is set, and the details frame only when details are not empty. The select
// button is at least 300 pixels wide and the same size as the force button.
TEST(QueryAudioFileDlgTest, ShowsTheRecordAndOffersForceOnlyWhenAllowed)
{
    for (bool force : {false, true}) {
        for (const QString& details : {QString(), QStringLiteral("<p>searched</p>")}) {
            RecogDocComQueryAudioFile query;
            query.text = QStringLiteral("Die Audio-Datei <b>a.wav</b> fehlt.");
            query.details = details;
            query.selectText = QStringLiteral("Datei von Hand wählen...");
            query.forcePossible = force;
            // The dialog reads the texts from the query and later writes its answer back into the
            // same object.
            QueryAudioFileDlg dlg(&query, nullptr);
            Ui_QueryAudioFileDlg* ui = dlg.form();
            EXPECT_EQ(ui->lbInfo->text(), query.text);
            EXPECT_EQ(ui->buSelect->text(), query.selectText);
            // isVisibleTo is used because the dialog itself is never shown in this test.
            EXPECT_EQ(ui->buForce->isVisibleTo(&dlg), force);
            EXPECT_EQ(ui->hfDetails->isVisibleTo(&dlg), !details.isEmpty());
            EXPECT_GE(ui->buSelect->width(), 300);
            EXPECT_EQ(ui->buSelect->size(), ui->buForce->size());
        }
    }
}

// Each of the four exits writes an answer, and closing the window counts as "CANCEL". The answer
// starts as "unset", so an exit that wrote nothing would fail the test, and every exit must also
// hide the dialog.
TEST(QueryAudioFileDlgTest, EachWayOutIsAnAnswer)
{
    struct Case {
        const char* how;
        const char* answer;
    } cases[] = {{"select", "SELECT"}, {"force", "FORCE"}, {"cancel", "CANCEL"}, {"close", "CANCEL"}};
    for (const Case& c : cases) {
        RecogDocComQueryAudioFile query;
        query.forcePossible = true;
        query.answer = QStringLiteral("unset");
        QueryAudioFileDlg dlg(&query, nullptr);
        // Shown so that each exit has a visible window to hide and close() goes through the close
        // event.
        dlg.show();
        const QString how = c.how;
        if (how == "select")
            dlg.form()->buSelect->click();
        else if (how == "force")
            dlg.form()->buForce->click();
        else if (how == "cancel")
            dlg.form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
        else
            dlg.close();
        EXPECT_EQ(query.answer, c.answer) << c.how;
        EXPECT_FALSE(dlg.isVisible());
    }
}

// The channel's answerer, with a kernel but no GUI root: dialogs have no parent then.
class GuiRecogDocComTest : public ::testing::Test
{
protected:
    // Clears the stored settings before each test, so a folder remembered by an earlier run cannot
    // decide where the file dialog starts.
    void SetUp() override { QSettings().clear(); }

    AppStateGuard appState;
    Kernel kernel;
    GuiRecogDocCom answerer;
    // The tests emit the channel's signals themselves and read the answers from the arguments
    // passed by reference, so each emit returns only after the dialog has finished.
    RecogDocCom* com() { return kernel.recogDocCom(); }
};

// The caller's busy cursor is replaced by the arrow while the dialog runs and is back afterwards.
// The test pops the cursor it pushed at the end.
TEST_F(GuiRecogDocComTest, DialogsRunWithTheArrowAndTheBusyCursorComesBack)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape during = Qt::BlankCursor;
    ModalScript script;
    // The handler runs while the dialog is open modally, records the cursor at that moment, and
    // then closes the dialog with the select button.
    script.then<QueryAudioFileDlg>([&](QueryAudioFileDlg* dlg) {
        during = QApplication::overrideCursor()->shape();
        dlg->form()->buSelect->click();
    });
    RecogDocComQueryAudioFile query;
    query.selectText = QStringLiteral("Andere Datei wählen...");
    emit com()->si_queryAudioFile(query);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(query.answer, "SELECT");
    // Checked before the dereference on the next line.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
}

// A rejected creation dialog clears fromAudio in the record passed through the channel.
TEST_F(GuiRecogDocComTest, CancelledCreationClearsTheFlag)
{
    ModalScript script;
    script.then<CreateRecogDocDlg>([](CreateRecogDocDlg* dlg) { dlg->reject(); });
    RecogContentInfo info = audioInfo(1, 10);
    emit com()->si_createFromAudioFile(info);
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(info.fromAudio);
}

// Four rounds: no path and nothing remembered, a choice, no path after a choice, and an absolute
// path.
TEST_F(GuiRecogDocComTest, AudioFileChoiceStartsAtTheExpectedPathAndRemembersTheFolder)
{
    QTemporaryDir remembered;
    QTemporaryDir expected;
    const QString chosen = remembered.filePath("chosen.wav");
    // Creates an empty file so the dialog can select an existing file.
    QFile(chosen).open(QIODevice::WriteOnly);

    // Nothing remembered, no path: the dialog starts in "."; cancelling stores nothing.
    QString startDir;
    QString filter;
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog* dlg) {
        startDir = dlg->directory().absolutePath();
        filter = dlg->nameFilters().join(";;");
        EXPECT_EQ(dlg->windowTitle(), "Audio-Datei wählen");
        dlg->reject();
    });
    QString path;
    emit com()->si_selectAudioFile(path);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(startDir, QDir(".").absolutePath());
    EXPECT_EQ(filter, "Audio-Dateien (*.mp3 *.wav);;MP3-Dateien (*.mp3);;WAV-Dateien (*.wav)");
    // A cancelled dialog leaves the settings key absent, not empty.
    EXPECT_FALSE(QSettings().contains("lastFileDlgDir"));

    // A choice stores its folder ...
    script.then<QFileDialog>([&](QFileDialog* dlg) {
        dlg->selectFile(chosen);
        // accept is called through the meta-object, so the file dialog's own accept handles the
        // selected file.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    emit com()->si_selectAudioFile(path);
    EXPECT_EQ(path, chosen);
    // The folder stored is the chosen file's directory, not the path of the file itself.
    EXPECT_EQ(QSettings().value("lastFileDlgDir").toString(), remembered.path());

    // ... where the next choice without a path starts, while an absolute path wins over it.
    script.then<QFileDialog>([&](QFileDialog* dlg) {
        startDir = dlg->directory().absolutePath();
        dlg->reject();
    });
    // Cleared so that this round has no path and the remembered folder decides the start.
    path.clear();
    emit com()->si_selectAudioFile(path);
    EXPECT_EQ(startDir, remembered.path());

    script.then<QFileDialog>([&](QFileDialog* dlg) {
        startDir = dlg->directory().absolutePath();
        dlg->reject();
    });
    // The file need not exist: its folder is still where the dialog starts, ahead of the
    // remembered one.
    path = expected.filePath("missing.wav");
    emit com()->si_selectAudioFile(path);
    EXPECT_EQ(startDir, expected.path());
    EXPECT_TRUE(script.done());
    // Any modal window that no handler expected is listed in unexpected.
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join('\n');
}
