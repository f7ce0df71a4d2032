#include "sysTools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QTextCodec>
#include <QThread>

#include <atomic>
#include <cmath>

namespace {

struct TickClock {
    TickClock() { timer.start(); }
    QElapsedTimer timer;
    QMutex mutex;
};

TickClock& tickClock()
{
    static TickClock clock;
    return clock;
}

TickClock& helperClock()
{
    static TickClock clock;
    return clock;
}

// Start both clocks while the program loads, so that their zero lies before main.
const bool g_clocksStarted = (tickClock(), helperClock(), true);

// Every new thread converts its name with the locale's text codec. Qt 5 can deadlock when
// several threads create that codec at once (as the first pool threads of a parallel loop do
// in a process without an application object), so create it while the program loads.
const bool g_localeCodecReady = QTextCodec::codecForLocale() != nullptr;

std::atomic<int> g_tickMode{0};
std::atomic<KeyboardModifierQuery> g_modifierQuery{nullptr};

double waitWithClock(double secs, bool excludeUserInput, double (*clock)())
{
    const double end = clock() + std::max(secs, 0.0);
    const QEventLoop::ProcessEventsFlags flags =
        excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
    while (clock() < end) {
        QThread::msleep(10);
        QCoreApplication::processEvents(flags);
    }
    return end;
}

int nearestUp(double v)
{
    return int(std::floor(v + 0.5));
}

} // namespace

double getTickSecs()
{
    TickClock& clock = tickClock();
    QMutexLocker lock(&clock.mutex);
    if (g_tickMode.load() == 0)
        return clock.timer.nsecsElapsed() / 1e9;
    return clock.timer.elapsed() / 1000.0;
}

void setTickSecsMode(int mode)
{
    g_tickMode.store(mode);
}

void msleep(int ms)
{
    if (ms > 0)
        QThread::msleep(ms);
}

double waitGUI(double secs, bool excludeUserInput)
{
    return waitWithClock(secs, excludeUserInput, &getTickSecs);
}

void setKeyboardModifierQuery(KeyboardModifierQuery query)
{
    g_modifierQuery.store(query);
}

Qt::KeyboardModifiers queryKeyboardModifiersX()
{
    const KeyboardModifierQuery query = g_modifierQuery.load();
    return query ? query() : Qt::KeyboardModifiers(Qt::NoModifier);
}

int getNumLogCPUs()
{
    return std::max(QThread::idealThreadCount(), 1);
}

QRectF scaledRectCoords(double f, const QRectF& r)
{
    const double left = r.x() * f;
    const double top = r.y() * f;
    return QRectF(left, top, (r.x() + r.width()) * f - left, (r.y() + r.height()) * f - top);
}

QRect scaledRectCoords(double f, const QRect& r)
{
    const double left = r.x() * f;
    const double top = r.y() * f;
    return QRect(nearestUp(left), nearestUp(top), nearestUp((r.x() + r.width()) * f - left),
                 nearestUp((r.y() + r.height()) * f - top));
}

double MrvHelper::getTickSecs()
{
    TickClock& clock = helperClock();
    QMutexLocker lock(&clock.mutex);
    return clock.timer.elapsed() / 1000.0;
}

double MrvHelper::waitGUI(double secs, bool excludeUserInput)
{
    return waitWithClock(secs, excludeUserInput, &MrvHelper::getTickSecs);
}
