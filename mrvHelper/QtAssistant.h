#pragma once
// Drives the external help viewer (Qt Assistant): starts it on demand with the help collection
// and remote control on its standard input, and sends it commands such as "show contents" or
// "setSource <url>". The viewer keeps running between requests and is started again when the
// user has closed it.
//
// Commands are single lines: a command holding a line break or another control character is
// not sent, so text that reaches a command (a help target from a link) cannot add commands.

#include <QString>

#include <functional>

class QProcess;

namespace MrvHelper {

class QtAssistant
{
public:
    // Shows a start failure to the user; by default a critical message box "Aufruf der Hilfe".
    using ErrorReporter = std::function<void(const QString& message)>;

    QtAssistant();
    ~QtAssistant();
    QtAssistant(const QtAssistant&) = delete;
    QtAssistant& operator=(const QtAssistant&) = delete;

    void setDir(const QString& dir) { m_dir = dir; }
    QString dir() const { return m_dir; }
    void setExeName(const QString& name) { m_exeName = name; }
    QString exeName() const { return m_exeName; }
    void setGuiLanguage(const QString& language) { m_guiLanguage = language; }
    QString guiLanguage() const { return m_guiLanguage; }
    void setCollectionFile(const QString& file) { m_collectionFile = file; }
    QString collectionFile() const { return m_collectionFile; }
    void setLoadErrorHint(const QString& hint) { m_loadErrorHint = hint; }
    QString loadErrorHint() const { return m_loadErrorHint; }
    // The viewer's cache folder, relative to the user's generic data folder.
    void setWorkaroundCacheDir(const QString& dir) { m_workaroundCacheDir = dir; }
    QString workaroundCacheDir() const { return m_workaroundCacheDir; }
    // Settings key that remembers the viewer folder of the last start.
    void setWorkaroundKey(const QString& key) { m_workaroundKey = key; }
    QString workaroundKey() const { return m_workaroundKey; }
    void setErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }

    // Makes sure the viewer runs; false (after telling the user) when it cannot be started.
    bool start();
    bool isRunning() const;
    bool showContents();
    bool showIndex();
    bool showPage(const QString& url);
    // One command line to the running viewer; nothing when it does not run.
    void sendCommand(const QString& command);
    // Ends the viewer, waiting up to 2 s.
    void close();
    // Clears the viewer's cache when it is started from another folder than the last time, since
    // the cache then describes another installation's help.
    void workaround12050();

private:
    QString m_dir;
    QString m_exeName = QStringLiteral("assistant");
    QString m_guiLanguage;
    QString m_collectionFile;
    QString m_loadErrorHint;
    QString m_workaroundCacheDir;
    QString m_workaroundKey = QStringLiteral("lastQtAssistantDir");
    ErrorReporter m_reportError;
    QProcess* m_process;
};

} // namespace MrvHelper
