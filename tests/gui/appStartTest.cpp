/*
 * Tests program start and the hand-over of files from a later instance to a running one. The plain
 * tests cover AppConfig storage, choosing the file from the command line, the list of translators
 * per language, the configuration files, the edition and folder layout, and the text for files
 * that were not opened. FileHandOverTest gives each test its own application name. HandOverGuiTest
 * builds on it a Kernel, a Gui and a running instance, wired together as the program wires them,
 * and plays the dialogs through a ModalScript while later instances send a recording. Each answer
 * is queued before the later start, since the dialogs open while its message is being handled.
 */
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/guiTestApp.h"
#include "tests/kernel/synthRecording.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/dialogs/CreateRecogDocDlg.h"
#include "gui/dialogs/ui_CreateRecogDocDlg.h"
#include "gui/managers/App.h"
#include "gui/managers/AppConfig.h"
#include "gui/managers/FileHandOver.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/messageBoxes.h"
#include "identity.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "memoryFault.h"
#include "mrvHelper/SingleApplicationPrivate.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <string>

namespace {

// A failing ASSERT here ends only this helper; the calling test goes on but is marked as failed.
void writeFile(const QString& path, const QByteArray& content = QByteArray())
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(AppConfigTest, WritesOnlyKeysThatLeftTheirDefault)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("app"));

    AppConfig config;
    // With true the config is written, but keys still at their default are not, so nothing is
    // stored.
    config.serialize(&settings, QStringLiteral("config"), true);
    EXPECT_TRUE(settings.allKeys().isEmpty()) << "a fresh store stays empty";

    config.allowSeveralInstances = false;
    config.serialize(&settings, QStringLiteral("config"), true);
    config.allowSeveralInstances = true;
    config.serialize(&settings, QStringLiteral("config"), true);
    // Setting the flag back to its default after it was written leaves the key in the store with
    // the default value; the key is not removed.
    EXPECT_EQ(settings.allKeys(), QStringList{QStringLiteral("config/allowSeveralInstances")});
    EXPECT_EQ(settings.value(QStringLiteral("config/allowSeveralInstances")).toBool(), true);

    config.useSystemProxy = true;
    config.serialize(&settings, QStringLiteral("config"), true);
    EXPECT_EQ(settings.value(QStringLiteral("config/useSystemProxy")).toBool(), true);
    // The proxy flag of the running program is never stored.
    EXPECT_FALSE(settings.contains(QStringLiteral("config/useSystemProxyAtStart")));
    EXPECT_EQ(settings.group(), QStringLiteral("app")) << "the subgroup is left again";
}

TEST(AppConfigTest, ReadingStartsFromTheDefaultsAndRemembersTheProxyAtStart)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    const struct {
        const char* what;
        QVariant allow;
        QVariant proxy;
        bool allowRead;
        bool proxyRead;
    } cases[] = {
        {"missing keys", QVariant(), QVariant(), true, false},
        {"both changed", false, true, false, true},
        {"no booleans", QStringLiteral("maybe"), QStringLiteral("7"), true, false},
    };
    for (const auto& c : cases) {
        settings.clear();
        if (c.allow.isValid())
            settings.setValue(QStringLiteral("config/allowSeveralInstances"), c.allow);
        if (c.proxy.isValid())
            settings.setValue(QStringLiteral("config/useSystemProxy"), c.proxy);
        AppConfig config;
        // Each field starts out opposite to the expected result, so a read that leaves it alone
        // fails. Missing keys and values that are not booleans give the defaults (several
        // instances allowed, no system proxy), and useSystemProxyAtStart follows whatever
        // useSystemProxy was read as.
        config.allowSeveralInstances = !c.allowRead;
        config.useSystemProxyAtStart = !c.proxyRead;
        config.serialize(&settings, QStringLiteral("config"), false);
        EXPECT_EQ(config.allowSeveralInstances, c.allowRead) << c.what;
        EXPECT_EQ(config.useSystemProxy, c.proxyRead) << c.what;
        EXPECT_EQ(config.useSystemProxyAtStart, c.proxyRead) << c.what;
    }
}

