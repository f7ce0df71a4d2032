#pragma once
// The proxy style of every myToolButton: the left, right and middle buttons jump a slider to the
// click; the hit tests can be traced through the logging category "mrv.toolbutton".

#include <QProxyStyle>

namespace MrvHelper {

class myToolButtonStyle : public QProxyStyle
{
    Q_OBJECT

public:
    myToolButtonStyle() = default;

    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, const QPoint& pt,
                                     const QWidget* w = nullptr) const override;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// The one instance, shared by all buttons and owned by none; it lives as long as the application.
myToolButtonStyle* theMyToolbuttonStyle();

} // namespace MrvHelper
