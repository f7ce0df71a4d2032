#pragma once
// An MDI area of a split MDI area that accepts tabs dragged from the areas of the same split area:
// a tab dropped on another area moves there, a tab dragged onto a half of its own area splits it.

#include <QList>
#include <QMdiArea>

namespace MrvHelper {

class SplitMdiArea;

class DropMdiArea : public QMdiArea
{
    Q_OBJECT

public:
    // Where a dragged tab would go.
    enum DropZone { NoZone = -1, WholeArea = 0, RightHalf = 1, LowerHalf = 2 };

    DropMdiArea(SplitMdiArea* owner, QWidget* parent = nullptr);

    SplitMdiArea* owner() const { return m_owner; }
    int dropZone() const { return m_dropZone; }
    void setDropZone(int zone);
    int pendingDropZone() const { return m_pendingDropZone; }
    void setPendingDropZone(int zone) { m_pendingDropZone = zone; }
    QWidget* flashWidget() const { return m_flashWidget; }

    // The zone of a tab dragged over its own area at pos: the right half splits side by side,
    // the lower half one above the other; in the lower right quarter the nearer edge decides.
    static int splitZoneAt(const QPoint& pos, const QSize& areaSize);
    // The part of the area that the flash widget marks for a zone.
    static QRect flashRect(int zone, const QSize& areaSize);

    // While a tab is dragged only the areas receive drag events: every descendant's drop flag is
    // saved and cleared, and restored afterwards.
    void prepareDragDrop();
    void finalizeDragDrop();
    void adaptFlashWidget();

protected slots:
    void performDrop();

protected:
    bool event(QEvent* event) override;

private:
    bool askExtHandlers(QEvent* event);
    void handleOwnDragMove(QDragMoveEvent* event);

    SplitMdiArea* m_owner;
    QList<QWidget*> m_savedDescendants;
    QList<bool> m_savedDropFlags;
    int m_dropZone = NoZone;
    QWidget* m_flashWidget = nullptr;
    int m_pendingDropZone = NoZone;
};

// The mime format of a tab drag between the areas.
const QString& tabDragMimeFormat();

} // namespace MrvHelper
