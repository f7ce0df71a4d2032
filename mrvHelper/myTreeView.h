#pragma once
// A tree view with a context button at the end of a selected row (see myTableView); F3 opens the
// context menu at the view's origin and then still reaches the tree.

#include <QTreeView>

namespace MrvHelper {

class myTreeView : public QTreeView
{
    Q_OBJECT

public:
    using QTreeView::QTreeView;
    virtual void calcColumnWidths() {}

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace MrvHelper
