/*
 * Checks the identity constants: each web link holds exactly one %1 placeholder for a language
 * code and, once filled in, parses as a valid URL on the organisation's domain, and the name and
 * settings-key strings have their fixed values.
 */
#include "identity.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(IdentityConstants, WebLinksAreCompleteAddressesWithOnePlaceholder)
{
    for (const QString& link : {URL_HOME, URL_MY, URL_NEWSLETTER, URL_PRODUCT, URL_VIDEOS, URL_NEWSFEED}) {
        EXPECT_EQ(link.count(QStringLiteral("%1")), 1) << link.toStdString();
        const QUrl url(link.arg(QStringLiteral("de")));
        EXPECT_TRUE(url.isValid()) << link.toStdString();
        EXPECT_TRUE(url.host().endsWith(ORG_DOMAIN)) << link.toStdString();
    }
    // The language code must also end up in the last path segment of these two links.
    EXPECT_TRUE(URL_PRODUCT.arg("en").endsWith("/morvane_notara_en.cfm"));
    EXPECT_TRUE(URL_NEWSFEED.arg("de").endsWith("/feed-notara-de"));
}

TEST(IdentityConstants, NamesCarryTheMajorVersion)
{
    EXPECT_EQ(PRG_NAME_VERSION, QStringLiteral("morvane notara 1"));
    EXPECT_EQ(APP_NAME, QStringLiteral("morvane-notara.1"));
    EXPECT_EQ(SETTINGS_APP_DOC_DIR, QStringLiteral("app/lastFileDlgDocDir"));
    EXPECT_EQ(SETTINGS_APP_TEMPLATE_DIR, QStringLiteral("app/lastFileDlgTemplateDir"));
}
