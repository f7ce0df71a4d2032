/*
 * Fetches the feed through one network manager and renders the RSS reply as an HTML table. get
 * starts each request with its redirect count stored in the request, a transfer timeout and a
 * watch on the size. Every finished reply, redirect replies included, reaches newsFinished, which
 * first follows a redirect and then emits either the error text or the table built by newsFromXml.
 * The helpers in the anonymous namespace build one table row per item, and only the link is
 * escaped.
 */
#include "mrvHelper/NewsFeed.h"
#include "xmlDepth.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace MrvHelper {

namespace {

// The request attribute that counts the redirects behind a request.
const QNetworkRequest::Attribute kRedirectCount = QNetworkRequest::User;

// A free function has no tr of its own, so it translates under the class context.
QString tr(const char* text)
{
    return QCoreApplication::translate("MrvHelper::NewsFeed", text);
}

QString childText(const QDomNode& parent, const QString& name)
{
    return parent.firstChildElement(name).text();
}

// A link as a quoted attribute value; anything but a web address becomes no link at all.
QString linkAttribute(const QString& link)
{
    // StrictMode makes malformed addresses invalid, so isWebUrl refuses them and the row gets an
    // empty href.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!NewsFeed::isWebUrl(url))
        return QString();
    // toHtmlEscaped leaves single quotes alone, but the attribute is single-quoted, so they are
    // replaced by hand.
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// The feed's English date, written as the channel's language writes dates; the day stays as the
// feed wrote it. Empty when the date does not match the feed's pattern.
QString itemDate(const QString& pubDate, const QLocale& locale)
{
    // Parsed with the English locale because the feed names days and months in English; the
    // pattern also requires the literal GMT suffix.
    const QDateTime date =
        QLocale(QLocale::English).toDateTime(pubDate, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // The output pattern goes through tr, so a translation can choose its own order.
    return date.isValid() ? locale.toString(date, tr("dd.MM.yyyy")) : QString();
}

QString itemRow(const QDomElement& item, const QLocale& locale)
{
    QString row = QStringLiteral("<tr><td width='100%' style='padding-bottom: 35px;'>");
    // The anchor opens here and closes only after the description, so title, date and description
    // all sit inside the one link.
    row += QStringLiteral("<a href='") + linkAttribute(childText(item, QStringLiteral("link"))) +
           QStringLiteral("' style='text-decoration: none; color: white;'>");
    row += QStringLiteral("<p style='margin-top: 0;'><b>") + childText(item, QStringLiteral("title")) +
           QStringLiteral("</b></p>");
    row += QStringLiteral("<p>") + itemDate(childText(item, QStringLiteral("pubDate")), locale) +
           QStringLiteral("</p>");
    row += QStringLiteral("<div><p>") + childText(item, QStringLiteral("description")) + QStringLiteral("</p></div>");
    row += QStringLiteral("</a></td></tr>");
    return row;
}

} // namespace

NewsFeed::NewsFeed(QObject* parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    // Every reply of the manager, for first requests and redirects alike, ends in newsFinished.
    connect(m_manager, &QNetworkAccessManager::finished, this, &NewsFeed::newsFinished);
}

bool NewsFeed::isWebUrl(const QUrl& url)
{
    // The scheme is compared in lower case, so an address written as HTTPS passes too.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void NewsFeed::readNews()
{
    readNews(m_feedUrl);
}

void NewsFeed::readNews(const QUrl& url)
{
    get(url, 0);
}

void NewsFeed::setRequestLimits(int timeoutMs, qint64 maxReplyBytes)
{
    m_timeoutMs = timeoutMs;
    m_maxReplyBytes = maxReplyBytes;
}

void NewsFeed::get(const QUrl& url, int redirects)
{
    QNetworkRequest request(url);
    // The count travels with the request, so followRedirect can read it back from the reply
    // without keeping its own record.
    request.setAttribute(kRedirectCount, redirects);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = m_manager->get(request);
    // The whole body is kept until the reply ends; a host that sends without end must not fill
    // the memory.
    const qint64 maxBytes = m_maxReplyBytes;
    // total is -1 while the length is unknown, and then only the received bytes are compared. With
    // the 2 MiB default, a reply announcing 5 MiB is aborted at its first progress report.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
}

void NewsFeed::followRedirect(QNetworkReply* reply)
{
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // The target is compared as written, before it is resolved; a target written exactly as the
    // feed address is not requested again.
    if (target.isEmpty() || target == m_feedUrl)
        return;
    const QUrl resolved = reply->url().resolved(target);
    // The first request carries count 0, so with kMaxRedirects at 8 the eighth step is fetched and
    // a ninth is dropped.
    const int redirects = reply->request().attribute(kRedirectCount).toInt() + 1;
    if (redirects <= kMaxRedirects && isWebUrl(resolved))
        get(resolved, redirects);
}

bool NewsFeed::newsFromXml(const QByteArray& xml, QString& news)
{
    QDomDocument doc;
    // Either check failing leaves news untouched, because it is cleared only after both pass.
    if (!xmlDepthWithin(xml) || !doc.setContent(xml))
        return false;
    news.clear();
    // The root's first child is taken as the channel; without one the result is an empty text.
    const QDomNode channel = doc.documentElement().firstChild();
    if (channel.isNull())
        return true;
    // Only the language part is used, so 'de-DE' gives the German locale.
    const QLocale locale(childText(channel, QStringLiteral("language")).left(2));
    news = QStringLiteral("<table cellpadding='0' cellspacing='0'>");
    for (QDomElement item = channel.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item")))
        news += itemRow(item, locale);
    news += QStringLiteral("</table>");
    return true;
}

void NewsFeed::newsFinished(QNetworkReply* reply)
{
    followRedirect(reply);
    // A body that arrived in one piece is only measured here.
    const QByteArray body = reply->read(m_maxReplyBytes + 1);
    QString news;
    // An aborted reply reports an error, so cut-off replies also end with the error text. A body
    // that was received but is not XML emits nothing.
    if (reply->error() != QNetworkReply::NoError || body.size() > m_maxReplyBytes)
        emit newsRead(tr("Fehler beim Lesen der Neuigkeiten"));
    else if (newsFromXml(body, news))
        emit newsRead(news);
    // The reply is still inside the manager's finished signal, so it is deleted later from the
    // event loop.
    reply->deleteLater();
}

} // namespace MrvHelper
