/*
 * Builds the single application object and holds what the rest of the program asks of it. The
 * constructor sets the global pointer, the number locale, the program identity, the
 * single-instance mode, the options, the language and its translators, the proxy policy and the
 * documents folder, in that order. It then hands the command-line file to the hand-over object.
 * Messages from a later instance and file-open events also go to that object, whose si_fileOpen is
 * re-emitted as the application's own. Folder functions are static and compute their paths anew on
 * every call.
 */
#include "gui/managers/App.h"

#include "fileTools.h"
#include "gui/managers/languageCodes.h"
#include "gui/managers/programVariant.h"
#include "identity.h"
#include "kernel/Kernel.h"
#include "score/scoreLibrary.h"
#include "wave/QLame.h"

#include <QDir>
#include <QFileOpenEvent>
#include <QLibraryInfo>
#include <QNetworkProxyFactory>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <algorithm>
#include <clocale>

// Set at the start of the constructor and reset to null in the destructor; callers such as the
// options action test it before use.
App* g_pApp = nullptr;

namespace {

// One value bounds both waits: joining the single-instance group and sending the hand-over
// message.
const int kSingleInstanceTimeoutMs = 100;
const QString kConfigGroup = QStringLiteral("config");

} // namespace

App::App(int& argc, char** argv) : MrvHelper::SingleApplication(argc, argv, false)
{
    // Set before any other step, so code reached from the constructor can already find the
    // application.
    g_pApp = this;

    // Numbers in files and settings are read and written with a point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    m_environment = QProcessEnvironment::systemEnvironment();
    m_bigSur = isMacBigSurOrLater();

    setOrganizationName(ORG_NAME);
    setOrganizationDomain(ORG_DOMAIN);
    setApplicationName(APP_NAME);
    // What the user reads in window titles: the program's name, not the settings name. Windows
    // whose title ends with it (the main window) keep their title as it is.
    setApplicationDisplayName(PRG_NAME_VERSION);
    setApplicationVersion(version());

    // A second start always becomes a secondary that announces itself; main decides whether it
    // hands its file over and ends.
    init(true, ModePerUser | ModeNotifyOnSecondary, kSingleInstanceTimeoutMs);
    // Messages of a later instance reach on_receivedMessage; the hand-over object's file signal is
    // forwarded unchanged as App::si_fileOpen, signal to signal.
    connect(this, &SingleApplication::receivedMessage, this, &App::on_receivedMessage);
    connect(&m_handOver, &FileHandOver::si_fileOpen, this, &App::si_fileOpen);

    // Read before the proxy policy below, which uses useSystemProxyAtStart from this read, and
    // before main asks mustHandOver.
    readMySettings();
    // Connected first, so the options are always written before every other owner's settings.
    connect(this, &App::si_writeSettings, this, &App::writeMySettings);

    // Both files are looked up in the config folder of the module tree; the translators are
    // installed here so that every later tr() call finds them.
    m_language = readLanguage(configDir());
    m_forschung = readForschung(configDir());
    installTranslators(*this, translatorFiles(m_language, translationsDir(), qtTranslationsDir()));
    setResourceLanguage(genLanguage3());
    MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();

    // Follows the flag as read at start; a change made later in the options dialog does not reach
    // this call.
    QNetworkProxyFactory::setUseSystemConfiguration(m_config.useSystemProxyAtStart);
    // Called only for its side effect, so the documents folder exists from the start; the returned
    // path is dropped.
    docDir();

    // A file on the command line is handed over like one from a file-open event; main then lets
    // pending events run, so a file-open event can still follow it.
    const QString file = cmdLineFile();
    if (!file.isEmpty())
        m_handOver.handOver(file);
}

App::~App()
{
    // Cleared so that code still running during teardown finds no application instead of a dying
    // one.
    g_pApp = nullptr;
}

QString App::genLanguage2() const
{
    return ::genLanguage2(m_language);
}

QString App::genLanguage3() const
{
    return ::genLanguage3(m_language);
}

QString App::variant()
{
    return programVariant();
}

bool App::isVariantLight()
{
    return ::isVariantLight();
}

bool App::isVariantFull()
{
    return ::isVariantFull();
}

QString App::version()
{
    return QStringLiteral("%1.%2.%3.%4").arg(1).arg(0).arg(0).arg(2);
}

QString App::version3()
{
    // The third number is padded to two digits with '0' (width 2, base 10), so 0 becomes "00".
    return QStringLiteral("%1.%2 - %3").arg(1).arg(0).arg(0, 2, 10, QLatin1Char('0'));
}

QString App::moduleDir(bool* developmentStart)
{
    return getModuleDirPath(true, 1, developmentStart);
}

QString App::configDir()
{
    return moduleDir() + QStringLiteral("/config");
}

QString App::translationsDir()
{
    return moduleDir() + QStringLiteral("/translations");
}

QString App::examplesDir()
{
    return moduleDir() + QStringLiteral("/examples");
}

QString App::pluginDir()
{
    return pluginDirOf(QCoreApplication::arguments());
}

QString App::pluginDirOf(const QStringList& arguments)
{
    // Any argument starting with "-moduleDir=" marks a development start, whatever folder it
    // names: "-moduleDir=/tmp/x" yields the build's fixed plug-in folder, not /tmp/x/plugins.
    const bool developmentStart = std::any_of(arguments.begin(), arguments.end(), [](const QString& arg) {
        return arg.startsWith(QLatin1String("-moduleDir="));
    });
    if (developmentStart)
        return QStringLiteral(MRV_DEV_PLUGIN_DIR);
    return getModuleDirPath(false, 1) + QStringLiteral("/plugins");
}

