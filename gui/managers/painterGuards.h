#pragma once
// The program's painter-state guards. They behave as the widget library's (see
// mrvHelper/painterGuards.h); the program's set adds a guard of the brush origin.

#include "mrvHelper/painterGuards.h"

#include <QPoint>
#include <QPointF>

namespace painterAccess {
// The painter reports its brush origin in whole pixels, so that is what comes back.
struct BrushOriginAccess {
    using Value = QPointF;
    using Saved = QPointF;
    static QPointF get(const QPainter& p) { return QPointF(p.brushOrigin()); }
    static void set(QPainter& p, const QPointF& v) { p.setBrushOrigin(v); }
};
} // namespace painterAccess

using Pen = MrvHelper::Pen;
using Brush = MrvHelper::Brush;
using Font = MrvHelper::chrFont;
using AntiAlias = MrvHelper::AntiAlias;
using AntiAliasPixm = MrvHelper::AntiAliasPixm;
using Opacity = MrvHelper::Opacity;
using BackgrMode = MrvHelper::BackgrMode;
using BackgrBrush = MrvHelper::BackgrBrush;
using BrushOrigin = MrvHelper::PainterGuard<painterAccess::BrushOriginAccess>;
