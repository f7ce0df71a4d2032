/*
 * Builds the Start side bar by hand in the manner of a generated form. Ui_StartSideBar creates the
 * info area, with its header, five icon-and-link rows, the newsletter row and the news header, and
 * below it a scroll area holding the news feed label. The StartSideBar constructor runs setupUi,
 * which also sets the translated texts. Only then does it hide rows whose translation is the
 * switch-off word, set the icons and turn the texts into links, so these steps see the translated
 * texts. The feed address comes from a file-wide template that each side bar reads when it is
 * built, and every show schedules a news read.
 */
#include "gui/managers/StartSideBar.h"

#include "gui/managers/App.h"
#include "gui/managers/IconManager.h"
#include "identity.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/NewsFeedLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// A translation that renders a link text as exactly this drops the link's row.
const QString kSwitchedOff = QStringLiteral("no");

// Shared by all side bars; newsFeedAddress fills its %1 with the language code, so a template
// without %1 gives the same address for every language.
QString feedTemplate = URL_NEWSFEED;

QString tr(const char* text)
{
    // Uses the context "StartSideBar", so these texts sit under that class in the translation
    // files, as they would for a generated form's tr.
    return QCoreApplication::translate("StartSideBar", text);
}

// The link target as a quoted attribute value: a language code from a configuration file must
// not end the attribute.
QString hrefAttribute(const QString& target)
{
    // toHtmlEscaped handles <, >, & and the double quote, but not the single quote that would
    // close the single-quoted href; example: fr'x becomes fr&#39;x.
    return target.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

void makeLink(QLabel* label, const QString& target)
{
    // The current label text becomes the link text unescaped, so markup in it, such as the
    // newsletter's bold, stays in effect.
    label->setText(QStringLiteral("<a href='%1' style='text-decoration: none; color: white;'>%2</a>")
                       .arg(hrefAttribute(target), label->text()));
}

QLabel* linkLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    // Clicks open the target with QDesktopServices rather than only emitting linkActivated.
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

void Ui_StartSideBar::setupUi(QWidget* sideBar)
{
    if (sideBar->objectName().isEmpty())
        sideBar->setObjectName(QStringLiteral("StartSideBar"));
    sideBar->resize(168, 366);
    verticalLayout = new QVBoxLayout(sideBar);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    wiAreaInfos = new QWidget(sideBar);
    wiAreaInfos->setObjectName(QStringLiteral("wiAreaInfos"));
    // Fixed vertically, so the info area keeps its size hint and the scroll area below takes all
    // extra height.
    wiAreaInfos->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* infoLayout = new QVBoxLayout(wiAreaInfos);
    infoLayout->setObjectName(QStringLiteral("verticalLayout_13"));
    infoLayout->setSpacing(0);
    const int margin = sideBar->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    // The style's left layout margin is also used for top and bottom; the right side gets none.
    infoLayout->setContentsMargins(margin, margin, 0, margin);

    lbInfos = new QLabel(wiAreaInfos);
    lbInfos->setObjectName(QStringLiteral("lbInfos"));
    infoLayout->addWidget(lbInfos);

    // Each call appends its row to wiAreaInfos's layout after lbInfos and stores the row widget in
    // wiInfo[row]; rows 0 to 4 are all that the layout name table holds.
    addLinkRow(0, "MyMrv", icInfoMyMrv, lbInfoMyMrv);
    addLinkRow(1, "Help", icInfoHelp, lbInfoHelp);
    addLinkRow(2, "HelpPdf", icInfoHelpPdf, lbInfoHelpPdf);
    addLinkRow(3, "Videos", icInfoVideos, lbInfoVideos);
    addLinkRow(4, "Prg", icInfoPrg, lbInfoPrg);

    // Row 5 has no icon, so it is built here rather than through addLinkRow.
    wiInfo[5] = new QWidget(wiAreaInfos);
    wiInfo[5]->setObjectName(QStringLiteral("wiInfo5"));
    auto* newsletterLayout = new QHBoxLayout(wiInfo[5]);
    newsletterLayout->setObjectName(QStringLiteral("horizontalLayout_13"));
    lbInfoNewsletter = linkLabel(wiInfo[5], "lbInfoNewsletter");
    lbInfoNewsletter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    lbInfoNewsletter->setWordWrap(true);
    newsletterLayout->addWidget(lbInfoNewsletter);
    infoLayout->addWidget(wiInfo[5]);

    lbNews = new QLabel(wiAreaInfos);
    lbNews->setObjectName(QStringLiteral("lbNews"));
    infoLayout->addWidget(lbNews);
    verticalLayout->addWidget(wiAreaInfos);

    scrollArea_2 = new QScrollArea(sideBar);
    scrollArea_2->setObjectName(QStringLiteral("scrollArea_2"));
    scrollArea_2->setFrameShape(QFrame::NoFrame);
    scrollArea_2->setWidgetResizable(true);
    QSizePolicy scrollPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollPolicy.setVerticalStretch(1);
    scrollArea_2->setSizePolicy(scrollPolicy);
    // Created without a parent; setWidget below moves it into the scroll area, which then owns it.
    wiAreaNews = new QWidget;
    wiAreaNews->setObjectName(QStringLiteral("wiAreaNews"));
    auto* newsLayout = new QVBoxLayout(wiAreaNews);
    newsLayout->setObjectName(QStringLiteral("verticalLayout_9"));
    lbNewsFeed = new MrvHelper::NewsFeedLabel(wiAreaNews);
    lbNewsFeed->setObjectName(QStringLiteral("lbNewsFeed"));
    newsLayout->addWidget(lbNewsFeed);
    scrollArea_2->setWidget(wiAreaNews);
    // Stretch 1 gives the scroll area every pixel that the fixed info area leaves.
    verticalLayout->addWidget(scrollArea_2, 1);

    retranslateUi(sideBar);
}

void Ui_StartSideBar::addLinkRow(int row, const char* name, MrvHelper::IconLabel*& icon, QLabel*& label)
{
    // Indexed by row, so row must stay within 0 to 4.
    static const char* const layoutNames[] = {"horizontalLayout_7", "horizontalLayout_8", "horizontalLayout_10",
                                              "horizontalLayout_11", "horizontalLayout_12"};
    QWidget* rowWidget = new QWidget(wiAreaInfos);
    rowWidget->setObjectName(QStringLiteral("wiInfo%1").arg(row));
    wiInfo[row] = rowWidget;
    auto* layout = new QHBoxLayout(rowWidget);
    layout->setObjectName(QLatin1String(layoutNames[row]));

    icon = new MrvHelper::IconLabel(rowWidget);
    icon->setObjectName(QStringLiteral("icInfo") + QLatin1String(name));
    icon->setMinimumSize(16, 16);
    layout->addWidget(icon);
    // The temporary byte array lives until the end of the full expression, so constData stays
    // valid for the whole linkLabel call.
    label = linkLabel(rowWidget, (QByteArrayLiteral("lbInfo") + name).constData());
    layout->addWidget(label);
    // The expanding spacer pushes icon and link to the left edge.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Relies on setupUi having given wiAreaInfos its QVBoxLayout before the first row is added.
    static_cast<QVBoxLayout*>(wiAreaInfos->layout())->addWidget(rowWidget);
}

void Ui_StartSideBar::retranslateUi(QWidget*)
{
    lbInfos->setText(tr("Informationen"));
    lbInfoMyMrv->setText(tr("Mein morvane"));
    lbInfoHelp->setText(tr("Hilfe"));
    lbInfoHelpPdf->setText(tr("Handbuch (PDF)"));
    lbInfoVideos->setText(tr("Videos"));
    // %1 stays in the text and is replaced by the short program name in makeLinks, after
    // translation.
    lbInfoPrg->setText(tr("%1 Webseite"));
    lbInfoNewsletter->setText(tr("Erhalten Sie monatlich <b>inside morvane</b> mit wertvollen Anwendungstipps und "
                                 "Know-How rund um unsere Programme!"));
    lbNews->setText(tr("Neuigkeiten"));
}

StartSideBar::StartSideBar(QWidget* parent) : QWidget(parent), m_ui(new Ui_StartSideBar)
{
    m_ui->setupUi(this);
    const QString language = g_pApp ? g_pApp->language() : QStringLiteral("de");
    // Must run before makeLinks: once a label is wrapped in an anchor, its text no longer equals
    // the switch-off word.
    hideSwitchedOffRows();
    setIcons();
    makeLinks(language);
    m_ui->lbNewsFeed->setNewsFeed(newsFeedAddress(language));
}

StartSideBar::~StartSideBar()
{
    delete m_ui;
}

QString StartSideBar::newsFeedAddress(const QString& language)
{
    return feedTemplate.arg(language);
}

void StartSideBar::setNewsFeedTemplate(const QString& addressTemplate)
{
    feedTemplate = addressTemplate.isEmpty() ? URL_NEWSFEED : addressTemplate;
}

void StartSideBar::hideSwitchedOffRows()
{
    const std::pair<QLabel*, QWidget*> switchable[] = {
        {m_ui->lbInfoMyMrv, m_ui->wiInfo[0]}, {m_ui->lbInfoVideos, m_ui->wiInfo[3]},
        {m_ui->lbInfoNewsletter, m_ui->wiInfo[5]}};
    // Only these three rows can be switched off; the help, manual and product rows are always
    // shown.
    for (const auto& [label, row] : switchable)
        if (label->text() == kSwitchedOff)
            row->hide();
}

void StartSideBar::setIcons()
{
    IconManager* icons = IconManager::current();
    // Without an icon manager the icon labels stay empty.
    if (!icons)
        return;
    const std::pair<MrvHelper::IconLabel*, const char*> rows[] = {
        {m_ui->icInfoMyMrv, "startInfoMyMrv"}, {m_ui->icInfoHelp, "startInfoHelp"},
        {m_ui->icInfoHelpPdf, "startInfoHelpPdf"}, {m_ui->icInfoVideos, "startInfoVideos"},
        {m_ui->icInfoPrg, "startInfoPrg"}};
    for (const auto& [label, name] : rows) {
        // The size first: drawing the icon at no size at all fails.
        label->setIconSize(icons->toolBarIconSize());
        label->setIcon(icons->icon(QLatin1String(name)));
    }
}

void StartSideBar::makeLinks(const QString& language)
{
    // A plain replace rather than arg: a translation without %1 stays unchanged, and each %1 in it
    // gets replaced.
    m_ui->lbInfoPrg->setText(m_ui->lbInfoPrg->text().replace(QStringLiteral("%1"), PRG_SHORT_NAME));
    makeLink(m_ui->lbInfoMyMrv, URL_MY.arg(language));
    makeLink(m_ui->lbInfoHelp, QStringLiteral("help:///_help_contents_"));
    makeLink(m_ui->lbInfoHelpPdf, QStringLiteral("help:///_help_pdf_"));
    makeLink(m_ui->lbInfoVideos, URL_VIDEOS.arg(language));
    makeLink(m_ui->lbInfoPrg, URL_PRODUCT.arg(language));
    makeLink(m_ui->lbInfoNewsletter, URL_NEWSLETTER.arg(language));
}

void StartSideBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show, including a show after hiding, schedules a fresh read after kNewsDelayMs; the
    // label is the timer's context, so the call is dropped if the label is destroyed first.
    QTimer::singleShot(kNewsDelayMs, m_ui->lbNewsFeed, &MrvHelper::NewsFeedLabel::readNews);
}

void StartSideBar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
