#include "ERR.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

std::atomic<ErrReportHandler> g_handler{nullptr};

// How long a worker thread waits for the application's thread to start showing the box. The
// application's thread may be blocked waiting for this very worker; then no box can appear.
constexpr std::chrono::seconds kGuiPickUpTimeout(5);

// Serialises fatal reports: when two threads fail at once, only the first shows a box; the
// other waits here until the process ends. Deliberately leaked, so that it outlives exit().
std::mutex& reportMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

thread_local bool t_inReport = false;

// True when a widget application runs on a platform where a user can answer a box.
bool guiCanAnswer()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !app->inherits("QApplication"))
        return false;
    const QString platform = app->property("platformName").toString();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

struct BoxState {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool done = false;
};

void showBox(ErrReportHandler handler, const QString& title, const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        handler(title, text);
        return;
    }
    // Shared with the queued call, which may still run after this thread has given up.
    auto state = std::make_shared<BoxState>();
    QMetaObject::invokeMethod(app, [state, handler, title, text] {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->started = true;
        }
        state->changed.notify_all();
        handler(title, text);
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
        }
        state->changed.notify_all();
    }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(state->mutex);
    if (!state->changed.wait_for(lock, kGuiPickUpTimeout, [&] { return state->started; }))
        return;
    state->changed.wait(lock, [&] { return state->done; });
}

[[noreturn]] void report(const char* context, const QString& message, bool debugLine)
{
    if (t_inReport) // ERR from within the box or from an exit handler: end at once.
        std::_Exit(1);
    t_inReport = true;
    std::lock_guard<std::mutex> lock(reportMutex());

    if (debugLine)
        QMessageLogger(nullptr, 0, nullptr, "default").debug() << "ERR:" << message;

    QString title, text;
    errBoxTexts(context, message, title, text);
    const ErrReportHandler handler = g_handler.load();
    if (handler && guiCanAnswer())
        showBox(handler, title, text);
    else if (!debugLine)
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::exit(1);
}

} // namespace

void setErrReportHandler(ErrReportHandler handler)
{
    g_handler.store(handler);
}

ErrReportHandler errReportHandler()
{
    return g_handler.load();
}

void errBoxTexts(const char* context, const QString& message, QString& title, QString& text)
{
    title = QCoreApplication::translate(context, "Schwerer Fehler");
    text = QCoreApplication::translate(
               context, "Bei der Ausführung des Programms ist ein Fehler aufgetreten.\n\n%1\n\nDas Programm wird beendet.")
               .arg(message);
}

void ERR(const QString& message)
{
    report("Tools_ERR", message, true);
}

void MrvHelper::ERR(const QString& message)
{
    report("MrvHelper::Tools_ERR", message, false);
}