TEST(AppStartTest, CommandLineNamesTheFirstExistingFileWithASuffix)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Lied.mrvnp"));
    const QString noSuffix = dir.filePath(QStringLiteral("Lied"));
    const QString exe = dir.filePath(QStringLiteral("setup.EXE"));
    for (const QString& path : {project, noSuffix, exe})
        writeFile(path);
    const QString missing = dir.filePath(QStringLiteral("fehlt.wav"));

    const struct {
        const char* what;
        QStringList arguments;
        QString file;
    } cases[] = {
        {"program only", {QStringLiteral("/opt/bin/morvane-notara")}, QString()},
        {"skips options, no suffix, exe and missing files",
         {QStringLiteral("/opt/bin/morvane-notara"), QStringLiteral("-moduleDir=/x"), noSuffix, exe, missing, project},
         project},
        {"the first one wins", {project, dir.filePath(QStringLiteral("setup.EXE"))}, project},
    };
    // Options, a file without a suffix, the .EXE file and a missing file are passed over, and the
    // first file that remains is taken.
    for (const auto& c : cases)
        EXPECT_EQ(FileHandOver::cmdLineFile(c.arguments), c.file) << c.what;
}

TEST(AppStartTest, LanguageChoosesTheTranslators)
{
    using T = App::TranslatorFile;
    const QString dir = QStringLiteral("/t");
    const QString qt = QStringLiteral("/qt");
    const QString incl = QStringLiteral(":/include/transl");
    const QString helper = QStringLiteral(":/mrvHelper/transl");
    // Each entry is a translation file name and the folder it is read from, in the order
    // translatorFiles must return them. German gets only Qt's translations, each first from the Qt
    // folder and then from the program folder. "gb" and "un" get only the program's English files,
    // named gb and us. Finnish gets both kinds.
    const struct {
        const char* language;
        QVector<T> files;
    } cases[] = {
        {"de",
         {{"qtbase_de", qt},
          {"qtbase_de", dir},
          {"qtmultimedia_de", qt},
          {"qtmultimedia_de", dir},
          {"qtscript_de", qt},
          {"qtscript_de", dir}}},
        {"gb", {{"mrvSonarium_gb", dir}, {"include_en", incl}, {"mrvHelper_gb", helper}}},
        {"un", {{"mrvSonarium_us", dir}, {"include_en", incl}, {"mrvHelper_us", helper}}},
        {"fi",
         {{"qtbase_fi", qt},
          {"qtbase_fi", dir},
          {"qtmultimedia_fi", qt},
          {"qtmultimedia_fi", dir},
          {"qtscript_fi", qt},
          {"qtscript_fi", dir},
          {"mrvSonarium_fi", dir},
          {"include_fi", incl},
          {"mrvHelper_fi", helper}}},
    };
    for (const auto& c : cases) {
        const QVector<T> files = App::translatorFiles(QString::fromLatin1(c.language), dir, qt);
        EXPECT_EQ(files, c.files) << c.language;
    }
}

