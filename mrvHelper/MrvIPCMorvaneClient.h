#pragma once
// Client of the maker's score editor ("morvane"), which receives exported scores over IPC.
//
// The score editor is a separate program of the maker; it is not available on Linux, so on this
// platform the registry normally holds no "morvane" server and editorAvailable() says so with a
// clear message before anything is sent. The client itself is complete and speaks the editor's
// protocol with any server registered under that name.
//
// Every operation sends one command and returns -1 when the exchange failed (lastError() says
// why), otherwise the editor's result code; GetNumCommands returns the editor's count instead.

#include "mrvHelper/MrvIPCClient.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace MrvHelper {

struct IPC_morvaneDocInfo
{
    QString file;
    QString title;
    QString view;
    bool modified = false;
    bool active = false;
};

struct IPC_morvaneDocState
{
    QString text;
    bool flag1 = false;
    bool flag2 = false;
};

struct IPC_morvaneViewSettings
{
    int value1 = 0;
    int value2 = 0;
    double value3 = 0.0;
};

class MrvIPCMorvaneClient : public MrvIPCClient
{
    Q_OBJECT
public:
    static const QString kPrgName;

    MrvIPCMorvaneClient(const QString& prgName, const QString& version, QObject* parent = nullptr);

    // Whether a score editor is registered with an existing executable; when not, whyNot receives
    // the message to show instead of an attempt to hand the score over.
    static bool editorAvailable(MrvIPCServerInfo& info, QString* whyNot);

    int GetNumCommands();
    int OpenFile(const QString& file);
    int GetActiveFile(QString& file);
    int GetActiveView(QString& text1, QString& text2);
    int GetAllDocs(QVector<IPC_morvaneDocInfo>& docs);
    int GetDocState(const QString& doc, IPC_morvaneDocState& state);
    int ActivateView(const QString& view);
    int SaveActiveDoc();
    int CloseActiveDoc();
    int GetViewSettings(IPC_morvaneViewSettings& settings);
    int SetViewSettings(const IPC_morvaneViewSettings& settings);
    int GetSelection(QByteArray& selection);
    int SetSelection(const QByteArray& selection);
    int ActivateMainWindow();
    int ActivateDoc(const QString& text1, const QString& text2);
    int OpenFileAsNew(const QString& file, const QString& title);
    int OpenFileAsNewEx(const QString& file, bool flag1, bool flag2, const QString& title, QString* out);

    // The editor's document list: <mrvdocs><doc modified="1" active="0"><file>..</file><title>..
    // </title><view>..</view></doc>...</mrvdocs>, read by plain tag search; values as they stand.
    static QVector<IPC_morvaneDocInfo> parseDocList(const QString& text);

private:
    // Sends the code with its arguments; -1 when the exchange failed, else the result code.
    int exec(qint32 code, const QList<QVariant>& args, QList<QVariant>* results = nullptr);
};

} // namespace MrvHelper
