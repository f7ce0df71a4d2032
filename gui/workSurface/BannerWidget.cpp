/*
 * Builds the banner row, with the program icon, the program name and a logo, in two steps:
 * Ui_BannerWidget lays the widgets out, then the BannerWidget constructor fills them. Each of the
 * three elements becomes a link through makeLink, which stores the target URL as its tool tip and
 * installs the banner as its event filter. eventFilter later reads that tool tip back and opens
 * it. The tool tip is the only place the link is kept, so changing it changes where a click leads.
 */
#include "gui/workSurface/BannerWidget.h"

#include "gui/managers/App.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/guiTools.h"
#include "identity.h"
#include "mrvHelper/IconLabel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QUrl>

// Creates the three children with the banner as parent, so Qt deletes them with it. The stretch
// between the title and the logo pushes the logo to the right edge, however wide the banner is.
void Ui_BannerWidget::setupUi(QWidget* banner)
{
    // A name the caller already gave the banner is kept; only an unnamed banner is called
    // BannerWidget.
    if (banner->objectName().isEmpty())
        banner->setObjectName(QStringLiteral("BannerWidget"));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(12, 8, 16, 8);
    layout->setSpacing(10);

    icPrg = new MrvHelper::IconLabel(banner);
    icPrg->setObjectName(QStringLiteral("icPrg"));
    icPrg->setMinimumSize(16, 16);
    layout->addWidget(icPrg);

    lbPrg = new QLabel(banner);
    lbPrg->setObjectName(QStringLiteral("lbPrg"));
    layout->addWidget(lbPrg);

    layout->addStretch(1);

    icLogoMrv = new MrvHelper::IconLabel(banner);
    icLogoMrv->setObjectName(QStringLiteral("icLogoMrv"));
    icLogoMrv->setMinimumSize(16, 16);
    layout->addWidget(icLogoMrv);

    retranslateUi(banner);
}

void Ui_BannerWidget::retranslateUi(QWidget*)
{
    // The placeholder is replaced by the program name in the BannerWidget constructor, which runs
    // setupUi first.
    lbPrg->setText(QCoreApplication::translate("BannerWidget", "TITLE"));
}

namespace {

QString programLanguage()
{
    // Without an application object, the links fall back to the language "de".
    return g_pApp ? g_pApp->language() : QStringLiteral("de");
}

} // namespace

BannerWidget::BannerWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui_BannerWidget)
{
    m_ui->setupUi(this);
    // The language is read once here, so the links do not follow a later change of language.
    const QString language = programLanguage();
    IconManager* icons = IconManager::current();

    m_ui->icPrg->setIconSize(QSize(48, 48));
    // Without an icon manager the icon stays empty, but the element still becomes a link below.
    if (icons)
        m_ui->icPrg->setIcon(icons->prgIcon());
    makeLink(m_ui->icPrg, productLink(language));

    m_ui->lbPrg->setText(PRG_NAME);
    makeLink(m_ui->lbPrg, productLink(language));

    if (icons) {
        const QIcon logo = icons->icon(QStringLiteral("logoMorvaneSoftware-white"));
        // The size first: drawing the icon at no size at all fails.
        m_ui->icLogoMrv->setIconSize(actualIconSize(logo, QSize(1000, 40)));
        m_ui->icLogoMrv->setIcon(logo);
    }
    makeLink(m_ui->icLogoMrv, homeLink(language));

    // The two icons keep their own width so the stretch takes the free space. The banner keeps a
    // fixed height while its width follows the parent.
    m_ui->icPrg->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_ui->icLogoMrv->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

BannerWidget::~BannerWidget()
{
    // Ui_BannerWidget is not a QObject and has no parent, so it is deleted by hand. The widgets it
    // points to are children of the banner and are deleted by Qt.
    delete m_ui;
}

QString BannerWidget::productLink(const QString& language)
{
    // QString::arg puts the language into the lowest-numbered placeholder of URL_PRODUCT; homeLink
    // does the same with URL_HOME.
    return URL_PRODUCT.arg(language);
}

QString BannerWidget::homeLink(const QString& language)
{
    return URL_HOME.arg(language);
}

void BannerWidget::makeLink(QWidget* element, const QString& link)
{
    // The tool tip carries the link that eventFilter opens. Because the banner filters the
    // element's events, the element needs no click handling of its own.
    element->setToolTip(link);
    element->setCursor(Qt::PointingHandCursor);
    element->installEventFilter(this);
}

bool BannerWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only the three link elements react; any other watched object falls through to the base
    // class.
    const bool isLink = watched == m_ui->icPrg || watched == m_ui->lbPrg || watched == m_ui->icLogoMrv;
    if (isLink && event->type() == QEvent::MouseButtonPress) {
        // The watched object is one of the three widgets, so the cast holds. TolerantMode corrects
        // common mistakes in the link text, and returning true swallows the press so the element
        // does not handle it as well.
        QDesktopServices::openUrl(QUrl(static_cast<QWidget*>(watched)->toolTip(), QUrl::TolerantMode));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BannerWidget::paintEvent(QPaintEvent*)
{
    // A QWidget subclass does not paint a style-sheet background by itself; drawing PE_Widget with
    // an option taken from this widget lets the style do it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
