// The document manager: opening by suffix, the one-project-per-path rule, saving, closing
// with the current document moving on, and the example recordings' display names.
#include "kernelTestApp.h"
#include "synthRecording.h"

#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogDoc.h"

#include <QSignalSpy>
#include <QTemporaryDir>

// The recording is written once per suite into a temporary folder that all tests share; each test
// builds and discards its own manager.
class DocManagerTest : public KernelAppTest
{
protected:
    static void SetUpTestSuite()
    {
        KernelAppTest::SetUpTestSuite();
        dir = new QTemporaryDir;
        // Capital suffix: suffixes compare without case.
        synthRecording::writeRecording(dir->filePath("rec.WAV"), synthRecording::Rate, 0, 1.0);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
        KernelAppTest::TearDownTestSuite();
    }
    void TearDown() override
    {
        // Closes every open document before deleting the manager, so each test starts with no
        // document.
        for (AbstractDoc* doc : manager->docs())
            manager->closeDoc(doc);
        delete manager.data();
    }
    static QString path(const QString& name) { return dir->filePath(name); }

    static inline QTemporaryDir* dir = nullptr;
    // Declared before `manager`, so it already exists when `manager`'s initialiser passes it to
    // the constructor; the first test expects the constructor to store the new manager in it.
    QPointer<DocManager> owner;
    QPointer<DocManager> manager = new DocManager(owner);
};

TEST_F(DocManagerTest, RegistersItselfAndGoesWithoutADocument)
{
    // The constructor stores itself in the given pointer and registers as `DocManager::current()`;
    // it starts without a current document and offers three examples, the third with vocals.
    EXPECT_EQ(owner, manager);
    EXPECT_EQ(DocManager::current(), manager);
    EXPECT_EQ(manager->currDoc(), nullptr);
    ASSERT_EQ(manager->exampleFiles().size(), 3);
    EXPECT_TRUE(manager->exampleFiles()[2].hasVocals);
}

