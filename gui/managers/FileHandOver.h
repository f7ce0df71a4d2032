#pragma once
// The one file that is to be opened after start, and how files reach a running instance: from the
// command line, from a file-open event of the system, or from a later start of the program that
// sends "ACTIVATE" (with a carriage return and the file's path when it has one) and ends.

#include <QObject>
#include <QString>
#include <QStringList>

class AppConfig;

class FileHandOver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The last file handed to the program; empty when none.
    QString lastFileOpen() const { return m_lastFileOpen; }
    // Makes the file the last one and announces it (also an empty one: the receiver then only
    // brings its window to the front).
    void handOver(const QString& file);

    // Whether a later start hands its file to the running instance and ends instead of running
    // on its own.
    static bool mustHandOver(bool isSecondary, const AppConfig& config);
    // The bytes a later start sends to the running instance.
    static QByteArray message(const QString& file);

    // The file named on a command line: the first argument that does not begin with "-", has a
    // suffix other than "exe" and names an existing file; empty when none. The program path is
    // looked at like every other argument.
    static QString cmdLineFile(const QStringList& arguments);

public slots:
    // A message of another instance. Only "ACTIVATE" messages are taken, with the file they
    // name or an empty one; anything else is ignored. The sender's number is not used.
    void on_receivedMessage(quint32 nInstanceId, QByteArray message);

signals:
    void si_fileOpen(const QString& sFileName);

private:
    QString m_lastFileOpen;
};
