// Draws the recognition view of a recording or a project into a PNG, headless, for looking at
// the panes without a screen.
// Usage: snapshot FILE OUT.png [--mode N] [--size WxH]
// FILE is opened the way the program opens it (an audio file becomes a new project with the
// default creation settings and instrumentation; a project brings the view state stored in it);
// the tool waits for the recognition, builds the document's view in display mode N (0 voices,
// 1 bar lines, 2 recognition, 3 post-processing, 4 audio edit on tones, 5 audio edit on the
// spectrum; default 2) at the given size (default 1600x1000) and writes what the view draws.
#include "atomicSave.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/StyleManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/ViewServices.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/recogDoc/RecogDocComQueryAudioFile.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "platform/mrvtunedialogs/StaffTemplateView.h"
#include "wave/QLame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

const char* const kUsage = "usage: snapshot FILE OUT.png [--mode N] [--size WxH]";

struct Options {
    QString file;
    QString out;
    int mode = 2;
    QSize size{1600, 1000};
};

bool parseSize(const QString& text, QSize& size)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(text);
    if (!m.hasMatch())
        return false;
    size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    return size.width() > 0 && size.height() > 0 && size.width() <= 20000 && size.height() <= 20000;
}

bool parseOptions(const QStringList& args, Options& o, QString& err)
{
    QStringList files;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--mode" && hasValue) {
            o.mode = args[++i].toInt(&ok);
            ok = ok && o.mode >= 0 && o.mode <= 5;
        } else if (a == "--size" && hasValue) {
            ok = parseSize(args[++i], o.size);
        } else if (!a.startsWith("--")) {
            files.append(a);
        } else {
            ok = false;
        }
        if (!ok) {
            err = "invalid argument: " + a;
            return false;
        }
    }
    if (files.size() != 2) {
        err = files.size() < 2 ? "input file and output file needed" : "too many files";
        return false;
    }
    o.file = files[0];
    o.out = files[1];
    return true;
}

// Runs the event loop for a while, so that deferred layouts and single-shot timers of the view
// (the right-edge keeping after a mode switch waits 50 ms) have run.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    } while (timer.elapsed() < ms);
}

// Only warnings and errors reach stderr; the offscreen platform's notes about size hints and a
// missing runtime folder are no news for a headless tool.
void messageFilter(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg || text.contains(QLatin1String("propagateSizeHints")) ||
        text.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

bool writePng(const QPixmap& pixmap, const QString& path, QString& err)
{
    QString writerError, reason;
    const bool saved = saveAtomically(
        path,
        [&](QIODevice& file) {
            QImageWriter writer(&file, "png");
            const bool written = writer.write(pixmap.toImage());
            if (!written)
                writerError = writer.errorString();
            return written;
        },
        &reason);
    if (!saved)
        err = "cannot write " + path + ": " + (reason.isEmpty() ? writerError : reason);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(messageFilter);
    QApplication app(argc, argv);
    Options o;
    QString err;
    if (!parseOptions(app.arguments(), o, err)) {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(err), kUsage);
        return 2;
    }
    MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();

    // The program's icons and style, so that the picture looks like the program.
    QPointer<IconManager> icons;
    new IconManager(icons);
    QPointer<StyleManager> style;
    new StyleManager(style);

    // A project's stored view state is read only when its type is known, as in the program.
    RecogViewGuiData::registerType();
    // Without a kernel there is no sound manager to make the voice panel's editor.
    ViewServices::instance().createTemplateEditor = [] { return new MrvTune::StaffTemplateView; };

    // Nobody answers the program's question about a project's missing or changed recording, so
    // the question itself is the message.
    RecogDocCom channel;
    QString question;
    QObject::connect(&channel, &RecogDocCom::si_queryAudioFile, [&question](RecogDocComQueryAudioFile& query) {
        const auto plain = [](const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); };
        question = (plain(query.text) + "\n" + plain(query.details)).trimmed();
    });

    auto doc = std::make_unique<RecogDoc>();
    if (!doc->load(o.file, err)) {
        if (err == "CANCEL" && !question.isEmpty())
            err = question;
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }
    while (doc->editor->isFinishing()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }

    // As in a work area that is not split, the view shows no display-mode bar of its own.
    auto view = std::make_unique<RecogView>(doc.get());
    // As the program does for a new view: the state stored with the document first; the mode
    // asked for then wins.
    view->applyGuiData(doc->guiData());
    view->setDisplayMode(RecogView::DisplayMode(o.mode));
    view->resize(o.size);
    view->show();
    settle(200);

    const bool written = writePng(view->grab(), o.out, err);
    view.reset();
    doc.reset();
    ViewServices::instance().reset();
    delete style;
    delete icons;
    if (!written) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }
    return 0;
}