QString App::helpDir()
{
    // The build stages the help collection into the same tree it stages the program into, so a
    // development start finds it where an installation has it.
    return moduleDir() + QStringLiteral("/help");
}

QString App::qtAssistDir() const
{
    bool developmentStart = false;
    const QString dir = moduleDir(&developmentStart);
    // Only a development start with QTDIR set uses Qt's own bin folder, e.g. QTDIR=/opt/qt gives
    // "/opt/qt/bin"; otherwise the module folder is returned.
    if (developmentStart && m_environment.contains(QStringLiteral("QTDIR")))
        return m_environment.value(QStringLiteral("QTDIR")) + QStringLiteral("/bin");
    return dir;
}

QString App::pyHomeDir()
{
    return moduleDir() + QStringLiteral("/Frameworks/Python.Framework/Versions/2.7");
}

QString App::pyExtDir()
{
    return moduleDir();
}

QString App::docDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + PRG_NAME;
    QDir().mkpath(dir);
    return dir;
}

QString App::cmdLineFile()
{
    return FileHandOver::cmdLineFile(QCoreApplication::arguments());
}

bool App::mustHandOver() const
{
    // The answer rests on whether this process joined as a secondary and on the current options.
    return FileHandOver::mustHandOver(isSecondary(), m_config);
}

bool App::handOverToRunningInstance()
{
    return sendMessage(FileHandOver::message(lastFileOpen()), kSingleInstanceTimeoutMs);
}

void App::setConfig(const AppConfig& config)
{
    m_config.allowSeveralInstances = config.allowSeveralInstances;
    m_config.useSystemProxy = config.useSystemProxy;
    // Writing comes before the signal, so the settings already hold the new values when listeners
    // of si_configChanged run.
    writeMySettings();
    emit si_configChanged(m_config);
}

void App::writeSettings()
{
    emit si_writeSettings();
}

KernelEnvironment App::kernelEnvironment() const
{
    KernelEnvironment env;
    env.language = m_language;
    env.pluginDir = pluginDir();
    env.version3 = version3();
    env.pyHomeDir = pyHomeDir();
    env.pyExtDir = pyExtDir();
    return env;
}

QString App::readLanguage(const QString& configDir)
{
    const QSettings ini(configDir + QStringLiteral("/distrib.ini"), QSettings::IniFormat);
    // A missing file or key yields "de"; the value is taken as written, with no check against
    // known languages.
    return ini.value(QStringLiteral("language"), QStringLiteral("de")).toString();
}

bool App::readForschung(const QString& configDir)
{
    const QSettings ini(configDir + QStringLiteral("/forschung.ini"), QSettings::IniFormat);
    // QVariant turns any text other than an empty one, "0" or "false" into true, so the default
    // text "false" gives false.
    return ini.value(QStringLiteral("forschung"), QStringLiteral("false")).toBool();
}

QVector<App::TranslatorFile> App::translatorFiles(const QString& language, const QString& translationsDir,
                                                  const QString& qtTranslationsDir)
{
    const QString language2 = ::genLanguage2(language);
    const QString language3 = ::genLanguage3(language);
    QVector<TranslatorFile> files;
    // Qt's own texts come in the language as read; the program's own texts are German.
    if (language3 != QLatin1String("en")) {
        for (const char* module : {"qtbase", "qtmultimedia", "qtscript"}) {
            // The Qt file name uses the language exactly as read, such as "qtbase_" followed by
            // it, not its two- or three-letter form.
            const QString name = QString::fromLatin1(module) + QLatin1Char('_') + language;
            files.append({name, qtTranslationsDir});
            files.append({name, translationsDir});
        }
    }
    // The program's own files are added only for languages other than German, since its texts are
    // German; two checks use language2 and one uses language3.
    if (language2 != QLatin1String("de"))
        files.append({QStringLiteral("mrvSonarium_") + language2, translationsDir});
    if (language3 != QLatin1String("de"))
        files.append({QStringLiteral("include_") + language3, QStringLiteral(":/include/transl")});
    if (language2 != QLatin1String("de"))
        files.append({QStringLiteral("mrvHelper_") + language2, QStringLiteral(":/mrvHelper/transl")});
    return files;
}

QString App::qtTranslationsDir()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

QList<QTranslator*> App::installTranslators(QCoreApplication& app, const QVector<TranslatorFile>& files)
{
    QList<QTranslator*> translators;
    for (const TranslatorFile& file : files) {
        // A translator that found no file translates nothing; it is installed all the same.
        auto* translator = new QTranslator(&app);
        translator->load(file.name, file.dir);
        app.installTranslator(translator);
        translators.append(translator);
    }
    return translators;
}

void App::readMySettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_APP);
    // Keys end up under the SETTINGS_APP group in its "config" subgroup; reading first resets the
    // record to its defaults.
    m_config.serialize(&settings, kConfigGroup, false);
    settings.endGroup();
}

void App::writeMySettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_APP);
    m_config.serialize(&settings, kConfigGroup, true);
    settings.endGroup();
}

void App::on_receivedMessage(quint32 nInstanceId, QByteArray message)
{
    // Forwarded unchanged; the hand-over object decides what the message means and may emit
    // si_fileOpen, which the constructor forwards.
    m_handOver.on_receivedMessage(nInstanceId, message);
}

bool App::event(QEvent* e)
{
    // File-open events, the platform asking to open a document, are recorded and then passed to
    // the base class, so its own handling is kept.
    if (e->type() == QEvent::FileOpen)
        m_handOver.handOver(static_cast<QFileOpenEvent*>(e)->file());
    return MrvHelper::SingleApplication::event(e);
}
