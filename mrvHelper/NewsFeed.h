#pragma once
// Fetches the maker's news feed (RSS 2.0 over HTTP) and turns its items into one HTML table that
// a label shows: per item a cell linking to the item, with its title, publication date and
// description.
//
// The feed is outside input. Only http and https addresses are fetched or linked, redirects are
// followed a bounded number of times, a request ends after a time without transfer or beyond a
// size, and an item's link is escaped before it becomes an attribute. Titles and descriptions
// stay markup, since the feed may format them.

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace MrvHelper {

class NewsFeed : public QObject
{
    Q_OBJECT
public:
    // Redirect steps followed from one request, counting each step of a chain.
    static constexpr int kMaxRedirects = 8;
    // A request that transfers nothing for this long ends as an error.
    static constexpr int kRequestTimeoutMs = 20000;
    // A reply larger than this is no news feed: it is cut off and ends as an error.
    static constexpr qint64 kMaxReplyBytes = 2 * 1024 * 1024;

    explicit NewsFeed(QObject* parent = nullptr);

    void setFeedUrl(const QUrl& url) { m_feedUrl = url; }
    // Limits of the requests that start from now on (the constants above by default).
    void setRequestLimits(int timeoutMs, qint64 maxReplyBytes);
    QUrl feedUrl() const { return m_feedUrl; }

    // Requests the feed and returns at once; newsRead tells the outcome.
    void readNews();
    // Requests another address without changing the feed address.
    void readNews(const QUrl& url);

    // The table built from an RSS document; false when the bytes are not well-formed XML.
    static bool newsFromXml(const QByteArray& xml, QString& news);
    // Only these addresses are fetched or become links.
    static bool isWebUrl(const QUrl& url);

signals:
    // The finished table, an empty text, or the error text.
    void newsRead(QString news);

protected slots:
    void newsFinished(QNetworkReply* reply);

private:
    void get(const QUrl& url, int redirects);
    void followRedirect(QNetworkReply* reply);

    QUrl m_feedUrl;
    QNetworkAccessManager* m_manager;
    int m_timeoutMs = kRequestTimeoutMs;
    qint64 m_maxReplyBytes = kMaxReplyBytes;
};

} // namespace MrvHelper
