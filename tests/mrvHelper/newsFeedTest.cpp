/*
 * Tests the news feed. NewsFeed::newsFromXml turns an RSS document into an HTML table with one row
 * per item. NewsFeed also fetches documents over HTTP and reports each result through its newsRead
 * signal, and NewsFeedLabel shows that result as its text. The rss/item helpers build the input
 * and the row/table helpers build the exact expected HTML, so each check compares whole strings.
 * Network tests run against a LocalHttpServer on this machine and need the event loop that
 * QSignalSpy::wait runs.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/NewsFeedLabel.h"
#include "tests/localHttpServer.h"

#include <QSignalSpy>
#include <QTcpServer>

using MrvHelper::NewsFeed;
using MrvHelper::NewsFeedLabel;

namespace {

// Wraps the given item elements in a channel with a title and a language element. The language
// defaults to de-de, and the en-us case below shows that dates come out the same way for it.
QByteArray rss(const QByteArray& items, const QByteArray& language = "de-de")
{
    return "<?xml version='1.0'?><rss version='2.0'><channel><title>News</title><language>" + language +
           "</language>" + items + "</channel></rss>";
}

// Builds one item by plain concatenation, so arguments go in unescaped; tests pass entity text
// such as &lt;b&gt; on purpose to see how the parser decodes it.
QByteArray item(const QByteArray& title, const QByteArray& link, const QByteArray& date,
                const QByteArray& description)
{
    return "<item><title>" + title + "</title><link>" + link + "</link><pubDate>" + date + "</pubDate><description>" +
           description + "</description></item>";
}

// Expected HTML for one item: the whole cell is a link, then the bold title, the date and the
// description; note the argument order (link first) differs from item().
QString row(const QString& link, const QString& title, const QString& date, const QString& description)
{
    return QStringLiteral("<tr><td width='100%' style='padding-bottom: 35px;'><a href='") + link +
           QStringLiteral("' style='text-decoration: none; color: white;'><p style='margin-top: 0;'><b>") + title +
           QStringLiteral("</b></p><p>") + date + QStringLiteral("</p><div><p>") + description +
           QStringLiteral("</p></div></a></td></tr>");
}

// An empty rows string gives the empty table that a well-formed document without items produces.
QString table(const QString& rows)
{
    return QStringLiteral("<table cellpadding='0' cellspacing='0'>") + rows + QStringLiteral("</table>");
}

QString fromXml(const QByteArray& xml)
{
    // Starts from a marker so a test can tell whether newsFromXml replaced the text; the call must
    // succeed, so this helper is only for input that parses.
    QString news = QStringLiteral("untouched");
    EXPECT_TRUE(NewsFeed::newsFromXml(xml, news));
    return news;
}

// Waits until the feed has emitted count texts in all.
QStringList waitForNews(QSignalSpy& spy, int count)
{
    // spy.wait returns false after 3 seconds without a new signal, so the loop ends at count
    // emissions or on that timeout, and the list may then be shorter than count.
    while (spy.size() < count && spy.wait(3000)) {
    }
    QStringList texts;
    // Every emission so far is returned, not only new ones, so counts are cumulative over calls on
    // the same spy.
    for (const auto& args : spy)
        texts << args[0].toString();
    return texts;
}

} // namespace

TEST(NewsFeedTest, ItemsBecomeRowsInDocumentOrder)
{
    // The dates are not in order (2020, 2019, 2020), so the rows must follow the document. "31 Dec
    // 2019 23:59:59 GMT" must stay 31.12.2019, which shows the time of day never moves the date.
    const QByteArray items = item("Eins", "https://example.org/1", "Mon, 02 Mar 2020 10:00:00 GMT", "a") +
                             item("Zwei", "http://example.org/2", "Tue, 31 Dec 2019 23:59:59 GMT", "b") +
                             item("Drei", "https://example.org/3", "Wed, 01 Jan 2020 00:00:00 GMT", "c");
    EXPECT_EQ(fromXml(rss(items)),
              table(row("https://example.org/1", "Eins", "02.03.2020", "a") +
                    row("http://example.org/2", "Zwei", "31.12.2019", "b") +
                    row("https://example.org/3", "Drei", "01.01.2020", "c")));
}

TEST(NewsFeedTest, FieldsFromOutside)
{
    const struct {
        const char* what;
        QByteArray item;
        QString expectedRow;
    } cases[] = {
        {"escaped markup in the description is shown as markup",
         item("T", "https://e.org/x", "", "&lt;b&gt;fett&lt;/b&gt;"), row("https://e.org/x", "T", "", "<b>fett</b>")},
        {"numeric time zone gives no date", item("T", "https://e.org/x", "Mon, 02 Mar 2020 10:00:00 +0100", "d"),
         row("https://e.org/x", "T", "", "d")},
        {"missing elements are empty", "<item/>", row("", "", "", "")},
        {"a quote cannot leave the link attribute",
         item("T", "https://e.org/a'onmouseover='x", "", "d"), row("https://e.org/a&#39;onmouseover=&#39;x", "T", "", "d")},
        {"a local file is no link", item("T", "file:///home/u/run.sh", "", "d"), row("", "T", "", "d")},
        {"nor is any other scheme", item("T", "javascript:alert(1)", "", "d"), row("", "T", "", "d")},
    };
    // Each case is parsed as a feed holding that single item; the what text is printed when a case
    // fails.
    for (const auto& c : cases)
        EXPECT_EQ(fromXml(rss(c.item)), table(c.expectedRow)) << c.what;
}

TEST(NewsFeedTest, DocumentsWithoutTheExpectedShape)
{
    QString news = QStringLiteral("kept");
    // Input that is not well-formed XML returns false and leaves the output string as it was.
    EXPECT_FALSE(NewsFeed::newsFromXml("<html><body>kaputt", news));
    EXPECT_EQ(news, QStringLiteral("kept"));
    // A feed nested deeper than the parser's stack holds is no feed.
    EXPECT_FALSE(NewsFeed::newsFromXml("<rss>" + QByteArray("<channel>").repeated(100000), news));
    EXPECT_EQ(news, QStringLiteral("kept"));
    // A bare rss element succeeds with an empty string, not even an empty table.
    EXPECT_EQ(fromXml("<rss/>"), QString());
    // A well-formed document that is not RSS still succeeds and gives an empty table.
    EXPECT_EQ(fromXml("<html><body><p>Fehler</p></body></html>"), table(QString()));
    EXPECT_EQ(fromXml(rss(item("T", "", "Mon, 02 Mar 2020 10:00:00 GMT", ""), "en-us")),
              table(row("", "T", "02.03.2020", "")));
}

TEST(NewsFeedTest, FetchesOverHttpAndReportsErrors)
{
    LocalHttpServer http;
    // Only the paths registered here get a 200 answer.
    http.respond("/feed-notara-de", {200, rss(item("A", "https://e.org/a", "", "x")), {}});
    http.respond("/html", {200, "<html><body>kaputt", {}});
    NewsFeedLabel label;
    // The label's text before any fetch.
    EXPECT_EQ(label.text(), QStringLiteral("Neuigkeiten"));
    QSignalSpy spy(label.feed(), &NewsFeed::newsRead);

    // setNewsFeed stores the URL and the argument-less readNews reads that stored URL.
    label.setNewsFeed(http.url("/feed-notara-de"));
    label.readNews();
    waitForNews(spy, 1);
    EXPECT_EQ(label.text(), table(row("https://e.org/a", "A", "", "x")));

    // A path with no registered response ends in the error text, which is both emitted and shown
    // by the label.
    label.feed()->readNews(QUrl(http.url("/missing")));
    EXPECT_EQ(waitForNews(spy, 2).last(), QStringLiteral("Fehler beim Lesen der Neuigkeiten"));
    EXPECT_EQ(label.text(), QStringLiteral("Fehler beim Lesen der Neuigkeiten"));

    // Not XML: nothing is emitted and the label keeps its text.
    label.feed()->readNews(QUrl(http.url("/html")));
    // The HTML reply emits nothing, so the third emission comes from this feed request.
    label.feed()->readNews(QUrl(http.url("/feed-notara-de")));
    EXPECT_EQ(waitForNews(spy, 3).size(), 3);
    // The HTML page was fetched once.
    EXPECT_EQ(http.requests("/html"), 1);
    EXPECT_EQ(label.feed()->feedUrl(), QUrl(http.url("/feed-notara-de")));
}

// A host that keeps silent, or sends far more than a feed, ends the request as an error.
TEST(NewsFeedTest, SilentAndOversizedRepliesEndAsErrors)
{
    LocalHttpServer http;
    // The 64 KiB description makes this reply far larger than the 16 * 1024 given to
    // setRequestLimits below.
    http.respond("/huge", {200, rss(item("A", "https://e.org/a", "", QByteArray(64 * 1024, 'x'))), {}});
    // Listens but never answers, so the request to it can only end through the limits.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    NewsFeed feed;
    // With these limits both requests below must end in the error text.
    feed.setRequestLimits(300, 16 * 1024);
    QSignalSpy spy(&feed, &NewsFeed::newsRead);

    feed.readNews(QUrl(http.url("/huge")));
    feed.readNews(QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(silent.serverPort())));
    const QStringList texts = waitForNews(spy, 2);
    ASSERT_EQ(texts.size(), 2);
    for (const QString& text : texts)
        EXPECT_TRUE(text == QStringLiteral("Fehler beim Lesen der Neuigkeiten")) << qPrintable(text.left(80));
}

TEST(NewsFeedTest, RedirectsAreFollowedStepByStepButNotBackToTheFeedNorForever)
{
    LocalHttpServer http;
    const QByteArray news = rss(item("R", "https://e.org/r", "", "x"));
    // A relative Location with a well-formed XML body; the body is parsed as well as followed.
    http.respond("/feed", {302, "<html><body/></html>", "/step1"});
    // An absolute Location.
    http.respond("/step1", {301, QByteArray(), http.url("/step2").toLatin1()});
    http.respond("/step2", {200, news, {}});
    // Leads back to /feed, which must not be fetched a second time.
    http.respond("/back", {302, QByteArray(), http.url("/feed").toLatin1()});
    // /loop and /loop2 point at each other without end.
    http.respond("/loop", {302, QByteArray(), "/loop2"});
    http.respond("/loop2", {302, QByteArray(), "/loop"});
    // A redirect to a file URL is not followed.
    http.respond("/local", {302, QByteArray(), "file:///etc/passwd"});

    NewsFeed feed;
    feed.setFeedUrl(QUrl(http.url("/feed")));
    QSignalSpy spy(&feed, &NewsFeed::newsRead);
    feed.readNews();
    // The redirecting page is well-formed XML and produces its own (empty) table first.
    const QStringList texts = waitForNews(spy, 2);
    // The redirect body's empty table comes first, then the rows from /step2.
    EXPECT_EQ(texts, QStringList({table(QString()), table(row("https://e.org/r", "R", "", "x"))}));
    EXPECT_EQ(http.requests("/step2"), 1);
    // Following redirects leaves the stored feed URL as set.
    EXPECT_EQ(feed.feedUrl(), QUrl(http.url("/feed")));

    spy.clear();
    for (const char* path : {"/back", "/loop", "/local"})
        feed.readNews(QUrl(http.url(path)));
    // The loop ends after the bound; a little more time shows that it stays ended.
    const int bound = NewsFeed::kMaxRedirects + 1;
    QSignalSpy more(&feed, &NewsFeed::newsRead);
    // Polls in 50 ms steps, at most 100 times, until the bound is reached.
    for (int i = 0; i < 100 && http.requests("/loop") + http.requests("/loop2") < bound; ++i)
        more.wait(50);
    // Waits another 300 ms so that any extra request would show in the counts.
    more.wait(300);
    // The single request is the one from the first part; /back's redirect was not followed.
    EXPECT_EQ(http.requests("/feed"), 1);
    EXPECT_EQ(http.requests("/loop") + http.requests("/loop2"), bound);
}

TEST(NewsFeedTest, LabelOpensOnlyWebLinks)
{
    const struct {
        const char* link;
        bool opens;
    } cases[] = {
        {"https://example.org/news", true}, {"http://example.org", true},   {"file:///home/u/run.sh", false},
        {"help:///configPlayback", false},  {"/usr/bin/xterm", false},      {"javascript:alert(1)", false},
        {"smb://host/share", false},        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsFeedLabel::opensLink(QString::fromUtf8(c.link)), c.opens) << c.link;
}
