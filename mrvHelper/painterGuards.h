#pragma once
// Painter-state guards: each remembers one piece of a QPainter's state when it starts, applies a
// new value, and puts the remembered value back when it is ended with done() or goes out of
// scope, so early returns from a paint routine cannot leak a pen, a font or a render hint.
//
//   Pen pen(&p, Qt::red, 2);   // red pen from here on
//   pen.set(Qt::blue, 1);      // switch the value, still restoring the original at the end
//   pen.done();                // original pen back; the destructor then leaves the painter alone
//   pen.init(Qt::green, 1);    // re-arm for a further stretch of drawing

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>

namespace MrvHelper {

// The guard over one piece of painter state; Access says how to read and write it.
template <class Access>
class PainterGuard {
public:
    using Value = typename Access::Value;

    PainterGuard(QPainter* painter, const Value& value) : m_painter(painter) { init(value); }
    ~PainterGuard() { done(); }
    PainterGuard(const PainterGuard&) = delete;
    PainterGuard& operator=(const PainterGuard&) = delete;

    // Saves the painter's current state (replacing what was saved), applies the value, arms.
    void init(const Value& value)
    {
        m_saved = Access::get(*m_painter);
        Access::set(*m_painter, value);
        m_active = true;
    }
    // Applies the value; what is saved and whether it is restored stay as they are.
    void set(const Value& value) { Access::set(*m_painter, value); }
    // Restores the saved state once; later calls do nothing.
    void done()
    {
        if (!m_active)
            return;
        Access::set(*m_painter, m_saved);
        m_active = false;
    }
    bool isActive() const { return m_active; }

private:
    QPainter* m_painter;
    typename Access::Saved m_saved;
    bool m_active = false;
};

namespace painterAccess {

struct PenAccess {
    using Value = QPen;
    using Saved = QPen;
    static QPen get(const QPainter& p) { return p.pen(); }
    static void set(QPainter& p, const QPen& v) { p.setPen(v); }
};
struct BrushAccess {
    using Value = QBrush;
    using Saved = QBrush;
    static QBrush get(const QPainter& p) { return p.brush(); }
    static void set(QPainter& p, const QBrush& v) { p.setBrush(v); }
};
struct FontAccess {
    using Value = QFont;
    using Saved = QFont;
    static QFont get(const QPainter& p) { return p.font(); }
    static void set(QPainter& p, const QFont& v) { p.setFont(v); }
};
// Touches only its own render hint, never the painter's other hints.
template <QPainter::RenderHint Hint>
struct RenderHintAccess {
    using Value = bool;
    using Saved = bool;
    static bool get(const QPainter& p) { return p.testRenderHint(Hint); }
    static void set(QPainter& p, bool on) { p.setRenderHint(Hint, on); }
};
struct OpacityAccess {
    using Value = double;
    using Saved = double;
    static double get(const QPainter& p) { return p.opacity(); }
    static void set(QPainter& p, double v) { p.setOpacity(v); }
};
struct BackgrModeAccess {
    using Value = Qt::BGMode;
    using Saved = Qt::BGMode;
    static Qt::BGMode get(const QPainter& p) { return p.backgroundMode(); }
    static void set(QPainter& p, Qt::BGMode v) { p.setBackgroundMode(v); }
};
struct BackgrBrushAccess {
    using Value = QBrush;
    using Saved = QBrush;
    static QBrush get(const QPainter& p) { return p.background(); }
    static void set(QPainter& p, const QBrush& v) { p.setBackground(v); }
};

} // namespace painterAccess

// The pen from a colour and a width: solid, square caps, bevel joins.
QPen guardPen(const QColor& color, double width);

class Pen : public PainterGuard<painterAccess::PenAccess> {
public:
    using PainterGuard::PainterGuard;
    using PainterGuard::init;
    using PainterGuard::set;
    Pen(QPainter* painter, const QColor& color, double width) : PainterGuard(painter, guardPen(color, width)) {}
    void init(const QColor& color, double width) { init(guardPen(color, width)); }
    void set(const QColor& color, double width) { set(guardPen(color, width)); }
};

using Brush = PainterGuard<painterAccess::BrushAccess>;
using chrFont = PainterGuard<painterAccess::FontAccess>;
using AntiAlias = PainterGuard<painterAccess::RenderHintAccess<QPainter::Antialiasing>>;
using AntiAliasPixm = PainterGuard<painterAccess::RenderHintAccess<QPainter::SmoothPixmapTransform>>;
using Opacity = PainterGuard<painterAccess::OpacityAccess>;
using BackgrMode = PainterGuard<painterAccess::BackgrModeAccess>;
using BackgrBrush = PainterGuard<painterAccess::BackgrBrushAccess>;

} // namespace MrvHelper
