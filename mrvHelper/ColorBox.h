#pragma once
// A framed swatch of one colour; shows "unterschiedlich" for an invalid colour (differing
// values) and "ungefüllt" for a fully transparent one.

#include "mrvHelper/TooltipForColor.h"

#include <QStringList>
#include <QWidget>

namespace MrvHelper {

class ColorBox : public QWidget, public TooltipForColor
{
    Q_OBJECT

public:
    explicit ColorBox(QWidget* parent = nullptr);

    QColor currColor() const { return m_currColor; }
    QSize sizeHint() const override { return m_sizeHint; }

public slots:
    void setCurrColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QStringList m_texts;
    QSize m_sizeHint;
    QColor m_currColor{255, 255, 255};
};

} // namespace MrvHelper
