#pragma once
// A table view with a context button at the end of a selected row: a press there (any press for
// a double click or the right button) or F3 opens the context menu.

#include <QTableView>

namespace MrvHelper {

class myTableView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
    // Called after each resize; derived views fit their columns here.
    virtual void calcColumnWidths() {}

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace MrvHelper
