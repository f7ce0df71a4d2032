/*
 * Defines the proxy style shared by the tool buttons. Its two sub-control queries only write a
 * debug trace and then defer to the base style. The slider hint lets three mouse buttons jump a
 * slider to the click. The single instance is created on first use and parented to the application
 * object.
 */
#include "myToolButtonStyle.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace MrvHelper {

namespace {
// The default level is warnings, so the debug traces appear only when this category is enabled,
// for example through QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(lcToolButton, "mrv.toolbutton", QtWarningMsg)
}

QStyle::SubControl myToolButtonStyle::hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                                            const QPoint& pt, const QWidget* w) const
{
    qCDebug(lcToolButton) << "hitTestComplexControl";
    return QProxyStyle::hitTestComplexControl(cc, opt, pt, w);
}

QRect myToolButtonStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                        const QWidget* w) const
{
    qCDebug(lcToolButton) << "subControlRect";
    return QProxyStyle::subControlRect(cc, opt, sc, w);
}

int myToolButtonStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

myToolButtonStyle* theMyToolbuttonStyle()
{
    // Being a QPointer, it turns null if the application deletes the style, and the next call then
    // creates a new one.
    static QPointer<myToolButtonStyle> style;
    if (!style) {
        style = new myToolButtonStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace MrvHelper
