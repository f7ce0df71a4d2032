#pragma once
// A stacked widget that can take its size hints and size policy from the page shown instead
// of from the largest page.

#include <QStackedWidget>

namespace MrvHelper {

class QStackedWidgetX : public QStackedWidget
{
    Q_OBJECT

public:
    explicit QStackedWidgetX(QWidget* parent = nullptr);

    // Takes effect at the next page change.
    void setAutoResize(bool on) { m_autoResize = on; }
    bool isAutoResize() const { return m_autoResize; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected slots:
    void on_currentChanged(int nIndex);

private:
    bool m_autoResize = false;
};

} // namespace MrvHelper
