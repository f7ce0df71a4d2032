#pragma once
// The title bar of one rubric of a rubric widget: a label, optional title elements and an arrow
// button that shows the expansion state (down: expanded, left: collapsed). A press anywhere on the
// bar or a click on the arrow emits si_clicked.

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace MrvHelper {

class RubricTitleWidget : public QFrame
{
    Q_OBJECT

public:
    explicit RubricTitleWidget(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setExpanded(bool expanded);
    bool isExpanded() const;
    void setID(const QString& id) { m_id = id; }
    QString ID() const { return m_id; }
    // Right-aligned elements stand before the arrow in the order added; others go leftmost.
    void addWidget(QWidget* widget, bool onlyWhileExpanded, bool rightAligned);

    QLabel* label() const { return m_label; }
    QToolButton* arrowButton() const { return m_arrow; }

signals:
    void si_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_label;
    QToolButton* m_arrow;
    QList<QWidget*> m_onlyWhileExpanded;
    QString m_id;
    QHBoxLayout* m_layout;
};

} // namespace MrvHelper
