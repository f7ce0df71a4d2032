// Paint times of the recognition view's panes: the first paint of each pane (nothing cached yet)
// and a repaint, one core, for the 3-minute synthetic stereo recording at 1600x1000. The tone
// pane is measured with its tones and carpet; its carpet image is cached after the first paint.
// Usage: bench_viewpaint [FILE] [--size WxH] [--repaints N]
// Without FILE the recording is written to a temporary folder first. Prints one name=value line
// per figure; targets: every repaint under 16 ms, the spectrum's first paint under 150 ms.
//
// A pane is measured in a view of its own in the display mode that shows it, so that its first
// paint finds nothing cached. Add a pane by adding a row to the table in main().
#include "benchCommon.h"
#include "testRecording.h"

#include "gui/recogView/BeatWidget.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScoreWidget.h"
#include "gui/recogView/SpecWidget.h"
#include "gui/recogView/TonePitchWidget.h"
#include "gui/recogView/ToneWidget.h"
#include "gui/recogView/ViewServices.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "parallelLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Options {
    QString file;
    QSize size{1600, 1000};
    int repaints = 20;
};

bool parseOptions(const QStringList& args, Options& o, QString& err)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--size" && hasValue) {
            const QRegularExpressionMatch m = QRegularExpression("^(\\d+)x(\\d+)$").match(args[++i]);
            ok = m.hasMatch();
            if (ok)
                o.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (a == "--repaints" && hasValue) {
            o.repaints = args[++i].toInt(&ok);
            ok = ok && o.repaints > 0;
        } else if (!a.startsWith("--") && o.file.isEmpty()) {
            o.file = a;
        } else {
            ok = false;
        }
        if (!ok) {
            err = "invalid argument: " + a;
            return false;
        }
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    } while (timer.elapsed() < ms);
}

// One pane and how to reach it in a view shown in its display mode.
struct PaneCase {
    const char* name;
    RecogView::DisplayMode mode;
    std::function<void(RecogView*)> prepare; // settings the pane needs to show, or null
    std::function<QWidget*(RecogView*)> pane;
};

double millis(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

void measure(RecogDoc* doc, const PaneCase& c, const Options& o)
{
    auto view = std::make_unique<RecogView>(doc);
    // Laid out and sized, but not painted before the first measured paint.
    view->setUpdatesEnabled(false);
    if (c.prepare)
        c.prepare(view.get());
    view->setDisplayMode(c.mode);
    view->resize(o.size);
    view->show();
    settle(100);
    view->setUpdatesEnabled(true);
    QWidget* pane = c.pane(view.get());

    QImage image(pane->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    pane->render(&image);
    const double first = millis(timer);

    std::vector<double> repaints;
    for (int i = 0; i < o.repaints; ++i) {
        timer.restart();
        pane->render(&image);
        repaints.push_back(millis(timer));
    }
    std::sort(repaints.begin(), repaints.end());
    std::printf("%s.size=%dx%d\n", c.name, pane->width(), pane->height());
    std::printf("%s.firstMs=%.2f\n", c.name, first);
    std::printf("%s.repaintMs=%.2f\n", c.name, repaints[repaints.size() / 2]);
    std::printf("%s.repaintMaxMs=%.2f\n", c.name, repaints.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options o;
    QString err;
    if (!parseOptions(app.arguments(), o, err)) {
        std::fprintf(stderr, "%s\nusage: bench_viewpaint [FILE] [--size WxH] [--repaints N]\n", qUtf8Printable(err));
        return 2;
    }
    setMaxWorkerThreads(1);

    QTemporaryDir dir;
    if (o.file.isEmpty()) {
        o.file = dir.filePath("recording.wav");
        if (!bench::writeTestRecording(o.file, 180.0, err)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(err));
            return 1;
        }
    }
    RecogDoc doc;
    bench::Stopwatch load;
    if (!doc.load(o.file, err)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }
    while (doc.editor->isFinishing()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    std::printf("loadSeconds=%.1f\n", load.seconds());

    auto tempoCurve = [](RecogView* view) {
        RecogViewSettings s = view->viewSettings();
        s.showTempoCurve = true;
        view->setViewSettings(s);
    };
    // All tones of the recording in view at once.
    auto wholeRecording = [&doc, &o](RecogView* view) {
        view->setZoom(RecogView::ZoomTime, 0.8 * o.size.width() / std::max(1, doc.numSamples));
    };
    const PaneCase panes[] = {
        {"spectrum", RecogView::DisplayAudioEditSpec, nullptr,
         [](RecogView* v) -> QWidget* { return v->specWidget(); }},
        {"frequencyScale", RecogView::DisplayAudioEditSpec, nullptr,
         [](RecogView* v) { return v->scaleStackPage(); }},
        {"beatLane", RecogView::DisplayBarLines, nullptr, [](RecogView* v) -> QWidget* { return v->beatWidget(); }},
        {"tempoScale", RecogView::DisplayBarLines, tempoCurve, [](RecogView* v) { return v->scaleStackPage(); }},
        {"score", RecogView::DisplayRecog, nullptr, [](RecogView* v) -> QWidget* { return v->scoreWidget(); }},
        {"tonePane", RecogView::DisplayRecog, nullptr, [](RecogView* v) -> QWidget* { return v->toneWidget(); }},
        {"tonePaneWhole", RecogView::DisplayRecog, wholeRecording,
         [](RecogView* v) -> QWidget* { return v->toneWidget(); }},
        {"pitchScale", RecogView::DisplayRecog, nullptr, [](RecogView* v) { return v->scaleStackPage(); }},
        {"pitchRanges", RecogView::DisplayRecog, nullptr,
         [](RecogView* v) -> QWidget* { return v->findChild<TonePitchWidget*>(); }},
    };
    for (const PaneCase& c : panes)
        measure(&doc, c, o);
    ViewServices::instance().reset();
    return 0;
}
