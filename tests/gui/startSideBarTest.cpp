/*
 * Tests the start side bar: its link rows in the program's language, a translator that hides rows,
 * a fetch of the news feed on every show, and the main window showing the bar with the start
 * screen. The global environment points every side bar's feed at a closed local port. Tests that
 * need real news serve a feed from a local HTTP server and swap the feed template only for their
 * own scope through FeedTemplateGuard. Any test that changes the template must put the closed-port
 * template back, because later tests build side bars that would otherwise use it.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/localHttpServer.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/managers/Gui.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/StartSideBar.h"
#include "kernel/Kernel.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/NewsFeedLabel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTranslator>

#include <memory>

using MrvHelper::NewsFeed;

namespace {

// No side bar of this test program may reach for the web site's feed: every side bar built
// without a feed of its test's own asks a closed local port.
struct NoWebFeedEnvironment : ::testing::Environment {
    // %1 becomes the language code: "de" for the program's own feed, and "en" when newsFeedAddress
    // is asked for English. A request to port 1 on the loopback address gets no news, so it cannot
    // reach the network.
    void SetUp() override { StartSideBar::setNewsFeedTemplate(QStringLiteral("http://127.0.0.1:1/feed-%1")); }
};
::testing::Environment* const noWebFeed = ::testing::AddGlobalTestEnvironment(new NoWebFeedEnvironment);

// A translation that switches chosen side-bar texts off.
class SwitchOffTranslator : public QTranslator
{
public:
    explicit SwitchOffTranslator(QStringList texts) : m_texts(std::move(texts)) {}
    // A QTranslator with no loaded file reports itself empty, so it is made to report content.
    bool isEmpty() const override { return false; }
    // For a source text listed for the StartSideBar context, such as "Videos", it returns "no".
    // Every other text gets an empty string, which Qt takes as no translation, so the source text
    // stays.
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (QLatin1String(context) == QLatin1String("StartSideBar") && m_texts.contains(QString::fromUtf8(source)))
            return QStringLiteral("no");
        return QString();
    }

private:
    QStringList m_texts;
};

// A minimal RSS 2.0 channel with one item whose title is also the path of its link. The tests look
// for that title in bold in the feed label.
QByteArray feedWithItem(const QByteArray& title)
{
    return "<?xml version='1.0'?><rss version='2.0'><channel><title>News</title><item><title>" + title +
           "</title><link>https://e.org/" + title + "</link><description>d</description></item></channel></rss>";
}

// Waits for the count-th news of a feed; false when it does not come.
bool waitForNews(QSignalSpy& spy, int count)
{
    // A single wait returns at the next emission, which may still leave fewer than count signals.
    // So it waits again, up to 5 s each time, and counts signals that were already recorded.
    while (spy.size() < count)
        if (!spy.wait(5000))
            return false;
    return true;
}

struct FeedTemplateGuard {
    // Restores the closed-port template on leaving scope, so side bars built by later tests do not
    // ask this test's server.
    explicit FeedTemplateGuard(const QString& address) { StartSideBar::setNewsFeedTemplate(address); }
    ~FeedTemplateGuard() { StartSideBar::setNewsFeedTemplate(QStringLiteral("http://127.0.0.1:1/feed-%1")); }
};

QString linkText(const QString& target, const QString& text)
{
    // The exact markup each link label is expected to hold: a white anchor with no underline.
    return QStringLiteral("<a href='%1' style='text-decoration: none; color: white;'>%2</a>").arg(target, text);
}

} // namespace

TEST(StartSideBarTest, LinkRowsInTheProgramLanguage)
{
    StartSideBar bar;
    const Ui_StartSideBar& ui = bar.ui();
    const QString site = QStringLiteral("https://www.morvane-software.example/");
    const struct {
        QLabel* label;
        QString expected;
    } rows[] = {
        {ui.lbInfoMyMrv, linkText(site + "my_morvane_de.cfm", "Mein morvane")},
        {ui.lbInfoHelp, linkText("help:///_help_contents_", "Hilfe")},
        {ui.lbInfoHelpPdf, linkText("help:///_help_pdf_", "Handbuch (PDF)")},
        {ui.lbInfoVideos, linkText(site + "morvane_notara_videos_de.cfm", "Videos")},
        {ui.lbInfoPrg, linkText(site + "morvane_notara_de.cfm", "notara Webseite")},
        {ui.lbInfoNewsletter,
         linkText(site + "newsletter_de.cfm", "Erhalten Sie monatlich <b>inside morvane</b> mit wertvollen "
                                          "Anwendungstipps und Know-How rund um unsere Programme!")},
    };
    // Each label must match its markup exactly and open its link itself rather than hand it to the
    // program.
    for (const auto& row : rows) {
        EXPECT_EQ(row.label->text(), row.expected) << row.label->objectName();
        EXPECT_TRUE(row.label->openExternalLinks());
    }
    // Without a switching translator, no row of the info block is hidden.
    for (QWidget* row : ui.wiInfo)
        EXPECT_FALSE(row->isHidden()) << row->objectName();
    EXPECT_EQ(ui.lbInfos->text(), QStringLiteral("Informationen"));
    EXPECT_EQ(ui.lbNews->text(), QStringLiteral("Neuigkeiten"));
    EXPECT_EQ(ui.lbNewsFeed->feed()->feedUrl(), QUrl(QStringLiteral("http://127.0.0.1:1/feed-de")));

    EXPECT_EQ(StartSideBar::newsFeedAddress(QStringLiteral("en")), QStringLiteral("http://127.0.0.1:1/feed-en"));
    // The template is restored right away, since the global environment set it once for the whole
    // test program.
    StartSideBar::setNewsFeedTemplate(QString());
    EXPECT_EQ(StartSideBar::newsFeedAddress(QStringLiteral("en")), site + "feed-notara-en")
        << "an empty template restores the web site's feed";
    StartSideBar::setNewsFeedTemplate(QStringLiteral("http://127.0.0.1:1/feed-%1"));
}

TEST(StartSideBarTest, TranslationsSwitchOffOnlyTheirRows)
{
    SwitchOffTranslator translator({"Videos", "Hilfe", "Mein morvane"});
    QCoreApplication::installTranslator(&translator);
    StartSideBar bar;
    // The translator is gone before the rows are checked, so the rows' state is fixed when the bar
    // is built.
    QCoreApplication::removeTranslator(&translator);

    const Ui_StartSideBar& ui = bar.ui();
    // Index 0 and index 3 carry texts the translator turns to "no".
    EXPECT_TRUE(ui.wiInfo[0]->isHidden());
    EXPECT_TRUE(ui.wiInfo[3]->isHidden()) << "icon and label go together";
    EXPECT_FALSE(ui.wiInfo[1]->isHidden()) << "the manual's row cannot be switched off";
    EXPECT_FALSE(ui.wiInfo[2]->isHidden());
    EXPECT_FALSE(ui.wiInfo[4]->isHidden());
    EXPECT_FALSE(ui.wiInfo[5]->isHidden());
    EXPECT_EQ(ui.lbInfoHelp->text(), linkText("help:///_help_contents_", "no")) << "a hidden row still gets its link";
}

TEST(StartSideBarTest, EveryShowFetchesTheNewsAgain)
{
    LocalHttpServer http;
    // The server answers every request for this path with this feed until respond is called again.
    http.respond("/feed-notara-de", {200, feedWithItem("Erstes"), {}});
    FeedTemplateGuard guard(http.url("/feed-notara-%1"));
    StartSideBar bar;
    QSignalSpy news(bar.ui().lbNewsFeed->feed(), &NewsFeed::newsRead);

    bar.show();
    ASSERT_TRUE(waitForNews(news, 1));
    EXPECT_TRUE(bar.ui().lbNewsFeed->text().contains(QStringLiteral("<b>Erstes</b>")));

    // Hidden and shown again before the first request could answer: both requests are made.
    http.respond("/feed-notara-de", {200, feedWithItem("Zweites"), {}});
    // Two hide-and-show cycles on top of the first show make three requests in all, and the last
    // feed served names "Zweites".
    bar.hide();
    bar.show();
    bar.hide();
    bar.show();
    ASSERT_TRUE(waitForNews(news, 3));
    EXPECT_EQ(http.requests("/feed-notara-de"), 3);
    EXPECT_TRUE(bar.ui().lbNewsFeed->text().contains(QStringLiteral("<b>Zweites</b>")));
}

TEST(StartSideBarTest, MainWindowShowsItWithTheStartScreen)
{
    const AppStateGuard appState;
    LocalHttpServer http;
    http.respond("/feed-notara-de", {200, feedWithItem("Neu"), {}});
    FeedTemplateGuard guard(http.url("/feed-notara-%1"));
    // Cleared settings and no error report handler give the window its defaults and no report
    // dialog.
    QSettings().clear();
    setErrReportHandler(nullptr);
    auto kernel = std::make_unique<Kernel>();
    auto gui = std::make_unique<Gui>(ipcTest::uniquePrgName());

    StartSideBar* bar = gui->mainWindow()->startSideBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->ui().icInfoVideos->icon().isNull()) << "the icons come from the icon manager";
    QSignalSpy news(bar->ui().lbNewsFeed->feed(), &NewsFeed::newsRead);
    ASSERT_TRUE(waitForNews(news, 1));
    EXPECT_TRUE(bar->ui().lbNewsFeed->text().contains(QStringLiteral("<b>Neu</b>")));

    // Showing the start screen again fetches the news a second time, as a show of the bar alone
    // does.
    gui->setStartScreenVisible(false);
    EXPECT_FALSE(bar->isVisible());
    gui->setStartScreenVisible(true);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(waitForNews(news, 2));
    EXPECT_EQ(http.requests("/feed-notara-de"), 2);

    // The GUI is destroyed before the kernel, in reverse order of creation.
    gui.reset();
    kernel.reset();
}
