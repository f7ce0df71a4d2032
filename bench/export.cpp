// The road from a recording to an exported score without a GUI: a new project from a WAV or MP3
// file (default creation settings and instrumentation, or an ensemble template) or a saved
// project, written as MusicXML, PDF, our score format or a project, chosen by the suffix of OUT.
// Usage: export IN OUT [--range FROM-TO] [--template NAME]
//   --range  the section of the recording in whole seconds ("3" or "0:03"); as in the creation
//            dialog the end second is included whole.
//   --template  the display name of an ensemble template, e.g. "Einstimmig".
// Prints one line naming what it wrote. A bad input prints the program's message on stderr and
// ends with status 1, also a recording too long for the memory; wrong arguments end with status 2.
// OUT is written whole or not at all.
#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogContentInfo.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/recogDoc/RecogDocComQueryAudioFile.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "kernel/recogDoc/RecogExport.h"
#include "kernel/recogDoc/RecogSel.h"
#include "score/VoiceTable.h"
#include "textTools.h"
#include "wave/QLame.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTextDocumentFragment>

#include <cstdio>
#include <new>

namespace {

const char* const Usage = "usage: export IN OUT [--range FROM-TO] [--template NAME]\n"
                          "  IN   a WAV or MP3 file (a new project) or a project (.mrvnp)\n"
                          "  OUT  .musicxml or .xml (MusicXML), .pdf, .mrvx (score file) or .mrvnp (project)\n";

enum class Output { MusicXml, Pdf, Score, Project, Unknown };

Output outputFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "musicxml" || suffix == "xml")
        return Output::MusicXml;
    if (suffix == "pdf")
        return Output::Pdf;
    if (suffix == "mrvx")
        return Output::Score;
    if (suffix == "mrvnp")
        return Output::Project;
    return Output::Unknown;
}

const char* outputName(Output out)
{
    switch (out) {
    case Output::MusicXml: return "MusicXML";
    case Output::Pdf: return "PDF";
    case Output::Score: return "score file";
    case Output::Project: return "project";
    case Output::Unknown: break;
    }
    return "";
}

struct Options {
    QString in;
    QString out;
    bool hasRange = false;
    int rangeFrom = -1;
    int rangeTo = -1;
    int templateIndex = -1;
};

// Whole seconds as a number or as the creation dialog writes them ("m:ss", "h:mm:ss"); -1 else.
int parseSeconds(const QString& text)
{
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (ok)
        return seconds >= 0 ? seconds : -1;
    return parsePlayTime(text);
}

int templateByName(const QString& name)
{
    for (int i = 0; i < VoiceTable::TemplateCount; ++i)
        if (VoiceTable::templateName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString templateNames()
{
    QStringList names;
    for (int i = 0; i < VoiceTable::TemplateCount; ++i)
        names << "  " + VoiceTable::templateName(i);
    return names.join('\n');
}

bool parseOptions(const QStringList& args, Options& o, QString& err)
{
    QStringList files;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--range" && hasValue) {
            const QStringList parts = args[++i].split('-');
            o.hasRange = true;
            o.rangeFrom = parts.size() == 2 ? parseSeconds(parts[0]) : -1;
            o.rangeTo = parts.size() == 2 ? parseSeconds(parts[1]) : -1;
            if (o.rangeFrom < 0 || o.rangeTo < 0 || o.rangeTo < o.rangeFrom) {
                err = "invalid range: " + args[i];
                return false;
            }
        } else if (a == "--template" && hasValue) {
            o.templateIndex = templateByName(args[++i]);
            if (o.templateIndex < 0) {
                err = "unknown ensemble template: " + args[i] + "\nthe templates are:\n" + templateNames();
                return false;
            }
        } else if (!a.startsWith("--")) {
            files << a;
        } else {
            err = "invalid argument: " + a;
            return false;
        }
    }
    if (files.size() != 2) {
        err = files.size() < 2 ? "IN and OUT are needed" : "too many files: " + files.mid(2).join(' ');
        return false;
    }
    o.in = files[0];
    o.out = QFileInfo(files[1]).absoluteFilePath();
    if (outputFor(o.out) == Output::Unknown) {
        err = "unknown suffix of OUT: " + files[1];
        return false;
    }
    const bool project = QFileInfo(o.in).suffix().toLower() == "mrvnp";
    if (project && (o.hasRange || o.templateIndex >= 0)) {
        err = "--range and --template apply to a new project from a recording only";
        return false;
    }
    return true;
}

