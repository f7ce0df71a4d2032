/*
 * Configures the external help viewer, creates the three help-menu actions and routes help
 * requests to them or to the viewer. Requests reach openTarget from "help:" links (the manager is
 * their URL handler while it lives), from the sound manager's si_help, or by direct call. Two
 * reserved names trigger the contents or PDF action; any other name must pass isValidTarget to
 * become the page URL's anchor.
 */
#include "gui/managers/HelpManager.h"

#include "fileTools.h"
#include "gui/managers/DesktopOpener.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/keyTools.h"
#include "gui/managers/languageCodes.h"
#include "gui/managers/messageBoxes.h"
#include "gui/managers/programVariant.h"
#include "identity.h"
#include "kernel/Kernel.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/QtAssistant.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QtDebug>

namespace {

// A link help:foo reaches on_helpUrl, which takes the last path segment, foo, as the target.
const QString kUrlScheme = QStringLiteral("help");
// Reserved targets that trigger an action instead of opening a page; openTarget checks them before
// the pattern.
const QString kTargetContents = QStringLiteral("_help_contents_");
const QString kTargetPdf = QStringLiteral("_help_pdf_");
const QString kTargetPlayback = QStringLiteral("configPlayback");

} // namespace

HelpEnvironment HelpEnvironment::fromModuleDir()
{
    HelpEnvironment env;
    const QString moduleDir = getModuleDirPath(true, 1);
    env.helpDir = moduleDir + QStringLiteral("/help");
    env.viewerBaseDir = moduleDir;
    env.variant = programVariant();
    return env;
}

HelpManager::HelpManager(QPointer<HelpManager>& self, const HelpEnvironment& environment)
    : m_env(environment), m_viewer(std::make_unique<MrvHelper::QtAssistant>())
{
    // A QPointer, so the caller's pointer turns null again once this manager is destroyed.
    self = this;
    m_viewer->setDir(m_env.viewerBaseDir + QStringLiteral("/helpviewer"));
    // On macOS the viewer is started from its bundle "<name>.app/Contents/MacOS"; elsewhere the
    // help-viewer folder holds a link of that name to Qt Assistant.
    m_viewer->setExeName(HELP_EXE_NAME);
    m_viewer->setGuiLanguage(genLanguage3(m_env.language));
    // Collection file: helpDir/<PRG_ID>-<genLanguage2 of the language>.qhc; pdfFile builds the
    // same name ending in .pdf.
    m_viewer->setCollectionFile(m_env.helpDir + QLatin1Char('/') + PRG_ID + QLatin1Char('-') +
                                genLanguage2(m_env.language) + QStringLiteral(".qhc"));
    m_viewer->setLoadErrorHint(tr("Hinweis: Das Hilfeprogramm wird als Verknüpfung '%1' auf Qt Assistant "
                                  "(Paket qt5-assistant) erwartet.")
                                   .arg(m_viewer->dir() + QLatin1Char('/') + HELP_EXE_NAME));
    m_viewer->setWorkaroundCacheDir(HELP_CACHE_DIR);
    // Qt calls on_helpUrl by name for help: URLs opened via QDesktopServices, so it must stay a
    // slot taking a QUrl; the destructor removes the handler.
    QDesktopServices::setUrlHandler(kUrlScheme, this, "on_helpUrl");
    createActions();
    // The tune library's dialogs ask for help through the sound manager.
    if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr)
        connectSoundHelp(sound);
}

HelpManager::~HelpManager()
{
    QDesktopServices::unsetUrlHandler(kUrlScheme);
}

