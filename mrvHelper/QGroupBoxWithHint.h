#pragma once
// A group box that shows a hint text at the top right of its frame.

#include <QColor>
#include <QGroupBox>

namespace MrvHelper {

class QGroupBoxWithHint : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    QString m_hint;
    QColor m_hintColor = Qt::gray;
    bool m_showHint = false;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace MrvHelper
