#pragma once
// A tool button that mirrors a QAction: text, icon, status and tool tip (unless masked by the
// update flags), enabled, checkable and checked state; a click triggers the action unless
// update flag 16 was set when the action was bound.

#include <QPointer>
#include <QToolButton>

namespace MrvHelper {

class ActionToolButton : public QToolButton
{
    Q_OBJECT

public:
    // Update flags: 1 keeps the own text, 2 the icon, 4 the status tip, 8 the tool tip,
    // 16 no trigger on click.
    explicit ActionToolButton(QWidget* parent = nullptr, QAction* action = nullptr);

    void setAction(QAction* action);
    QAction* action() const { return m_action; }
    void setUpdateFlags(int flags);
    int updateFlags() const { return m_updateFlags; }

public slots:
    void updateButtonStatusFromAction();

private:
    QPointer<QAction> m_action;
    int m_updateFlags = 0;
};

} // namespace MrvHelper
