#pragma once
// Time, system and container helpers: the program-wide tick clock, sleeping and GUI-friendly
// waiting, the keyboard modifier state, the processor count, rectangle scaling for
// high-resolution painting, and resize-and-fill of nested vectors.

#include <QRect>
#include <QRectF>
#include <Qt>

#include <algorithm>
#include <vector>

// ---- Tick clock -----------------------------------------------------------------------------

// Seconds since the tick clock started (at program load). Never decreases; any thread.
double getTickSecs();
// 0 (default): nanosecond resolution; any other value: millisecond resolution. Meant to be
// called before any worker runs.
void setTickSecsMode(int mode);

// Sleeps the calling thread; nothing for ms <= 0.
void msleep(int ms);
// Waits secs seconds (negative counts as 0) on the GUI thread while processing pending events
// every 10 ms; returns the end time on the tick clock.
double waitGUI(double secs, bool excludeUserInput);

// ---- System ---------------------------------------------------------------------------------

// The modifier keys held now, read from the window system rather than the event queue. The
// core library has no window system access: the GUI layer installs the query; without it the
// result is Qt::NoModifier.
using KeyboardModifierQuery = Qt::KeyboardModifiers (*)();
void setKeyboardModifierQuery(KeyboardModifierQuery query);
Qt::KeyboardModifiers queryKeyboardModifiersX();

// Number of logical processors, at least 1.
int getNumLogCPUs();

// The rectangle with its edges (not its size) scaled by f; the size is the distance of the
// scaled edges. The integer form rounds position and size halves upward.
QRectF scaledRectCoords(double f, const QRectF& r);
QRect scaledRectCoords(double f, const QRect& r);

// ---- Resize-and-fill of nested vectors ------------------------------------------------------
// Each level is resized to its count (surplus removed from the end, negative counts as 0);
// new innermost elements get fill, existing elements keep their values.

template <class T>
void resize1D(std::vector<T>& v, int n, const T& fill)
{
    v.resize(size_t(std::max(n, 0)), fill);
}

template <class T>
void resize2D(std::vector<std::vector<T>>& v, int n, int m, const T& fill)
{
    v.resize(size_t(std::max(n, 0)));
    for (auto& inner : v)
        resize1D(inner, m, fill);
}

template <class T>
void resize3D(std::vector<std::vector<std::vector<T>>>& v, int n, int m, int k, const T& fill)
{
    v.resize(size_t(std::max(n, 0)));
    for (auto& inner : v)
        resize2D(inner, m, k, fill);
}

template <class T>
void resize4D(std::vector<std::vector<std::vector<std::vector<T>>>>& v, int n, int m, int k, int l, const T& fill)
{
    v.resize(size_t(std::max(n, 0)));
    for (auto& inner : v)
        resize3D(inner, m, k, l, fill);
}

// The widget library's own clock, with millisecond resolution.
namespace MrvHelper {
double getTickSecs();
double waitGUI(double secs, bool excludeUserInput);
}