// The headless answer to the creation dialog: the default settings, with the section if given.
// A section the dialog would not accept refuses the creation with the reason.
void answerCreation(const Options& o, RecogContentInfo& info, QString& refusal)
{
    if (!o.hasRange)
        return;
    const AudioFileInfo& audio = info.audioFileInfo;
    int first = -1;
    int last = -1;
    RecogCreateInfo::sectionRange(o.rangeFrom, o.rangeTo, audio.numSamples, audio.sampleRate, first, last);
    if (first < 0 || last < 0) {
        refusal = QString("%1: the section %2-%3 s lies outside the recording").arg(o.in).arg(o.rangeFrom).arg(o.rangeTo);
        info.fromAudio = false;
        return;
    }
    info.createInfo.firstSample = first;
    info.createInfo.lastSample = last;
}

// The score library writes OUT through a file the system keeps nameless until it replaces OUT
// whole, so a failed or killed export leaves neither a half score nor a work file beside it.
bool exportScore(RecogDoc& doc, Output out, const QString& outPath, QString& err)
{
    RecogExportSettings settings = doc.exportSettings;
    settings.format = out == Output::Pdf        ? RecogExportSettings::FormatPdf
                      : out == Output::MusicXml ? RecogExportSettings::FormatMusicXml
                                                : RecogExportSettings::FormatScore;
    RecogExport engine;
    engine.setSettings(settings);
    if (!engine.updateExportDoc(&doc)) {
        err = "the score could not be built";
        return false;
    }
    return engine.writeExportDoc(outPath, err);
}

QString plainText(const QString& richText)
{
    return QTextDocumentFragment::fromHtml(richText).toPlainText();
}

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    return 1;
}

// The road from IN to OUT once the application exists.
int run(const Options& o, Output out)
{
    QPointer<DocManager> managerOwner;
    DocManager manager(managerOwner);
    RecogDocCom channel;
    // Without a GUI nobody answers a question, so a refusal or the question itself is the message.
    QString refusal;
    QObject::connect(&channel, &RecogDocCom::si_createFromAudioFile,
                     [&o, &refusal](RecogContentInfo& info) { answerCreation(o, info, refusal); });
    // A project whose recording is missing, changed or unreadable.
    QObject::connect(&channel, &RecogDocCom::si_queryAudioFile, [&refusal](RecogDocComQueryAudioFile& query) {
        refusal = (plainText(query.text) + "\n" + plainText(query.details)).trimmed();
    });

    RecogDoc* doc = qobject_cast<RecogDoc*>(manager.openDoc(o.in));
    if (!doc) {
        const QString message = manager.lastError();
        if (message != "CANCEL")
            return fail(message);
        return fail(refusal.isEmpty() ? QString("%1: cannot be opened without asking the user").arg(o.in) : refusal);
    }
    if (o.templateIndex >= 0) {
        RecogSel sel;
        doc->edits->replaceVoiceTab(VoiceTable::templateTab(o.templateIndex), sel, QString());
        doc->editor->forceFinishing();
        if (doc->editor->finishingRanOutOfMemory())
            return fail(RecogDoc::outOfMemoryMessage(o.in));
    }

    bool written = false;
    QString err;
    if (out == Output::Project) {
        written = manager.saveDoc(doc, o.out);
        err = manager.lastError();
    } else {
        written = exportScore(*doc, out, o.out, err);
    }
    manager.closeDoc(doc);
    if (!written)
        return fail(err);
    std::printf("wrote %s (%s)\n", qUtf8Printable(o.out), outputName(out));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Headless: no display is needed, also not for printing the PDF (fonts need a GUI application).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Options o;
    QString err;
    if (!parseOptions(args, o, err)) {
        std::fprintf(stderr, "%s\n%s", qUtf8Printable(err), Usage);
        return 2;
    }
    const Output out = outputFor(o.out);
    QGuiApplication app(argc, argv);
    // Before the recognition, which takes long on a long recording: a missing folder, a folder
    // that takes no files, a read-only target.
    if (!RecogExport::checkTarget(o.out, err))
        return fail(err);
    MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();
    // A recording too long for the memory ends with the program's message, never an abort.
    try {
        return run(o, out);
    } catch (const std::bad_alloc&) {
        return fail(RecogDoc::outOfMemoryMessage(o.in));
    }
}
