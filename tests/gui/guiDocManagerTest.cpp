// The document GUI manager: the road of one file from opening through saving and closing to
// reopening the project, the question to save, failures and cancels, a project whose audio
// file has moved, the recent-files list, and the hidden views with their titles.
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/kernel/synthRecording.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/dialogs/CreateRecogDocDlg.h"
#include "gui/dialogs/QueryAudioFileDlg.h"
#include "gui/dialogs/WindowDlg.h"
#include "gui/managers/messageBoxes.h"
#include "gui/dialogs/ui_CreateRecogDocDlg.h"
#include "gui/dialogs/ui_QueryAudioFileDlg.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/recogView/AbstractView.h"
#include "gui/recogView/RecogView.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "memoryFault.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

class GuiDocManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        recordings = new QTemporaryDir;
        synthRecording::writeRecording(recordings->filePath("rec.wav"), synthRecording::Rate, 0, 1.0);
    }
    static void TearDownTestSuite()
    {
        delete recordings;
        recordings = nullptr;
    }
    void SetUp() override
    {
        QSettings().clear();
        setErrReportHandler(nullptr);
        kernel = std::make_unique<Kernel>();
        gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
        manager = gui->guiDocManag();
        ASSERT_NE(manager, nullptr);
        docs = kernel->docManag();
        // Each test works on its own copy, so that moving the audio file disturbs no other test.
        wav = dir.filePath("rec.wav");
        ASSERT_TRUE(QFile::copy(recordings->filePath("rec.wav"), wav));
    }
    void TearDown() override
    {
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join('\n');
        gui.reset();
        kernel.reset();
    }

    // The background recognition of a new document ends by itself; saving waits for it. A
    // recognition that does not end within a minute fails the test instead of hanging it.
    static ::testing::AssertionResult waitUntilFinished(AbstractDoc* doc)
    {
        auto* recog = qobject_cast<RecogDoc*>(doc);
        if (!recog || QTest::qWaitFor([recog] { return !recog->editor->isFinishing(); }, 60000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the background recognition did not end within a minute";
    }

    void acceptCreation()
    {
        script.then<CreateRecogDocDlg>([](CreateRecogDocDlg* dlg) {
            dlg->form()->buBox->button(QDialogButtonBox::Ok)->click();
        });
    }
    void chooseFile(const QString& path, QString* proposed = nullptr)
    {
        script.then<QFileDialog>([path, proposed](QFileDialog* dlg) {
            if (proposed)
                *proposed = dlg->selectedFiles().value(0);
            dlg->selectFile(path);
            QMetaObject::invokeMethod(dlg, "accept");
        });
    }
    void answerBox(QMessageBox::StandardButton button, QString* text = nullptr)
    {
        script.then<QMessageBox>([button, text](QMessageBox* box) {
            if (text)
                *text = box->text();
            box->button(button)->click();
        });
    }
    AbstractDoc* openAudio()
    {
        acceptCreation();
        AbstractDoc* doc = manager->openFile(wav);
        EXPECT_TRUE(waitUntilFinished(doc));
        return doc;
    }
    // A project saved beside its audio file (through Save As, with its hint), then closed.
    QString saveProjectAndClose()
    {
        AbstractDoc* doc = openAudio();
        const QString project = dir.filePath("rec.mrvnp");
        chooseFile(project);
        answerBox(QMessageBox::Ok);
        EXPECT_TRUE(manager->saveFile(doc, true));
        manager->action(GuiDocManager::ActClose)->trigger();
        return project;
    }

    AppStateGuard appState;
    QTemporaryDir dir;
    QString wav;
    ModalScript script;
    std::unique_ptr<Kernel> kernel;
    std::unique_ptr<Gui> gui;
    GuiDocManager* manager = nullptr;
    DocManager* docs = nullptr;

    static inline QTemporaryDir* recordings = nullptr;
};

} // namespace

