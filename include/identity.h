#pragma once
// The names that identify the product, its settings and its web links in every layer.
//
// Each unit that includes this header builds its own copies before main(), so no static
// initialiser elsewhere can see them unconstructed. Nothing changes them afterwards.
// "%1" in a web link is filled in with QString::arg by the code that opens it (the
// program language code).

#include <QString>

// The only version number in the identity: settings and application names carry it, so
// that a new major version starts with its own settings.
static const QString PRG_MAJOR_VERSION = QStringLiteral("1");

static const QString PRG_NAME = QStringLiteral("morvane notara");
static const QString PRG_SHORT_NAME = QStringLiteral("notara");
static const QString PRG_ID = QStringLiteral("mrvNotara");
static const QString PRG_NAME_VERSION = PRG_NAME + QStringLiteral(" ") + PRG_MAJOR_VERSION;

// The maker's web domain. It is supplied by whoever ships the product; the reserved
// ".example" domain keeps an unconfigured build from pointing at somebody else's site.
static const QString ORG_DOMAIN = QStringLiteral("morvane-software.example");
static const QString ORG_NAME = QStringLiteral("morvane-software");
static const QString APP_NAME = QStringLiteral("morvane-notara.") + PRG_MAJOR_VERSION;

static const QString URL_SITE = QStringLiteral("https://www.") + ORG_DOMAIN + QStringLiteral("/");
static const QString URL_HOME = URL_SITE + QStringLiteral("home_%1.cfm");
static const QString URL_MY = URL_SITE + QStringLiteral("my_morvane_%1.cfm");
static const QString URL_NEWSLETTER = URL_SITE + QStringLiteral("newsletter_%1.cfm");
static const QString URL_PRODUCT = URL_SITE + QStringLiteral("morvane_notara_%1.cfm");
static const QString URL_VIDEOS = URL_SITE + QStringLiteral("morvane_notara_videos_%1.cfm");
static const QString URL_NEWSFEED = URL_SITE + QStringLiteral("feed-notara-%1");

static const QString SETTINGS_APP = QStringLiteral("app");
static const QString SETTINGS_APP_DOC_DIR = SETTINGS_APP + QStringLiteral("/lastFileDlgDocDir");
static const QString SETTINGS_APP_EXPORT_DIR = SETTINGS_APP + QStringLiteral("/lastFileDlgExportDir");
static const QString SETTINGS_APP_TEMPLATE_DIR = SETTINGS_APP + QStringLiteral("/lastFileDlgTemplateDir");