TEST(AppStartTest, GermanTranslatorsTranslateQtsOwnButtons)
{
    if (!QFile::exists(App::qtTranslationsDir() + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's German translation is not installed in " << App::qtTranslationsDir().toStdString();

    const QTemporaryDir programDir; // the program ships no Qt translation of its own here
    const QList<QTranslator*> translators = App::installTranslators(
        *qApp, App::translatorFiles(QStringLiteral("de"), programDir.path(), App::qtTranslationsDir()));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    // The caller owns the returned translators, so they are removed and freed before the check; a
    // failing expectation then cannot leave German installed for later tests.
    for (QTranslator* translator : translators) {
        qApp->removeTranslator(translator);
        delete translator;
    }
    EXPECT_EQ(cancel, QStringLiteral("Abbrechen"));
}

TEST(AppStartTest, ConfigurationFilesGiveLanguageAndResearchMode)
{
    QTemporaryDir dir;
    EXPECT_EQ(App::readLanguage(dir.path()), QStringLiteral("de")) << "no distrib.ini";
    EXPECT_FALSE(App::readForschung(dir.path())) << "no forschung.ini";
    // Both files are read as key=value lines from the given folder.
    writeFile(dir.filePath(QStringLiteral("distrib.ini")), "language=fi\n");
    writeFile(dir.filePath(QStringLiteral("forschung.ini")), "forschung=true\n");
    EXPECT_EQ(App::readLanguage(dir.path()), QStringLiteral("fi"));
    EXPECT_TRUE(App::readForschung(dir.path()));
}

TEST(AppStartTest, EditionAndFolders)
{
    EXPECT_EQ(App::version(), QStringLiteral("1.0.0.2"));
    EXPECT_EQ(App::version3(), QStringLiteral("1.0 - 00"));
    EXPECT_EQ(App::variant(), QStringLiteral("light"));
    EXPECT_TRUE(App::isVariantLight());
    EXPECT_FALSE(App::isVariantFull());
    // The tree around bin/: every folder lies beside it.
    const QString module = App::moduleDir();
    // The module folder is the parent of the folder that holds the executable.
    EXPECT_EQ(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath(),
              QDir(module).canonicalPath());
    EXPECT_EQ(App::configDir(), module + QStringLiteral("/config"));
    EXPECT_EQ(App::pluginDir(), module + QStringLiteral("/plugins"));
    // A folder on the command line never supplies native code.
    const QString devPlugins = App::pluginDirOf({QStringLiteral("prg"), QStringLiteral("-moduleDir=/tmp/fremd")});
    EXPECT_FALSE(devPlugins.startsWith(QStringLiteral("/tmp/fremd")));
    // With -moduleDir given, plugins come from a stage/plugins folder instead.
    EXPECT_TRUE(devPlugins.endsWith(QStringLiteral("/stage/plugins")));
    EXPECT_EQ(App::helpDir(), module + QStringLiteral("/help"));
    EXPECT_TRUE(QDir(App::docDir()).exists());
    EXPECT_TRUE(App::docDir().endsWith(QStringLiteral("/morvane notara")));
}

struct FileHandOverTest : ::testing::Test {
    // Captured when the fixture is constructed, before SetUp renames the application, and restored
    // in TearDown.
    QString savedName = QCoreApplication::applicationName();
    // A unique name keeps this test's instances from meeting instances of other tests.
    void SetUp() override { QCoreApplication::setApplicationName(ipcTest::uniquePrgName()); }
    void TearDown() override { QCoreApplication::setApplicationName(savedName); }
};

TEST_F(FileHandOverTest, OnlyASecondStartThatMayNotRunHandsOver)
{
    AppConfig several;
    AppConfig single;
    single.allowSeveralInstances = false;
    // A hand-over is needed only when this start is not the first one and several instances are
    // not allowed.
    EXPECT_TRUE(FileHandOver::mustHandOver(true, single));
    EXPECT_FALSE(FileHandOver::mustHandOver(true, several));
    EXPECT_FALSE(FileHandOver::mustHandOver(false, single));
}

// The running instance and a later start, in one process: what the later one sends reaches the
// running one as a file to open.
TEST_F(FileHandOverTest, ActivateReachesTheRunningInstance)
{
    using D = MrvHelper::SingleApplicationPrivate;
    // Per-user mode, in which the running instance is told of each secondary start.
    const D::Options mode = D::ModePerUser | D::ModeNotifyOnSecondary;
    D running;
    ASSERT_TRUE(running.start(true, mode, 100));
    ASSERT_TRUE(running.isPrimary());
    FileHandOver receiver;
    QObject::connect(&running, &D::receivedMessage, &receiver, &FileHandOver::on_receivedMessage);
    QSignalSpy opened(&receiver, &FileHandOver::si_fileOpen);

    const QString file = QDir::temp().filePath(QStringLiteral("Grüße.mrvnp"));
    // Sends a file name with non-ASCII characters and then an empty name; both must arrive
    // unchanged.
    for (const QString& sent : {file, QString()}) {
        D later;
        ASSERT_TRUE(later.start(true, mode, 100));
        ASSERT_FALSE(later.isPrimary());
        ASSERT_TRUE(later.sendMessage(FileHandOver::message(sent), 100));
        const int before = opened.size();
        // Waits in steps of up to one second until the signal count grows or a wait times out.
        while (opened.size() == before && opened.wait(1000)) {
        }
        ASSERT_EQ(opened.size(), before + 1);
        EXPECT_EQ(opened.last()[0].toString(), sent);
        EXPECT_EQ(receiver.lastFileOpen(), sent);
    }

    // Other messages are ignored; the last file stays.
    receiver.on_receivedMessage(3, QByteArray("OPEN\r/a.wav"));
    // The count stays at the two signals from the loop.
    EXPECT_EQ(opened.size(), 2);
}

namespace {

using SingleInstance = MrvHelper::SingleApplicationPrivate;
const SingleInstance::Options kProgramMode = SingleInstance::ModePerUser | SingleInstance::ModeNotifyOnSecondary;

// The running program as main builds it, with several instances switched off in its settings (kept
// in the test's own folder), and later starts that hand it a recording and end at once.
struct HandOverGuiTest : FileHandOverTest
{
    void SetUp() override
    {
        FileHandOverTest::SetUp();
        // The settings are cleared first, so this is the only value that differs from the
        // defaults.
        QSettings().clear();
        QSettings().setValue(SETTINGS_APP + QStringLiteral("/config/allowSeveralInstances"), false);
        setErrReportHandler(nullptr);
        kernel = std::make_unique<Kernel>();
        gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
        ASSERT_TRUE(running.start(true, kProgramMode, 100));
        ASSERT_TRUE(running.isPrimary());
        QObject::connect(&running, &SingleInstance::receivedMessage, &receiver, &FileHandOver::on_receivedMessage);
        // Every file the receiver gets goes on to the Gui, which is the path a hand-over takes in
        // the program.
        QObject::connect(&receiver, &FileHandOver::si_fileOpen, gui.get(), &Gui::on_fileOpen);
        wav = dir.filePath(QStringLiteral("Lied.wav"));
        synthRecording::writeRecording(wav, synthRecording::Rate, 0, 1.0);
    }
    void TearDown() override
    {
        // Disarms any fault a failed test left armed before the GUI is torn down.
        memoryFault::arm(nullptr);
        // Any dialog the script collected as unexpected fails the test.
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join('\n');
        gui.reset();
        kernel.reset();
        FileHandOverTest::TearDown();
    }

    // A later start: it reads the settings, finds the running instance, hands the file over and ends.
    static void startLater(const QString& file)
    {
        QSettings settings;
        settings.beginGroup(SETTINGS_APP);
        AppConfig config;
        // Reads the settings stored in SetUp, so allowSeveralInstances is false here.
        config.serialize(&settings, QStringLiteral("config"), false);
        SingleInstance later;
        ASSERT_TRUE(later.start(true, kProgramMode, 100));
        // This start is secondary and may not run on its own, so it must hand over.
        ASSERT_TRUE(FileHandOver::mustHandOver(!later.isPrimary(), config));
        // Returns once the message is sent; the later instance is destroyed at the end of this
        // function, while the running one may still be handling the message.
        ASSERT_TRUE(later.sendMessage(FileHandOver::message(file), 100));
    }
    void answerCreation(QDialogButtonBox::StandardButton button)
    {
        // Queues an answer for the next creation dialog that clicks the given button of its button
        // box.
        script.then<CreateRecogDocDlg>(
            [button](CreateRecogDocDlg* dlg) { dlg->form()->buBox->button(button)->click(); });
    }
    // Until the script has been played and no dialog is open any more.
    ::testing::AssertionResult scriptPlayed()
    {
        // Waits up to 30 s.
        if (QTest::qWaitFor([this] { return script.done() && !QApplication::activeModalWidget(); }, 30000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the dialogs did not come as expected";
    }
    ::testing::AssertionResult opened(const QString& file)
    {
        DocManager* docs = kernel->docManag();
        if (!QTest::qWaitFor([docs] { return !docs->docs().isEmpty(); }, 30000))
            return ::testing::AssertionFailure() << "nothing was opened";
        // The first document must carry the name of the file that was handed over.
        if (docs->docs().first()->fileName() != file)
            return ::testing::AssertionFailure() << "opened " << docs->docs().first()->fileName();
        return ::testing::AssertionSuccess();
    }

    // Declared first, so it is destroyed after all the other members.
    AppStateGuard appState;
    QTemporaryDir dir;
    QString wav;
    ModalScript script;
    std::unique_ptr<Kernel> kernel;
    std::unique_ptr<Gui> gui;
    SingleInstance running;
    FileHandOver receiver;
};

} // namespace

// The creation dialog runs inside the handling of the hand-over, while the later start has long gone.
TEST_F(HandOverGuiTest, HandedOverRecordingOpensAfterTheCreationDialogThoughTheSenderHasGone)
{
    // Four creation dialogs in a row, each from its own later start, are cancelled; only the
    // fifth, answered with Ok, opens the recording.
    for (int i = 0; i < 4; ++i) {
        answerCreation(QDialogButtonBox::Cancel);
        startLater(wav);
        ASSERT_TRUE(scriptPlayed()) << i;
    }
    EXPECT_TRUE(kernel->docManag()->docs().isEmpty()) << "Abbrechen opens nothing";
    answerCreation(QDialogButtonBox::Ok);
    startLater(wav);
    EXPECT_TRUE(opened(wav));
}

// Memory that runs out while the recording is read (after the creation dialog) or already while its
// empty document is made (before it): the message says so, and the next hand-over opens its file.
TEST_F(HandOverGuiTest, HandOverAfterAnOutOfMemoryMessageStillOpensItsFile)
{
    for (const char* point : {"spectrum frames", "tone caches"}) {
        SCOPED_TRACE(point);
        // "spectrum frames" is hit only after the creation dialog, so an Ok answer is queued for
        // it; "tone caches" is hit before that dialog shows, so no answer is queued.
        if (point == std::string("spectrum frames"))
            answerCreation(QDialogButtonBox::Ok);
        QString shown;
        script.then<QMessageBox>([&](QMessageBox* box) {
            shown = box->informativeText();
            box->button(QMessageBox::Ok)->click();
        });
        memoryFault::arm(point);
        startLater(wav);
        ASSERT_TRUE(scriptPlayed());
        // Disarmed before the next round arms the other point and before the final opening, which
        // must succeed.
        memoryFault::arm(nullptr);
        // The message must report that memory ran out.
        EXPECT_TRUE(shown.contains(QStringLiteral("Nicht genügend Arbeitsspeicher"))) << shown;
        EXPECT_TRUE(kernel->docManag()->docs().isEmpty());
    }

    answerCreation(QDialogButtonBox::Ok);
    startLater(wav);
    EXPECT_TRUE(opened(wav));
}

// The busy cursor of an opening lets waiting events through before the current document is closed,
// at a moment without a dialog. A hand-over that comes then is dropped as one during a dialog is:
// opening it there would close the document under the opening that is under way. The user is told
// once the opening has ended.
TEST_F(HandOverGuiTest, HandOverDuringAnOpeningIsDroppedAndNamed)
{
    DocManager* docs = kernel->docManag();
    // With a current document in place, opening wav has to close that document first.
    docs->setCurrDoc(docs->createEmptyDoc(AbstractDoc::DocTypeRecog));
    const QString other = dir.filePath(QStringLiteral("Anders.wav"));
    ASSERT_TRUE(QFile::copy(wav, other));
    QMetaObject::invokeMethod(
        &receiver, [this, other] { receiver.handOver(other); }, Qt::QueuedConnection);
    answerCreation(QDialogButtonBox::Ok);
    QString told;
    script.then<QMessageBox>([&](QMessageBox* box) {
        told = box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    gui->on_fileOpen(wav);
    EXPECT_TRUE(scriptPlayed());
    // A single document: wav replaced the current one, and other was not opened.
    EXPECT_EQ(docs->docs().size(), 1);
    EXPECT_TRUE(opened(wav));
    // The notice names the dropped file, matching the text Gui builds for it.
    EXPECT_EQ(told, plainMsgText(Gui::unopenedFilesText({other})));
}

// A second hand-over while the first file is read, in the creation dialog: the document is still
// named after the file it was read from (the window title, the score's title and the recent files
// follow that name), the second file is not opened, and the user is told which file that was.
TEST_F(HandOverGuiTest, HandOverWhileAFileIsReadLeavesItsDocumentItsOwnName)
{
    const QString other = dir.filePath(QStringLiteral("Anders.wav"));
    ASSERT_TRUE(QFile::copy(wav, other));
    // Inside the first file's creation dialog, a second later start sends other, and the dialog is
    // answered only after the receiver has that file.
    script.then<CreateRecogDocDlg>([&](CreateRecogDocDlg* dlg) {
        startLater(other);
        EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.lastFileOpen() == other; }, 30000));
        dlg->form()->buBox->button(QDialogButtonBox::Ok)->click();
    });
    QString told;
    script.then<QMessageBox>([&](QMessageBox* box) {
        told = box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    startLater(wav);
    ASSERT_TRUE(scriptPlayed());
    EXPECT_TRUE(opened(wav));
    EXPECT_EQ(kernel->docManag()->docs().size(), 1);
    // The recent-files list starts with wav, not with the file handed over second.
    EXPECT_EQ(gui->guiDocManag()->recentFiles().value(0), wav);
    EXPECT_EQ(told, plainMsgText(Gui::unopenedFilesText({other})));
}

TEST(UnopenedFilesText, NamesEveryFile)
{
    const QString one = Gui::unopenedFilesText({QStringLiteral("/a/Lied.wav")});
    // A single file appears in quotes.
    EXPECT_TRUE(one.contains(QStringLiteral("'/a/Lied.wav'"))) << one;
    const QString two = Gui::unopenedFilesText({QStringLiteral("/a/Lied.wav"), QStringLiteral("/b/Anders.mp3")});
    // With two files, both paths appear in the text.
    EXPECT_TRUE(two.contains(QStringLiteral("/a/Lied.wav")) && two.contains(QStringLiteral("/b/Anders.mp3"))) << two;
}