TEST_F(GuiDocManagerTest, RoadOfOneFileFromAudioToProjectAndBack)
{
    QStringList events;
    QObject::connect(manager, &GuiDocManager::si_viewCreated, [&](AbstractView*) { events << "created"; });
    QObject::connect(manager, &GuiDocManager::si_currViewChanged, [&](AbstractView* v) { events << (v ? "current" : "none"); });

    acceptCreation();
    AbstractDoc* doc = manager->openFile(wav);
    ASSERT_NE(doc, nullptr) << qPrintable(docs->lastError());
    EXPECT_TRUE(script.done());
    EXPECT_EQ(events, QStringList({"created", "current"}));
    ASSERT_NE(manager->currView(), nullptr);
    EXPECT_EQ(manager->currView()->doc(), doc);
    EXPECT_EQ(manager->currDocView(doc), manager->currView());
    EXPECT_EQ(manager->docViews(doc).size(), 1);
    EXPECT_EQ(manager->recentFiles().value(0), wav);
    EXPECT_TRUE(waitUntilFinished(doc));
    EXPECT_TRUE(manager->action(GuiDocManager::ActSave)->isEnabled());
    // A view state that the project is to carry.
    auto* view = qobject_cast<RecogView*>(manager->currView());
    ASSERT_NE(view, nullptr);
    RecogViewSettings settings = view->viewSettings();
    settings.showOnsets = !settings.showOnsets;
    view->setViewSettings(settings);

    // Saving a project made from audio proposes the audio path with the project suffix, takes
    // the audio file's place in the recent files and reminds the user to keep the audio file.
    const QString project = dir.filePath("saved.mrvnp");
    QString proposed;
    QString hint;
    chooseFile(project, &proposed);
    answerBox(QMessageBox::Ok, &hint);
    ASSERT_TRUE(manager->saveFile(doc, false));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(proposed, dir.filePath("rec.mrvnp"));
    EXPECT_EQ(hint, "Wichtiger Hinweis zum Projekt");
    EXPECT_EQ(manager->recentFiles().value(0), project);
    EXPECT_FALSE(manager->recentFiles().contains(wav));
    EXPECT_FALSE(doc->isModified());

    // Saved under a project name, it saves again without a dialog.
    ASSERT_TRUE(manager->saveFile(doc, false));

    events.clear();
    manager->action(GuiDocManager::ActClose)->trigger();
    EXPECT_EQ(events, QStringList({"none"}));
    EXPECT_EQ(manager->currView(), nullptr);
    EXPECT_TRUE(manager->docViews(doc).isEmpty());
    EXPECT_TRUE(docs->docs().isEmpty());
    EXPECT_FALSE(manager->action(GuiDocManager::ActClose)->isEnabled());

    AbstractDoc* reopened = manager->openFile(project);
    ASSERT_NE(reopened, nullptr) << qPrintable(docs->lastError());
    EXPECT_EQ(reopened->fileName(), project);
    EXPECT_EQ(manager->currView()->doc(), reopened);
    auto* reopenedView = qobject_cast<RecogView*>(manager->currView());
    ASSERT_NE(reopenedView, nullptr);
    EXPECT_EQ(reopenedView->viewSettings(), settings) << "the first view takes the state stored in the project";

    // A further view starts from the state of the document's current view.
    settings.showBarNumbers = !settings.showBarNumbers;
    reopenedView->setViewSettings(settings);
    manager->action(GuiDocManager::ActWindowNew)->trigger();
    auto* second = qobject_cast<RecogView*>(manager->docViews(reopened).value(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->viewSettings(), settings);

    // The open project again: no question, only the recent files move.
    manager->addToRecentFiles(wav);
    EXPECT_EQ(manager->openFile(project), reopened);
    EXPECT_EQ(manager->recentFiles().value(0), project);
    EXPECT_EQ(docs->docs().size(), 1);
    EXPECT_EQ(manager->currView(), second);
}

TEST_F(GuiDocManagerTest, QuestionToSaveComesBeforeTheOpenDocumentCloses)
{
    AbstractDoc* first = openAudio();
    ASSERT_NE(first, nullptr);
    first->setModified(true);

    // Cancel keeps everything as it was.
    QString question;
    answerBox(QMessageBox::Cancel, &question);
    EXPECT_EQ(manager->openFile(wav), nullptr);
    EXPECT_EQ(question, plainMsgText(QString("Das Projekt '%1' wurde verändert.").arg(first->title())));
    EXPECT_EQ(docs->currDoc(), first);
    EXPECT_EQ(manager->currView()->doc(), first);

    // Discard closes it, and the same audio file starts a new project.
    answerBox(QMessageBox::Discard);
    acceptCreation();
    AbstractDoc* second = manager->openFile(wav);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(docs->docs(), QList<AbstractDoc*>({second}));
    EXPECT_TRUE(waitUntilFinished(second));
}

// The save dialog, the question to save and the busy cursor all let events through, and a file
// handed over meanwhile closes the open document. The step that waited must then leave the
// document alone: saving, asking about or closing it again would touch a deleted document.
TEST_F(GuiDocManagerTest, DocumentClosedWhileAStepWaitsIsLeftAlone)
{
    const QString project = dir.filePath("named.mrvnp");
    const struct {
        const char* what;
        bool named;
        bool modified;
        std::function<void()> answer;
        std::function<bool(AbstractDoc*)> step;
        bool result;
    } cases[] = {
        {"saving, under the save dialog", false, false, [&] { chooseFile(project); },
         [&](AbstractDoc* doc) { return manager->saveFile(doc, true); }, false},
        {"saving, under the busy cursor", true, false, [] {},
         [&](AbstractDoc* doc) { return manager->saveFile(doc, false); }, false},
        {"asking to save, under the question", false, true, [&] { answerBox(QMessageBox::Save); },
         [&](AbstractDoc* doc) { return manager->askForSave(doc); }, true},
        {"closing, under the busy cursor", false, false, [] {},
         [&](AbstractDoc* doc) { return manager->closeDoc(doc); }, true},
    };
    for (const auto& c : cases) {
        AbstractDoc* doc = docs->createEmptyDoc(AbstractDoc::DocTypeRecog);
        ASSERT_NE(doc, nullptr) << c.what;
        if (c.named) {
            doc->setFileName(project);
            doc->setHasRealFileName(true);
        }
        doc->setModified(c.modified);
        c.answer();
        // The close of the hand-over, on the first turn of whichever loop comes first.
        QMetaObject::invokeMethod(docs, [this, doc] { docs->closeDoc(doc); }, Qt::QueuedConnection);
        EXPECT_EQ(c.step(doc), c.result) << c.what;
        EXPECT_TRUE(script.done()) << c.what;
        EXPECT_TRUE(docs->docs().isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(project)) << c.what;
    }
}

TEST_F(GuiDocManagerTest, FailuresAndCancelsWhileOpening)
{
    // Cancelling the creation dialog is no error: nothing shown, nothing listed.
    script.then<CreateRecogDocDlg>([](CreateRecogDocDlg* dlg) { dlg->reject(); });
    EXPECT_EQ(manager->openFile(wav), nullptr);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(docs->docs().isEmpty());
    EXPECT_FALSE(manager->recentFiles().contains(wav));

    // A suffix no document opens: the message, and the path leaves the recent files.
    const QString text = dir.filePath("notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    manager->addToRecentFiles(text);
    QString shown;
    script.then<QMessageBox>([&](QMessageBox* box) {
        shown = box->text() + " / " + box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(manager->openFile(text), nullptr);
    EXPECT_EQ(shown, "Datei öffnen / " + plainMsgText("Fehler: Unbekannte Dateiendung 'txt'."));
    EXPECT_FALSE(manager->recentFiles().contains(text));
    EXPECT_TRUE(docs->docs().isEmpty());

    // A recording too long for the memory: its message, the same way, and the program goes on.
    acceptCreation();
    script.then<QMessageBox>([&](QMessageBox* box) {
        shown = box->text() + " / " + box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    memoryFault::arm("spectrum frames");
    EXPECT_EQ(manager->openFile(wav), nullptr);
    memoryFault::arm(nullptr);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(shown, "Datei öffnen / " + plainMsgText(RecogDoc::outOfMemoryMessage(wav)));
    EXPECT_TRUE(docs->docs().isEmpty());
}

TEST_F(GuiDocManagerTest, ProjectWhoseAudioFileMovedIsOpenedWithTheChosenFile)
{
    const QString project = saveProjectAndClose();
    ASSERT_TRUE(script.done());
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath("moved.wav");
    ASSERT_TRUE(QFile::rename(wav, moved));

    // Cancelled: no document, no message.
    script.then<QueryAudioFileDlg>([](QueryAudioFileDlg* dlg) { dlg->reject(); });
    EXPECT_EQ(manager->openFile(project), nullptr);
    EXPECT_TRUE(docs->docs().isEmpty());

    bool forceOffered = true;
    script.then<QueryAudioFileDlg>([&](QueryAudioFileDlg* dlg) {
        forceOffered = dlg->form()->buForce->isVisibleTo(dlg);
        dlg->form()->buSelect->click();
    });
    chooseFile(moved);
    AbstractDoc* doc = manager->openFile(project);
    ASSERT_NE(doc, nullptr) << qPrintable(docs->lastError());
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(forceOffered) << "a missing file cannot be used anyway";
    auto* recog = qobject_cast<RecogDoc*>(doc);
    ASSERT_NE(recog, nullptr);
    EXPECT_EQ(recog->contentInfo.audioFileInfo.fileSearchPath(2, QString()), moved);
}

TEST_F(GuiDocManagerTest, RecentFilesKeepTheExamplesAtTheEnd)
{
    const QList<ExampleFile> examples = docs->exampleFiles();
    ASSERT_EQ(examples.size(), 3);
    QStringList exampleTail;
    for (const ExampleFile& example : examples)
        exampleTail << example.path;
    EXPECT_EQ(manager->recentFiles(), exampleTail) << "a fresh start lists the examples";

    // 25 stored paths: the first 17 in stored order, then the examples.
    QStringList stored;
    for (int i = 0; i < 25; ++i)
        stored << QStringLiteral("/music/%1.mrvnp").arg(i);
    QSettings().setValue("gui/guiDocManager/recentFiles", stored);
    {
        QPointer<GuiDocManager> owner;
        std::unique_ptr<GuiDocManager> fresh(new GuiDocManager(owner));
        EXPECT_EQ(fresh->recentFiles(), stored.mid(0, 17) + exampleTail);
    }
    // The manager above took the view seam with it; this test's manager answers no views now,
    // which the rest of the test does not need.

    QSignalSpy changed(manager, &GuiDocManager::si_recentFilesChanged);
    manager->addToRecentFiles("/a.mrvnp");
    manager->addToRecentFiles("/b.mrvnp");
    EXPECT_EQ(changed.count(), 2);
    manager->addToRecentFiles("/a.mrvnp");  // moves to the front without a duplicate
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(manager->recentFiles().mid(0, 2), QStringList({"/a.mrvnp", "/b.mrvnp"}));
    EXPECT_EQ(manager->recentFiles().count("/a.mrvnp"), 1);
    manager->addToRecentFiles("/a.mrvnp");  // already first
    manager->addToRecentFiles(examples[1].path);  // an example keeps its place
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(manager->recentFiles().mid(2), exampleTail);

    // The entries' texts: mnemonics for the first nine, long names cut in the middle.
    const QString longName = QString(57, QChar('x')) + ".wav";  // 61 characters
    manager->addToRecentFiles("/m/" + longName);
    for (int i = 0; i < 9; ++i)
        manager->addToRecentFiles(QStringLiteral("/m/%1.wav").arg(i));
    const QList<QAction*> actions = manager->recentFileActions();
    ASSERT_EQ(actions.size(), 20);
    EXPECT_EQ(actions[0]->text(), "&1 8.wav");
    EXPECT_EQ(actions[0]->data().toString(), "/m/8.wav");
    const QString tenth = actions[9]->text();
    EXPECT_EQ(tenth.size(), 60) << "no mnemonic on the tenth entry, and cut to 60 characters";
    EXPECT_TRUE(tenth.contains("...")) << tenth;
    EXPECT_FALSE(tenth.startsWith('&'));
    EXPECT_EQ(actions[11]->data().toString(), "/b.mrvnp");
    EXPECT_TRUE(actions[14]->isVisible());
    EXPECT_FALSE(actions[15]->isVisible());

    manager->writeSettings();
    EXPECT_EQ(QSettings().value("gui/guiDocManager/recentFiles").toStringList(), manager->recentFiles());
}

TEST_F(GuiDocManagerTest, ViewsOfADocumentAndTheirTitles)
{
    AbstractDoc* doc = docs->createEmptyDoc(AbstractDoc::DocTypeRecog);
    ASSERT_NE(doc, nullptr);
    AbstractView* first = manager->currView();
    ASSERT_NE(first, nullptr);
    auto title = [](AbstractView* view) { return static_cast<QMdiSubWindow*>(view->parentWidget())->windowTitle(); };
    EXPECT_EQ(title(first), doc->title() + " [*]");

    manager->action(GuiDocManager::ActWindowNew)->trigger();
    const QVector<AbstractView*> views = manager->docViews(doc);
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(title(views[0]), doc->title() + ":1 [*]");
    EXPECT_EQ(title(views[1]), doc->title() + ":2 [*]");
    EXPECT_EQ(manager->currView(), views[1]);

    const QString longTitle = QString(50, QChar('n'));
    doc->setFileName(longTitle);
    EXPECT_EQ(title(views[0]).size(), 40 + 2 + 4);  // cut to 40, then ":1" and " [*]"

    // Closing the current one of two views makes the first remaining view current.
    EXPECT_TRUE(manager->closeView(views[1]));
    EXPECT_EQ(manager->currView(), views[0]);
    EXPECT_EQ(manager->docViews(doc).size(), 1);

    // The last view of a modified document asks; Cancel keeps it, Discard closes the document.
    doc->setModified(true);
    answerBox(QMessageBox::Cancel);
    EXPECT_FALSE(manager->closeView(views[0]));
    EXPECT_EQ(manager->currView(), views[0]);
    QSignalSpy current(manager, &GuiDocManager::si_currViewChanged);
    answerBox(QMessageBox::Discard);
    EXPECT_TRUE(manager->closeView(views[0]));
    EXPECT_EQ(manager->currView(), nullptr);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).value<AbstractView*>(), nullptr);
    EXPECT_TRUE(docs->docs().isEmpty());
}

TEST_F(GuiDocManagerTest, WindowListKeepsAnEntryForTheCurrentView)
{
    AbstractDoc* doc = docs->createEmptyDoc(AbstractDoc::DocTypeRecog);
    for (int i = 1; i < 12; ++i)
        manager->action(GuiDocManager::ActWindowNew)->trigger();
    const QVector<AbstractView*> views = manager->docViews(doc);
    ASSERT_EQ(views.size(), 12);
    ASSERT_EQ(manager->currView(), views[11]);

    const QList<QAction*> list = manager->windowActions();
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(list[i]->isVisible()) << i;
        EXPECT_TRUE(list[i]->text().startsWith(QStringLiteral("&%1 ").arg(i + 1))) << list[i]->text();
        EXPECT_EQ(list[i]->isChecked(), i == 8) << i;
    }
    EXPECT_TRUE(list[8]->text().contains(":12")) << list[8]->text();
    EXPECT_EQ(manager->action(GuiDocManager::ActWindowDlg)->text(), "Weitere &Fenster...");

    // Choosing an entry makes its view current.
    list[2]->trigger();
    EXPECT_EQ(manager->currView(), views[2]);

    WindowDlg dlg(manager, nullptr);
    ASSERT_EQ(dlg.list()->count(), 12);
    EXPECT_TRUE(dlg.list()->item(2)->isSelected());
    EXPECT_EQ(dlg.list()->selectedItems().size(), 1);
    dlg.list()->item(5)->setSelected(true);
    dlg.list()->item(2)->setSelected(false);
    dlg.findChild<QPushButton*>("buWndClose")->click();
    EXPECT_EQ(manager->docViews(doc).size(), 11);
    EXPECT_FALSE(manager->docViews(doc).contains(views[5]));
    EXPECT_EQ(dlg.list()->count(), 11);
}

TEST_F(GuiDocManagerTest, MainWindowCloseAsksToSave)
{
    AbstractDoc* doc = docs->createEmptyDoc(AbstractDoc::DocTypeRecog);
    doc->setModified(true);
    answerBox(QMessageBox::Cancel);
    EXPECT_FALSE(gui->mainWindow()->close());
    EXPECT_TRUE(gui->mainWindow()->isVisible());
    EXPECT_TRUE(QSettings().contains("gui/mainWindow/geometry")) << "settings are written all the same";
}
