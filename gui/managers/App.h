#pragma once
// The application object: a single-instance QApplication that fixes the program's identity (which
// also names its settings), the number locale, the language and its translators, the program's
// folders, the research flag, the edition constants and the program options. It collects the one
// file that is to be opened after start. Reached program-wide through g_pApp while it exists.
//
// The folder layout is that of the installed or staged tree: bin/ beside config/, translations/,
// help/, examples/ and plugins/. A development start may name another tree with
// "-moduleDir=<folder>".

#include "gui/managers/AppConfig.h"
#include "gui/managers/FileHandOver.h"
#include "mrvHelper/SingleApplication.h"

#include <QProcessEnvironment>
#include <QString>
#include <QList>
#include <QVector>

class QTranslator;

struct KernelEnvironment;

class App : public MrvHelper::SingleApplication
{
    Q_OBJECT

public:
    // One translator to install: file base name and folder.
    struct TranslatorFile
    {
        QString name;
        QString dir;
        bool operator==(const TranslatorFile& other) const { return name == other.name && dir == other.dir; }
    };

    App(int& argc, char** argv);
    ~App() override;

    QString language() const { return m_language; }
    QString genLanguage2() const;
    QString genLanguage3() const;
    bool isForschung() const { return m_forschung; }
    bool isBigSur() const { return m_bigSur; }
    QProcessEnvironment environment() const { return m_environment; }

    // Edition constants: the "light" edition.
    static QString variant();
    static bool isVariantLight();
    static bool isVariantFull();
    // "1.0.0.2"
    static QString version();
    // "1.0 - 00"
    static QString version3();

    // The program's folders, asked for anew each time (see the layout above).
    static QString moduleDir(bool* developmentStart = nullptr);
    static QString configDir();
    static QString translationsDir();
    static QString examplesDir();
    // Plug-ins are native code: they come from the installed tree's own plugins/ folder, never
    // from a folder named on the command line; a development start ("-moduleDir=" among the
    // arguments) takes them from the build's fixed development folder.
    static QString pluginDir();
    static QString pluginDirOf(const QStringList& arguments);
    static QString helpDir();
    QString qtAssistDir() const;
    static QString pyHomeDir();
    static QString pyExtDir();
    // The user's documents folder for the program, created (with its parents) on every call;
    // a failure to create it is not reported.
    static QString docDir();
    static QString exportDir() { return docDir(); }
    static QString templateDir() { return docDir(); }

    // The file named on this process's command line, or an empty text.
    static QString cmdLineFile();
    QString lastFileOpen() const { return m_handOver.lastFileOpen(); }
    // Whether this process is to hand its file to the running instance and end.
    bool mustHandOver() const;
    // Sends "ACTIVATE" (and the last file open) to the running instance; whether it went out.
    // When it did not, this process runs on its own, so that the file is not opened nowhere.
    bool handOverToRunningInstance();

    AppConfig config() const { return m_config; }
    // Takes over the two user options (the proxy flag read at start stays), writes the settings
    // and announces the change.
    void setConfig(const AppConfig& config);
    // Asks every owner of settings to write them now (si_writeSettings).
    void writeSettings();

    // What the kernel needs of the application.
    KernelEnvironment kernelEnvironment() const;

    // The language of "distrib.ini" ("de" when the file or key is missing) and the research switch
    // of "forschung.ini" (off when missing), both in the given folder.
    static QString readLanguage(const QString& configDir);
    static bool readForschung(const QString& configDir);
    // The translators for a language, in installation order (Qt searches the last one first).
    // Qt's own texts are looked up in Qt's translations folder and then in the program's folder, so a
    // file shipped with the program wins over the system's.
    static QVector<TranslatorFile> translatorFiles(const QString& language, const QString& translationsDir,
                                                   const QString& qtTranslationsDir);
    // The folder where Qt's own translations are installed on this system.
    static QString qtTranslationsDir();
    // Loads and installs each translator, owned by the application; returns them in installation order.
    static QList<QTranslator*> installTranslators(QCoreApplication& app, const QVector<TranslatorFile>& files);

public slots:
    void readMySettings();
    void writeMySettings();
    void on_receivedMessage(quint32 nInstanceId, QByteArray message);

signals:
    void si_fileOpen(const QString& sFileName);
    void si_configChanged(const AppConfig& config);
    void si_writeSettings();

protected:
    bool event(QEvent* e) override;

private:

    QProcessEnvironment m_environment;
    bool m_bigSur = false;
    QString m_language = QStringLiteral("de");
    bool m_forschung = false;
    FileHandOver m_handOver;
    AppConfig m_config;
};

extern App* g_pApp;
