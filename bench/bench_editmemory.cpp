// Memory over many edits: the program's GUI (without a screen) with a document open and its
// score preview showing, then 500 edits that each rebuild the previewed score. Prints the peak
// and the resident memory after 10 and after 500 edits; the target is a peak after 500 edits
// within 50 MB of the peak after 10.
// Usage: bench_editmemory [RECORDING | SECONDS OF A SYNTHETIC ONE (default 60)] [EDITS (default 500)]
#include "benchCommon.h"

#include "ERR.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/workSurface/MainWidgetLight.h"
#include "gui/workSurface/ScoreMiniPreview.h"
#include "gui/workSurface/Ui_MainWidgetLight.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogExport.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"
#include "kernel/recogDoc/RecogSel.h"
#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Resident memory of this process now, in MB.
double residentMB()
{
    // Reads the VmRSS line of /proc, whose value is in kB; returns 0 if the file cannot be opened
    // or has no such line.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

bool writeRecording(const QString& path, double seconds)
{
    const int rate = 44100;
    CWavePool pool;
    pool.setRate(rate);
    pool.getSamples() = bench::harmonicMelody(rate, seconds);
    QString err;
    // A null right pool makes the WAV mono.
    return CWaveFileIO::writeWavePoolToWavFile(&pool, nullptr, path, true, err);
}

void waitWhileFinishing(RecogDoc* doc)
{
    // Keeps the event loop running until the editor has finished its work, so that its results
    // reach the document.
    while (doc->editor->isFinishing()) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    // One more pass delivers events posted as the finishing ended.
    QCoreApplication::processEvents();
}

void report(int edits, double seconds)
{
    std::printf("after %4d edits: peak %7.1f MB, resident %7.1f MB, %.2f s\n", edits, bench::peakMB(), residentMB(),
                seconds);
    // Flushed at once, so each line appears even when output is piped and the run is cut short.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is built, so that no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool givenFile = QFileInfo(given).isFile();
    const double seconds = argc > 1 && !givenFile ? std::atof(argv[1]) : 60.0;
    const int edits = argc > 2 ? std::atoi(argv[2]) : 500;
    // Test mode and the settings path are set before QApplication, so standard paths and user
    // settings point at test locations and the temporary folder.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName("mrv-bench");
    QCoreApplication::setApplicationName("bench_editmemory");
    QApplication app(argc, argv);
    const QString wav = givenFile ? QFileInfo(given).absoluteFilePath() : dir.filePath("recording.wav");
    if (!givenFile && !writeRecording(wav, seconds)) {
        std::fprintf(stderr, "cannot write the recording\n");
        return 1;
    }

    Kernel kernel;
    // The process id in the name gives each run a different one.
    Gui gui(QStringLiteral("bench-editmemory-%1").arg(QCoreApplication::applicationPid()));
    auto* surface = qobject_cast<MainWidgetLight*>(gui.mainWindow()->workSurface());
    // The creation dialog is answered with its defaults.
    QTimer accept;
    // Opening may block in a modal creation dialog; every 10 ms, whichever modal dialog is active
    // is accepted with its defaults.
    QObject::connect(&accept, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    accept.start(10);
    auto* doc = qobject_cast<RecogDoc*>(gui.guiDocManag()->openFile(wav));
    // Stopped right after the opening, so later dialogs are not answered.
    accept.stop();
    if (!doc || !surface) {
        std::fprintf(stderr, "the recording did not open\n");
        return 1;
    }
    waitWhileFinishing(doc);
    surface->updatePreview();
    // The lambda sums the tone counts of all voices.
    std::printf("%s: %.0f s, %d tones, preview %s\n", qUtf8Printable(QFileInfo(wav).fileName()), doc->duration, [doc] {
        int n = 0;
        for (const auto& voice : doc->toneTable.tones)
            n += voice.size();
        return n;
    }(), surface->ui().viewPreview->doc() ? "shown" : "empty");
    report(0, 0);

    // Each edit changes the systems' bar count or the title: the score is built anew and shown.
    bench::Stopwatch watch;
    // Stays 0 when fewer than 10 edits run, and then the printed growth is the whole peak.
    double peakAfter10 = 0;
    int builds = 0;
    // Rebuilds are counted by the previewed document's pointer changing.
    const StaffCoreDoc* shown = surface->ui().viewPreview->doc();
    for (int i = 1; i <= edits; ++i) {
        RecogExportSettings settings = doc->exportSettings;
        // Odd edits alternate the bar count between 3 and 5 (i % 4 is 1 or 3); even edits set a
        // title that is new each time, so every edit differs from the one before.
        if (i % 2)
            settings.barsPerSystem = 2 + i % 4;
        else
            settings.title = QStringLiteral("Fassung %1").arg(i);
        RecogSel sel;
        doc->editor->execOp(new RecogOpRecogExportSett(doc, sel, settings), QStringLiteral("Export"), sel);
        surface->updatePreview();
        // Grabbing renders the preview into a pixmap, so painting also runs without a screen.
        surface->ui().viewPreview->grab();
        QCoreApplication::processEvents();
        if (surface->ui().viewPreview->doc() != shown) {
            shown = surface->ui().viewPreview->doc();
            ++builds;
        }
        if (i == 10) {
            peakAfter10 = bench::peakMB();
            report(i, watch.seconds());
        }
    }
    report(edits, watch.seconds());
    // Shows how many built scores the export builder still holds after all edits.
    std::printf("scores built and shown: %d; still open: %d\n", builds, surface->exportBuilder()->createdDocs().size());
    std::printf("peak growth from 10 to %d edits: %.1f MB (target: at most 50 MB)\n", edits,
                bench::peakMB() - peakAfter10);
    kernel.docManag()->closeDoc(doc);
    return 0;
}
