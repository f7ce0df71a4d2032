/*
 * Wraps the generic client in one typed method per editor command. Each method builds the argument
 * list and sends it through exec(). When the result code signals success, it copies reply values
 * into the caller's outputs. Outputs are reset first, so after a failure they hold defaults. Reply
 * values are read by position with valueAt, which gives an invalid QVariant for a missing
 * position; a short reply therefore yields empty strings, false and zero rather than an error. The
 * document list arrives as one tagged text and is split by plain string search.
 */
#include "mrvHelper/MrvIPCMorvaneClient.h"

#include <QCoreApplication>

namespace MrvHelper {

// This is the registry name under which editorAvailable looks up the editor.
const QString MrvIPCMorvaneClient::kPrgName = QStringLiteral("morvane");

namespace {

// Code 17 exists from this number of commands on.
const int kCommandsWithOpenEx = 18;

QVariant valueAt(const QList<QVariant>& values, int i)
{
    return i < values.size() ? values[i] : QVariant();
}

// Text between start tag and end tag from pos on, trimmed; pos moves behind the end tag. With
// startTagEnd given, the start tag runs to it and the text before it is the attribute text.
QString tagSearch(const QString& text, const QString& startTag, const QString& endTag, const QString& startTagEnd,
                  int* pos = nullptr, QString* attributes = nullptr)
{
    const int from = pos ? *pos : 0;
    const int start = text.indexOf(startTag, from);
    if (start < 0)
        return QString();
    int contentStart = start + startTag.size();
    // Example: for the text <doc active="1">  a </doc>, with start tag <doc and end mark >, the
    // attributes are ' active="1"' and the result is 'a'.
    if (!startTagEnd.isEmpty()) {
        const int tagEnd = text.indexOf(startTagEnd, contentStart);
        // When the start tag's end mark is missing, the content starts right after the start tag
        // and the attributes stay untouched.
        if (tagEnd >= 0) {
            if (attributes)
                *attributes = text.mid(contentStart, tagEnd - contentStart);
            contentStart = tagEnd + startTagEnd.size();
        }
    }
    const int end = text.indexOf(endTag, contentStart);
    // An unclosed element returns empty and leaves pos where it was.
    if (end < 0)
        return QString();
    // Moving pos past the end tag makes the next call find the following element.
    if (pos)
        *pos = end + endTag.size();
    return text.mid(contentStart, end - contentStart).trimmed();
}

// True when the attribute text holds name="1".
bool attributeIsOne(const QString& attributes, const QString& name)
{
    const QString lead = name + QStringLiteral("=\"");
    const int start = attributes.indexOf(lead);
    if (start < 0)
        return false;
    const int valueStart = start + lead.size();
    const int end = attributes.indexOf(QLatin1Char('"'), valueStart);
    // In ' modified="1" active="0"', the value of active is 0, so the result is false; only the
    // exact text 1 counts, while 01 or true do not.
    return end >= 0 && attributes.mid(valueStart, end - valueStart) == QLatin1String("1");
}

} // namespace

MrvIPCMorvaneClient::MrvIPCMorvaneClient(const QString& prgName, const QString& version, QObject* parent)
    : MrvIPCClient(prgName, version, parent)
{
}

bool MrvIPCMorvaneClient::editorAvailable(MrvIPCServerInfo& info, QString* whyNot)
{
    // Only the current version counts, and it must be in the registered list with an existing
    // executable.
    if (getCurrentServer(kPrgName, info, false))
        return true;
    if (whyNot)
        *whyNot = QCoreApplication::translate("MrvHelper::MrvIPCMorvaneClient",
                                              "Fehler: Es ist kein morvane installiert (benötigt wird Version 8 "
                                              "oder höher).");
    return false;
}

int MrvIPCMorvaneClient::exec(qint32 code, const QList<QVariant>& args, QList<QVariant>* results)
{
    MrvIPCCommand cmd;
    cmd.command = code;
    cmd.args = args;
    if (!sendCommand(cmd))
        return -1;
    // Results are copied whatever the result code; callers decide by the code they get back.
    if (results)
        *results = cmd.results;
    return cmd.result;
}

int MrvIPCMorvaneClient::GetNumCommands()
{
    QList<QVariant> results;
    // The reply's result code is not checked; only a failed exchange gives -1.
    if (exec(0, {}, &results) < 0)
        return -1;
    // A reply without a count counts as a server without the newer commands.
    return valueAt(results, 0).toInt();
}

int MrvIPCMorvaneClient::OpenFile(const QString& file)
{
    return exec(1, {file});
}

int MrvIPCMorvaneClient::GetActiveFile(QString& file)
{
    file.clear();
    QList<QVariant> results;
    const int result = exec(2, {}, &results);
    // Result codes 0 and 1 both carry a file name; any other code leaves it empty.
    if (result >= 0 && result <= 1)
        file = valueAt(results, 0).toString();
    return result;
}

int MrvIPCMorvaneClient::GetActiveView(QString& text1, QString& text2)
{
    text1.clear();
    text2.clear();
    QList<QVariant> results;
    const int result = exec(3, {}, &results);
    if (result >= 0 && result <= 1) {
        text1 = valueAt(results, 0).toString();
        text2 = valueAt(results, 1).toString();
    }
    return result;
}

int MrvIPCMorvaneClient::GetAllDocs(QVector<IPC_morvaneDocInfo>& docs)
{
    docs.clear();
    QList<QVariant> results;
    const int result = exec(4, {}, &results);
    // The list is parsed only for result 0.
    if (result == 0)
        docs = parseDocList(valueAt(results, 0).toString());
    return result;
}

int MrvIPCMorvaneClient::GetDocState(const QString& doc, IPC_morvaneDocState& state)
{
    state = IPC_morvaneDocState();
    QList<QVariant> results;
    const int result = exec(5, {doc}, &results);
    if (result == 0) {
        state.text = valueAt(results, 0).toString();
        state.flag1 = valueAt(results, 1).toBool();
        state.flag2 = valueAt(results, 2).toBool();
    }
    return result;
}

int MrvIPCMorvaneClient::ActivateView(const QString& view)
{
    return exec(6, {view});
}

int MrvIPCMorvaneClient::SaveActiveDoc()
{
    return exec(7, {});
}

int MrvIPCMorvaneClient::CloseActiveDoc()
{
    return exec(8, {});
}

int MrvIPCMorvaneClient::GetViewSettings(IPC_morvaneViewSettings& settings)
{
    settings = IPC_morvaneViewSettings();
    QList<QVariant> results;
    const int result = exec(9, {}, &results);
    if (result == 0) {
        settings.value1 = valueAt(results, 0).toInt();
        settings.value2 = valueAt(results, 1).toInt();
        settings.value3 = valueAt(results, 2).toDouble();
    }
    return result;
}

int MrvIPCMorvaneClient::SetViewSettings(const IPC_morvaneViewSettings& settings)
{
    return exec(10, {settings.value1, settings.value2, settings.value3});
}

int MrvIPCMorvaneClient::GetSelection(QByteArray& selection)
{
    selection.clear();
    QList<QVariant> results;
    const int result = exec(11, {}, &results);
    if (result == 0)
        selection = valueAt(results, 0).toByteArray();
    return result;
}

int MrvIPCMorvaneClient::SetSelection(const QByteArray& selection)
{
    return exec(12, {selection});
}

int MrvIPCMorvaneClient::ActivateMainWindow()
{
    return exec(13, {});
}

int MrvIPCMorvaneClient::ActivateDoc(const QString& text1, const QString& text2)
{
    return exec(15, {text1, text2});
}

int MrvIPCMorvaneClient::OpenFileAsNew(const QString& file, const QString& title)
{
    return exec(16, {file, title});
}

int MrvIPCMorvaneClient::OpenFileAsNewEx(const QString& file, bool flag1, bool flag2, const QString& title,
                                         QString* out)
{
    // An extra exchange asks the editor for its command count before every call.
    const int numCommands = GetNumCommands();
    if (numCommands < 0)
        return -1;
    // Codes run from 0, so 18 commands are needed for code 17 to exist.
    if (numCommands >= kCommandsWithOpenEx) {
        QList<QVariant> results;
        // The wire order is file, title, then the two flags, which differs from this method's
        // parameter order.
        const int result = exec(17, {file, title, flag1, flag2}, &results);
        if (result == 0 && out)
            *out = valueAt(results, 0).toString();
        return result;
    }
    // The older command takes no flags, so they are dropped. The given title is reported back
    // before the older command's result is known.
    if (out)
        *out = title;
    return OpenFileAsNew(file, title);
}

QVector<IPC_morvaneDocInfo> MrvIPCMorvaneClient::parseDocList(const QString& text)
{
    const QString close = QStringLiteral(">");
    // Tags are matched up to their > so that attributes can follow. Text outside mrvdocs is
    // ignored, and without a closed mrvdocs element the root and the list are both empty.
    const QString root = tagSearch(text, QStringLiteral("<mrvdocs"), QStringLiteral("</mrvdocs>"), close);
    QVector<IPC_morvaneDocInfo> docs;
    int pos = 0;
    for (;;) {
        QString attributes;
        const QString body = tagSearch(root, QStringLiteral("<doc"), QStringLiteral("</doc>"), close, &pos,
                                       &attributes);
        // An empty body ends the list, whether it marks the end of root, an unclosed doc, or a doc
        // with no content.
        if (body.isEmpty())
            break;
        IPC_morvaneDocInfo doc;
        doc.file = tagSearch(body, QStringLiteral("<file"), QStringLiteral("</file>"), close);
        doc.title = tagSearch(body, QStringLiteral("<title"), QStringLiteral("</title>"), close);
        doc.view = tagSearch(body, QStringLiteral("<view"), QStringLiteral("</view>"), close);
        // Missing file, title or view elements leave those fields empty.
        doc.modified = attributeIsOne(attributes, QStringLiteral("modified"));
        doc.active = attributeIsOne(attributes, QStringLiteral("active"));
        docs.append(doc);
    }
    return docs;
}

} // namespace MrvHelper
