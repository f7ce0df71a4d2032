/*
 * Tests for the help manager, which opens pages of a help collection in an external viewer and
 * shows a PDF manual. The fixture points the manager's environment at a temporary directory
 * holding a FakeHelpViewer, which records its starts, arguments, language and received commands in
 * text files the tests read back. Tests drive the manager through openTarget, help: URLs, sound
 * help signals and menu actions and compare the recorded commands, while ModalScript answers the
 * message boxes. The HelpCollectionTest cases instead read the collection, PDF manual and main
 * page that the build stages.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/gui/openerSwap.h"
#include "tests/mrvHelper/fakeHelpViewer.h"

#include "fileTools.h"
#include "gui/managers/DesktopOpener.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/languageCodes.h"
#include "kernel/Kernel.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/QtAssistant.h"

#include <QAction>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHelpEngineCore>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Page address for language "de" and variant "light"; each target is appended to it as an anchor.
const QString kPage =
    QStringLiteral("qthelp://example.morvane-software.mrvSonarium-light-de/doc/mrvSonarium-light-de.html");

// Fields are built in declaration order, so the temporary directory exists before the fake viewer
// is placed in it; manager is a QPointer, so TearDown deletes only a manager that still exists.
struct HelpManagerTest : ::testing::Test {
    AppStateGuard appState;
    QTemporaryDir temp;
    FakeHelpViewer fake{temp.path() + QStringLiteral("/helpviewer"), QStringLiteral("RuZaRizidu")};
    QPointer<HelpManager> manager;

    // Help files and viewer directory both lie in the temporary directory, so no installed help is
    // used.
    HelpEnvironment environment(const QString& language)
    {
        HelpEnvironment env;
        env.language = language;
        env.helpDir = temp.path() + QStringLiteral("/help");
        env.viewerBaseDir = temp.path();
        env.variant = QStringLiteral("light");
        return env;
    }
    void create(const QString& language = QStringLiteral("de"))
    {
        // The constructor writes the new manager into the QPointer it is given, which is how the
        // fixture reaches it.
        new HelpManager(manager, environment(language));
        // Viewer errors become test failures instead of messages to the user.
        manager->viewer()->setErrorReporter([](const QString& message) { ADD_FAILURE() << message; });
    }
    void TearDown() override { delete manager; }
    // Waits until commands.txt holds count lines, since the viewer receives its commands
    // asynchronously.
    QStringList commands(int count) { return fake.waitForLines(QStringLiteral("commands.txt"), count); }
};

} // namespace

TEST_F(HelpManagerTest, TargetsLinksAndSoundHelpReachTheViewerAsPages)
{
    create();
    ASSERT_TRUE(manager);
    manager->openTarget(QStringLiteral("configExpert"));
    QDesktopServices::openUrl(QUrl(QStringLiteral("help:///tabExport")));
    // Any sound help key leads to the playback configuration page, as the third expected command
    // shows.
    manager->on_soundHelp(QStringLiteral("anything"));
    manager->openTarget(QStringLiteral("_help_contents_"));
    // The four requests arrive in the order sent; "_help_contents_" becomes "show contents" rather
    // than a page.
    EXPECT_EQ(commands(4), QStringList({"setSource " + kPage + "#configExpert", "setSource " + kPage + "#tabExport",
                                        "setSource " + kPage + "#configPlayback", "show contents"}));
    // Only one viewer start is recorded: later commands reach the running viewer.
    EXPECT_EQ(fake.lines(QStringLiteral("starts.txt")).size(), 1);
    // The viewer gets the collection file for the language and has remote control switched on.
    EXPECT_EQ(fake.lines(QStringLiteral("args.txt")),
              QStringList({"-collectionFile", temp.path() + "/help/mrvNotara-de.qhc", "-enableRemoteControl"}));
    EXPECT_EQ(fake.lines(QStringLiteral("lang.txt")), QStringList({"de"}));
}

// The tune library's dialogs ask for help through the kernel's sound manager.
TEST_F(HelpManagerTest, SoundLibraryHelpRequestsReachTheManual)
{
    Kernel kernel;
    create();
    ASSERT_NE(kernel.soundManag(), nullptr);
    // A help request from the sound manager lands on the playback configuration page, whatever key
    // it carries.
    emit kernel.soundManag()->si_help(QStringLiteral("soundfont"));
    EXPECT_EQ(commands(1), QStringList({"setSource " + kPage + "#configPlayback"}));
}

// The side bar's "Handbuch (PDF)" and the help menu open the PDF manual; without it the user
// learns which file is missing.
TEST_F(HelpManagerTest, MissingPdfManualIsReported)
{
    create();
    QString boxText;
    ModalScript script;
    // The script answers the next message box, joining text and informative text with "|" so one
    // string can be searched.
    script.then<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text() + QLatin1Char('|') + box->informativeText();
        box->accept();
    });
    // No help directory was created, so the "_help_pdf_" target finds no manual.
    QDesktopServices::openUrl(QUrl(QStringLiteral("help:///_help_pdf_")));
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(boxText.contains(QStringLiteral("mrvNotara-de.pdf"))) << boxText;
    EXPECT_TRUE(boxText.contains(QStringLiteral("nicht gefunden"))) << boxText;
}

// A manual that is there but that no program shows: the user learns which file it is.
TEST_F(HelpManagerTest, PdfManualThatNothingOpensIsReported)
{
    create();
    // A file that starts with the PDF header is enough for the manager to find the manual.
    QDir().mkpath(temp.path() + QStringLiteral("/help"));
    QFile pdf(manager->pdfFile());
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    // The desktop opener runs "false", a command that always exits with failure.
    OpenerSwap failingOpener(QStringLiteral("false"));

    QString boxText;
    ModalScript script;
    script.then<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text() + QLatin1Char('|') + box->informativeText();
        box->accept();
    });
    manager->action(HelpManager::ActPdf)->trigger();
    QElapsedTimer waited;
    waited.start();
    // The failure is reported only after the opener has ended, so the test runs the event loop for
    // up to 3 seconds.
    while (!script.done() && waited.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(boxText, QStringLiteral("Handbuch (PDF) anzeigen|") + DesktopOpener::failureMessage(pdf.fileName()));
}

// A link can carry any text; only plain target names become a viewer command.
TEST_F(HelpManagerTest, TargetsThatCouldCarryCommandsAreRefused)
{
    create();
    // Encoded line feed, space, carriage return and an empty path are all refused; a line feed
    // would otherwise start a second viewer command.
    for (const char* url : {"help:///a%0Ashow%20index", "help:///a%20b", "help:///a%0D", "help:///"})
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(url)));
    manager->openTarget(QStringLiteral("x\nregister /tmp/evil.qch"));
    manager->openTarget(QStringLiteral("singing"));
    // Commands arrive in order, so a refused one that got through would stand before these two.
    manager->openTarget(QStringLiteral("_help_contents_"));
    // Only the two valid requests are recorded, so every refused target sent before them was
    // dropped.
    EXPECT_EQ(commands(2), QStringList({"setSource " + kPage + "#singing", "show contents"}));
}

TEST_F(HelpManagerTest, LanguageFormsChooseFilesAndViewerLanguage)
{
    // The code "un" uses the "us" files, and the viewer's interface is set to "en".
    create(QStringLiteral("un"));
    EXPECT_EQ(manager->viewer()->collectionFile(), temp.path() + QStringLiteral("/help/mrvNotara-us.qhc"));
    EXPECT_EQ(manager->viewer()->guiLanguage(), QStringLiteral("en"));
    EXPECT_EQ(manager->pdfFile(), temp.path() + QStringLiteral("/help/mrvNotara-us.pdf"));
    EXPECT_EQ(manager->pageUrl(QStringLiteral("x")),
              QStringLiteral("qthelp://example.morvane-software.mrvSonarium-light-us/doc/mrvSonarium-light-us.html#x"));
    EXPECT_EQ(manager->viewer()->dir(), temp.path() + QStringLiteral("/helpviewer"));
    EXPECT_EQ(manager->viewer()->workaroundCacheDir(), QStringLiteral("morvane-software/morvane notara 1/doc"));

    const struct {
        const char* code;
        const char* form2;
        const char* form3;
    } forms[] = {{"de", "de", "de"}, {"gb", "gb", "en"}, {"us", "us", "en"}, {"un", "us", "en"}, {"fi", "fi", "fi"}};
    for (const auto& f : forms) {
        EXPECT_EQ(genLanguage2(QString::fromLatin1(f.code)), QString::fromLatin1(f.form2)) << f.code;
        EXPECT_EQ(genLanguage3(QString::fromLatin1(f.code)), QString::fromLatin1(f.form3)) << f.code;
    }
}

TEST_F(HelpManagerTest, HelpMenuActions)
{
    create();
    const struct {
        int index;
        const char* text;
        const char* statusTip;
    } actions[] = {
        {HelpManager::ActContents, "I&nhalt", "Inhaltsverzeichnis der Hilfe anzeigen"},
        {HelpManager::ActIndex, "&Stichwortsuche", "Stichwortsuche (Index) der Hilfe anzeigen"},
        {HelpManager::ActPdf, "&PDF-Handbuch", "Das Handbuch als PDF-Dokument anzeigen"},
    };
    for (const auto& a : actions) {
        ASSERT_TRUE(manager->action(a.index));
        EXPECT_EQ(manager->action(a.index)->text(), QString::fromUtf8(a.text));
        EXPECT_EQ(manager->action(a.index)->statusTip(), QString::fromUtf8(a.statusTip));
    }
    // The contents action uses the platform's standard help-contents keys.
    EXPECT_EQ(manager->action(HelpManager::ActContents)->shortcuts(), QKeySequence::keyBindings(QKeySequence::HelpContents));
    // Index 3 has no action and yields nullptr.
    EXPECT_EQ(manager->action(3), nullptr);
    manager->action(HelpManager::ActIndex)->trigger();
    // The index action sends "show index" rather than a page.
    EXPECT_EQ(commands(1), QStringList({"show index"}));
}

// The build stages the collection the help manager asks the viewer to show.
TEST(HelpCollectionTest, StagedCollectionDeclaresTheNamespaceAndPageTheProgramOpens)
{
    QPointer<HelpManager> manager;
    // Without an environment the manager uses the files staged by the build.
    new HelpManager(manager);
    const QString collection = manager->viewer()->collectionFile();
    const QString helpFile = QFileInfo(collection).path() + QStringLiteral("/mrvNotara-de.qch");
    const QUrl page(manager->pageUrl(QString()));
    delete manager;

    QFile qhc(collection);
    QFile qch(helpFile);
    ASSERT_TRUE(qhc.open(QIODevice::ReadOnly)) << collection;
    ASSERT_TRUE(qch.open(QIODevice::ReadOnly)) << helpFile;
    const QByteArray qhcBytes = qhc.readAll();
    const QByteArray qchBytes = qch.readAll();
    // A Qt help collection is an SQLite database, and it must register the compressed help file by
    // name.
    EXPECT_TRUE(qhcBytes.startsWith("SQLite format 3"));
    EXPECT_TRUE(qhcBytes.contains("mrvNotara-de.qch"));
    EXPECT_TRUE(qchBytes.contains(page.fileName().toUtf8()));
    qhc.close();

    // The viewer's engine finds the page under the address the program sends it.
    QHelpEngineCore engine(collection);
    // setupData reads the collection and registered help files; its error text explains a failure.
    ASSERT_TRUE(engine.setupData()) << qPrintable(engine.error());
    EXPECT_TRUE(engine.findFile(page).isValid()) << qPrintable(page.toString());
    EXPECT_FALSE(engine.fileData(page).isEmpty()) << qPrintable(page.toString());

    const QFileInfo viewerLink(getModuleDirPath(true, 1) + QStringLiteral("/helpviewer/RuZaRizidu"));
    EXPECT_TRUE(viewerLink.isExecutable()) << viewerLink.filePath();
}

// The build makes the PDF manual from the help pages, one page or more for each of them.
TEST(HelpCollectionTest, StagedPdfManualHoldsTheHelpPages)
{
    QPointer<HelpManager> manager;
    new HelpManager(manager);
    const QString pdfPath = manager->pdfFile();
    delete manager;
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pdfPath;
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Each page object of the PDF carries "/Type /Page", so four or more mean four or more pages.
    EXPECT_GE(bytes.count("/Type /Page\n"), 4);
}

// Every target the program opens has its anchor on the manual's main page.
TEST(HelpCollectionTest, MainPageHasAnAnchorForEveryTarget)
{
    QFile page(QStringLiteral(MRV_SOURCE_DIR "/resources/help/de/mrvSonarium-light-de.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // Every target name must appear as an HTML anchor on the German main page.
    for (const char* target : {"tabStart", "tabScore", "tabBarlines", "tabLayout", "tabTempo", "tabExport", "config",
                               "configPlayback", "configExpert", "singing", "useSpleeter"})
        EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"%1\">").arg(QLatin1String(target)))) << target;
}
