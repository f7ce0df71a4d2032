#pragma once
// Helpers for the tests of the recognition view's panes and drawables: a document of a given
// length without audio (so that no recognition runs), mouse events, and off-screen renders.

#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "kernel/recogDoc/RecogDoc.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace viewPaneTest {

// An empty document stretched to `frames` analysis frames of `seconds`, with its beat table to
// match; a view made on it afterwards takes these as its time axis.
inline std::unique_ptr<RecogDoc> docOfLength(int frames, double seconds)
{
    auto doc = std::make_unique<RecogDoc>();
    doc->numSamples = frames;
    doc->duration = seconds;
    doc->beatTable.init(frames, seconds / frames);
    return doc;
}

inline QMouseEvent mouseEvent(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                         ? Qt::MouseButtons(Qt::NoButton)
                                         : Qt::MouseButtons(button);
    return QMouseEvent(type, pos, pos, type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
}

// Sends an event straight to the widget, as the window system would.
inline void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e = mouseEvent(type, pos, button, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

// What the widget draws, on white.
inline QImage render(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    w->render(&image);
    return image;
}

// The colour of a pixel, opaque colours compared as such.
inline QColor pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// The largest difference of the red, green and blue parts (blending rounds a little).
inline int colorDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour a translucent colour gives over white.
inline QColor overWhite(const QColor& c)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 1, 1, c);
    p.end();
    return QColor(image.pixel(0, 0));
}

} // namespace viewPaneTest
