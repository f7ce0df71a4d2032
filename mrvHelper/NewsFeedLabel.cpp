/*
 * Connects a NewsFeed to the label. The finished table or the error text replaces the placeholder
 * text, and each activated link passes through opensLink before the desktop opens it.
 */
#include "mrvHelper/NewsFeedLabel.h"

#include <QDesktopServices>

namespace MrvHelper {

NewsFeedLabel::NewsFeedLabel(QWidget* parent) : QLabel(parent)
{
    setText(tr("Neuigkeiten"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    // AutoText lets the label render the feed's table as rich text, while plain error text stays
    // plain.
    setTextFormat(Qt::AutoText);
    // Links are opened by on_linkActivated, which lets only web addresses through.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, &NewsFeedLabel::on_linkActivated);
    connect(&m_feed, &NewsFeed::newsRead, this, &QLabel::setText);
}

void NewsFeedLabel::setNewsFeed(const QString& url)
{
    m_feed.setFeedUrl(QUrl(url, QUrl::TolerantMode));
}

void NewsFeedLabel::readNews()
{
    m_feed.readNews();
}

bool NewsFeedLabel::opensLink(const QString& link)
{
    return NewsFeed::isWebUrl(QUrl(link, QUrl::StrictMode));
}

void NewsFeedLabel::on_linkActivated(const QString& link)
{
    if (opensLink(link))
        QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

} // namespace MrvHelper