void HelpManager::createActions()
{
    // The order of specs must follow ActionIndex, since m_actions is indexed by ActContents,
    // ActIndex and ActPdf.
    struct Spec {
        const char* text;
        const char* statusTip;
        void (HelpManager::*slot)();
    };
    const Spec specs[] = {
        {QT_TR_NOOP("I&nhalt"), QT_TR_NOOP("Inhaltsverzeichnis der Hilfe anzeigen"), &HelpManager::on_helpContents},
        {QT_TR_NOOP("&Stichwortsuche"), QT_TR_NOOP("Stichwortsuche (Index) der Hilfe anzeigen"),
         &HelpManager::on_helpIndex},
        {QT_TR_NOOP("&PDF-Handbuch"), QT_TR_NOOP("Das Handbuch als PDF-Dokument anzeigen"), &HelpManager::on_helpPdf},
    };
    for (const Spec& spec : specs) {
        auto* action = new QAction(tr(spec.text), this);
        action->setStatusTip(tr(spec.statusTip));
        connect(action, &QAction::triggered, this, spec.slot);
        m_actions.append(action);
    }
    m_actions[ActContents]->setShortcuts(QKeySequence::HelpContents);
    for (QAction* action : m_actions)
        appendShortcutsToTooltip(action, QString(), -1);
}

QAction* HelpManager::action(int index) const
{
    // value() returns null for an index outside 0 to 2.
    return m_actions.value(index);
}

QString HelpManager::pageUrl(const QString& target) const
{
    const QString edition = m_env.variant;
    const QString language = genLanguage2(m_env.language);
    // For target configPlayback the URL ends in #configPlayback; an empty target gives the page
    // without anchor.
    QString url = HELP_URL_PATTERN.arg(edition, language);
    if (!target.isEmpty())
        url += QLatin1Char('#') + target;
    return url;
}

QString HelpManager::pdfFile() const
{
    return m_env.helpDir + QLatin1Char('/') + PRG_ID + QLatin1Char('-') + genLanguage2(m_env.language) +
           QStringLiteral(".pdf");
}

bool HelpManager::isValidTarget(const QString& target)
{
    // Built once; anchored at both ends, so an empty target or one holding "/", "%", a space or a
    // "#" is refused.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return pattern.match(target).hasMatch();
}

void HelpManager::connectSoundHelp(QObject* soundManager)
{
    // A string-based connect only needs a QObject; a missing signal fails at run time with a
    // warning.
    connect(soundManager, SIGNAL(si_help(QString)), this, SLOT(on_soundHelp(QString)));
}

void HelpManager::openTarget(const QString& sTarget)
{
    if (sTarget == kTargetContents) {
        m_actions[ActContents]->trigger();
    } else if (sTarget == kTargetPdf) {
        m_actions[ActPdf]->trigger();
    } else if (isValidTarget(sTarget)) {
        m_viewer->showPage(pageUrl(sTarget));
    } else {
        qWarning() << "HelpManager: help target refused:" << sTarget;
    }
}

void HelpManager::on_helpUrl(const QUrl& url)
{
    // FullyDecoded turns percent-escapes back into characters, so isValidTarget judges the decoded
    // text.
    openTarget(url.fileName(QUrl::FullyDecoded));
}

void HelpManager::on_helpContents()
{
    m_viewer->showContents();
}

void HelpManager::on_helpIndex()
{
    m_viewer->showIndex();
}

void HelpManager::on_helpPdf()
{
    const QString file = pdfFile();
    auto warn = [](const QString& error) {
        showMsgBoxWarning(nullptr, QString(), tr("Handbuch (PDF) anzeigen"), error);
    };
    // A missing file gets a warning naming its native path; an existing one goes to DesktopOpener,
    // which is given the same warning callback.
    if (!QFileInfo(file).isFile())
        warn(tr("Die Datei '%1' wurde nicht gefunden.").arg(QDir::toNativeSeparators(file)));
    else
        DesktopOpener::openFile(file, this, warn);
}

void HelpManager::on_soundHelp(const QString& sTarget)
{
    // This edition's manual has one page on playback, whatever the sound library asks about.
    Q_UNUSED(sTarget)
    openTarget(kTargetPlayback);
}