TEST_F(DocManagerTest, SuffixesOutsideTheTableAreRefused)
{
    // Unknown suffixes and a name without a suffix ("ohne") both return null, and the error names
    // the suffix as `QFileInfo` reads it, which is empty for "ohne".
    for (const char* name : {"alt.mrvsn", "forschung.fspec", "notiz.Txt", "ohne"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(manager->openDoc(path(name)), nullptr);
        EXPECT_EQ(manager->lastError(),
                  QString("Fehler: Unbekannte Dateiendung '%1'.").arg(QFileInfo(name).suffix()));
    }
    EXPECT_TRUE(manager->docs().isEmpty());
}

TEST_F(DocManagerTest, AudioOpensAsANewProjectEachTimeAProjectOnlyOnce)
{
    QSignalSpy created(manager.data(), &DocManager::si_docCreated);
    QSignalSpy current(manager.data(), &DocManager::si_currDocChanged);
    // Each opening of an audio file makes a new document, which becomes current and is signalled,
    // so two openings give two documents, two creations and two current changes.
    AbstractDoc* first = manager->openDoc(path("rec.WAV"));
    ASSERT_NE(first, nullptr) << qPrintable(manager->lastError());
    AbstractDoc* second = manager->openDoc(path("rec.WAV"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager->currDoc(), second);
    EXPECT_EQ(created.count(), 2);
    EXPECT_EQ(current.count(), 2);
    EXPECT_TRUE(first->hasRealFileName());
    EXPECT_EQ(first->title(), "rec.WAV");

    // A project cannot be saved as audio, nor under a name another document uses.
    EXPECT_FALSE(manager->saveDoc(first, path("kopie.wav")));
    EXPECT_EQ(manager->lastError(), "Fehler: Speichern der Datei im Format 'wav' wird nicht unterstützt.");
    const QString project = path("rec.mrvnp");
    // Marked modified so that the save can be seen to clear the flag; the save also gives the
    // document the project path as its name.
    first->setModified(true);
    ASSERT_TRUE(manager->saveDoc(first, project)) << qPrintable(manager->lastError());
    EXPECT_FALSE(first->isModified());
    EXPECT_EQ(first->fileName(), project);
    // Refused because the first document now uses this path.
    EXPECT_FALSE(manager->saveDoc(second, project));
    EXPECT_TRUE(manager->lastError().contains("bereits eine andere Datei"));

    // The saved project is open already.
    EXPECT_EQ(manager->openDoc(project), nullptr);
    EXPECT_EQ(manager->lastError(),
              QString("Fehler: Es ist bereits eine Datei mit dem Dateinamen '%1' geöffnet.").arg(project));
}

TEST_F(DocManagerTest, ClosingMovesTheCurrentDocumentOnAndReportsTheOldPointer)
{
    // Untitled names are numbered, so the second one is "Unbenannt 2"; the newest document becomes
    // current.
    AbstractDoc* a = manager->createEmptyDoc(AbstractDoc::DocTypeRecog);
    AbstractDoc* b = manager->createEmptyDoc(AbstractDoc::DocTypeSound);
    EXPECT_EQ(b->fileName(), "Unbenannt 2");
    ASSERT_EQ(manager->currDoc(), b);

    manager->closeDoc(b);  // the last one: the first becomes current
    EXPECT_EQ(manager->currDoc(), a);

    QStringList order;
    // Connected only after the first close, so only the second close is recorded: the current
    // document changes to null before `si_docClosed` reports the old pointer.
    QObject::connect(manager.data(), &DocManager::si_currDocChanged, [&](AbstractDoc* d) {
        order << (d ? "current" : "current(null)");
    });
    QObject::connect(manager.data(), &DocManager::si_docClosed, [&](AbstractDoc* d) {
        order << (d == a ? "closed" : "closed(other)");
    });
    manager->closeDoc(a);
    EXPECT_EQ(order, QStringList({"current(null)", "closed"}));
    EXPECT_TRUE(manager->docs().isEmpty());
}

TEST_F(DocManagerTest, ExamplesShowTheirDisplayNames)
{
    const ExampleFile example = manager->exampleFiles()[0];
    // Examples are matched by full path, so another folder's "spring.mp3" gives -1; with `true`,
    // `fileNameWithoutPath` gives the display name instead of the file name.
    EXPECT_EQ(manager->exampleFilesInd(example.path), 0);
    EXPECT_EQ(manager->exampleFilesInd(path("spring.mp3")), -1);
    EXPECT_EQ(manager->fileNameWithoutPath(example.path, true), "Beispiel 1 - Frühling.mp3");
    EXPECT_EQ(manager->fileNameWithoutPath(example.path, false), "spring.mp3");

    AbstractDoc* doc = manager->createEmptyDoc(AbstractDoc::DocTypeSound);
    doc->setFileName(example.path);
    doc->setHasRealFileName(true);
    EXPECT_EQ(doc->title(), example.name);
}

TEST_F(DocManagerTest, SavingAnExampleAsAProjectMakesItTheUsersOwn)
{
    AbstractDoc* doc = manager->openDoc(path("rec.WAV"));
    ASSERT_NE(doc, nullptr) << qPrintable(manager->lastError());
    // The example flag signals only real changes, and saving as a project clears it and signals
    // false.
    EXPECT_FALSE(doc->isExample()) << "a recording outside the examples folder";

    QSignalSpy example(doc, &AbstractDoc::si_exampleChanged);
    doc->setExample(true);
    doc->setExample(true);
    ASSERT_EQ(example.count(), 1) << "only a change is signalled";
    EXPECT_TRUE(example[0][0].toBool());

    ASSERT_TRUE(manager->saveDoc(doc, path("eigenes.mrvnp"))) << qPrintable(manager->lastError());
    EXPECT_FALSE(doc->isExample());
    ASSERT_EQ(example.count(), 2);
    EXPECT_FALSE(example[1][0].toBool());
}
