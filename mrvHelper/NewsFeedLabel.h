#pragma once
// A label that shows the news feed and opens a clicked item in the web browser.

#include "mrvHelper/NewsFeed.h"

#include <QLabel>

namespace MrvHelper {

class NewsFeedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NewsFeedLabel(QWidget* parent = nullptr);

    // The feed address, parsed tolerantly.
    void setNewsFeed(const QString& url);
    NewsFeed* feed() { return &m_feed; }

    // Links the label lets the browser open: web addresses only. The feed's markup can carry any
    // link, and a local file handed to the desktop could be run.
    static bool opensLink(const QString& link);

public slots:
    void readNews();

private slots:
    void on_linkActivated(const QString& link);

private:
    NewsFeed m_feed;
};

} // namespace MrvHelper
