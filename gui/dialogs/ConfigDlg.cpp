/*
 * Runs the settings dialog: a list of page rows beside a stack holding the expert and playback
 * pages, both built on one shared data binder. Each row keeps, in item roles, its page name,
 * whether it is a heading, and a help target. activatePage picks the first non-heading row of a
 * page name and the stacked child whose object name is that page. Choosing any row, headings
 * included, queues activatePage, so a heading passes the selection on to its indented row. The
 * shown page is saved to the dialog's settings group on destruction and restored on construction.
 */
#include "gui/dialogs/ConfigDlg.h"

#include "gui/dialogs/ConfigExpertPage.h"
#include "gui/dialogs/ConfigPlaybackPage.h"
#include "gui/dialogs/ui_ConfigDlg.h"
#include "gui/managers/ConfigManager.h"
#include "gui/managers/Gui.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "mrvHelper/GuiDataSync.h"

#include <QScrollBar>
#include <QSettings>

namespace {
const QString kCurrentTabKey = QStringLiteral("currentTab");
}

ConfigDlg::ConfigDlg(AppConfig* appConfig, SoundManagConfig* soundConfig, QWidget* parent)
    : QDialog(parent), m_ui(new Ui_ConfigDlg), m_binder(new MrvHelper::GuiDataSync)
{
    m_ui->setupUi(this);
    m_settings = new QSettings(this);
    // Each dialog keeps its keys under its own object name, so currentTab belongs to this dialog
    // alone.
    m_settings->beginGroup(SETTINGS_DIALOGS + QLatin1Char('/') + objectName());

    fillPageList();
    m_ui->wiBase->addWidget(new ConfigExpertPage(m_binder, appConfig, m_ui->wiBase));
    m_ui->wiBase->addWidget(new ConfigPlaybackPage(m_binder, soundConfig, m_ui->wiBase));
    showHelpFieldAuto(this);

    connect(m_ui->liPages, &QListWidget::currentItemChanged, this, &ConfigDlg::on_liPages);
    connect(m_ui->buBox, &QDialogButtonBox::helpRequested, this, &ConfigDlg::on_help);

    // The first row's page is shown first, so a missing or unknown saved name still leaves a page
    // selected; the saved name then overrides it.
    activatePage(m_ui->liPages->item(0)->data(kPageRole).toString());
    activatePage(m_settings->value(kCurrentTabKey).toString());
}

ConfigDlg::~ConfigDlg()
{
    // This runs before QObject deletes m_settings, its child, so the value is still written.
    if (QWidget* page = m_ui->wiBase->currentWidget())
        m_settings->setValue(kCurrentTabKey, page->objectName());
    delete m_binder;
    delete m_ui;
}

void ConfigDlg::fillPageList()
{
    struct Row {
        QString text;
        bool heading;
        QString page;
        QString help;
    };
    const QString indent = QStringLiteral("   ");
    const Row rows[] = {
        {tr("Allgemein"), true, ConfigManager::kExpertPage, QString()},
        {indent + tr("Experte"), false, ConfigManager::kExpertPage, QStringLiteral("configExpert")},
        {tr("Sound"), true, ConfigManager::kPlaybackPage, QString()},
        {indent + tr("Vorspiel"), false, ConfigManager::kPlaybackPage, QStringLiteral("configPlayback")},
    };
    QListWidget* list = m_ui->liPages;
    for (const Row& row : rows) {
        auto* item = new QListWidgetItem(row.text, list);
        item->setData(kHeadingRole, row.heading);
        item->setData(kPageRole, row.page);
        item->setData(kHelpRole, row.help);
        if (row.heading) {
            QFont font = item->font();
            font.setWeight(75);
            item->setFont(font);
        }
    }
    // The fixed width fits the widest row plus a scroll bar and both frame edges, so no text is
    // clipped even when the bar appears.
    list->setFixedWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width()
                        + 2 * list->frameWidth());
}

void ConfigDlg::activatePage(QString sPage)
{
    if (sPage.isEmpty())
        return;
    QListWidget* list = m_ui->liPages;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->data(kHeadingRole).toBool() || item->data(kPageRole).toString() != sPage)
            continue;
        // Without the blocker, setCurrentItem would call on_liPages again and queue a second
        // activation.
        const QSignalBlocker blocker(list);
        list->setCurrentItem(item);
        break;
    }
    // If no child's objectName equals sPage, the stack keeps the page it already shows.
    if (auto* page = m_ui->wiBase->findChild<QWidget*>(sPage))
        m_ui->wiBase->setCurrentWidget(page);
}

void ConfigDlg::on_liPages(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    const QString page = pItem->data(kPageRole).toString();
    if (page.isEmpty())
        return;
    // Queued, so that a click on a heading row has settled before the selection moves on to
    // the row of the page itself.
    QMetaObject::invokeMethod(this, "activatePage", Qt::QueuedConnection, Q_ARG(QString, page));
}

void ConfigDlg::on_help()
{
    QString target = QStringLiteral("config");
    // Heading rows store an empty help target, so they fall back to "config".
    if (QListWidgetItem* item = m_ui->liPages->currentItem()) {
        const QString pageHelp = item->data(kHelpRole).toString();
        if (!pageHelp.isEmpty())
            target = pageHelp;
    }
    // Without a Gui object, asking for help does nothing.
    if (HelpManager* help = g_pGui ? g_pGui->helpManag() : nullptr)
        help->openTarget(target);
}
