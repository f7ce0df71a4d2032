#pragma once
// An accordion: a vertical stack of rubrics in a scroll area, each a title bar with a collapse
// arrow above a content widget, followed by optional user widgets. Keyboard navigation between
// the rubrics (Alt+arrows, Tab within a rubric) can be switched on; the expansion states can be
// saved and restored by rubric ID.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QScrollArea>

class QAction;
class QVBoxLayout;

namespace MrvHelper {

class RubricContentWidget;
class RubricTitleWidget;

class RubricWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit RubricWidget(QWidget* parent = nullptr);
    ~RubricWidget() override;

    // A RubricContentWidget's own title, style, expansion and tool tip win over the arguments.
    void addRubric(const QString& title, QWidget* content, bool expanded, const QString& toolTip = QString(),
                   const QString& id = QString());
    int numRubrics() const { return m_titles.size(); }
    int numUserWidgets() const { return m_userWidgets.size(); }

    // By index; out of range null, an empty string or false.
    QWidget* rubricWidget(int index) const { return m_contents.value(index); }
    RubricTitleWidget* rubricTitleWidget(int index) const { return m_titles.value(index); }
    QString rubricTitle(int index) const;
    QString rubricTitleStyle(int index) const;
    QString rubricToolTip(int index) const;
    QString rubricID(int index) const;
    bool isRubricExpanded(int index) const;
    int indFromRubricWidget(QWidget* content) const { return m_contents.indexOf(content); }
    int rubricIndFromID(const QString& id) const;

    // Out of range they do nothing.
    void setRubricTitle(int index, const QString& title);
    void setRubricTitleStyle(int index, const QString& style);
    void setRubricToolTip(int index, const QString& toolTip);
    void setRubricID(int index, const QString& id);
    // With recursion, nested rubric widgets in the content follow, even when this rubric keeps its state.
    void setRubricExpanded(int index, bool expanded, bool recursive);
    void setAllRubricsExpanded(bool expanded, bool recursive);
    void addRubricTitleElement(int index, QWidget* widget, bool onlyWhileExpanded, bool rightAligned);
    void addRubricTitleElement(int index, QAction* action, bool onlyWhileExpanded, bool rightAligned);

    void addUserWidget(QWidget* widget);
    QWidget* userWidget(int index) const { return m_userWidgets.value(index); }

    QByteArray saveExpanded() const;
    void restoreExpanded(const QByteArray& state);

    void setKeyboardEnabled(bool on) { m_keyboardEnabled = on; }
    bool isKeyboardEnabled() const { return m_keyboardEnabled; }
    int focusRubric() const { return m_focusRubric; }
    int lastActiveRubric() const { return m_lastActiveRubric; }

    void activate();
    void activateRubric(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void si_rubricExpandedChanged(int nInd, bool bExp);

protected slots:
    void on_titleClicked();
    void on_focusChanged(QWidget* pOld, QWidget* pNew);
    void scrollToActiveRubric();

protected:
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;
    void updateVis(int index);
    void updateFocusProp();

private:
    // Applies a text to the title bar and stores it in a content widget that carries its own values.
    bool setTitleBarText(int index, const QString& value, void (RubricTitleWidget::*apply)(const QString&),
                         QString RubricContentWidget::*stored);
    bool takesPartInSaving(int index) const;
    bool isTitleReachable(int index) const;
    bool handleKey(QKeyEvent* event);
    void moveFocusWithinRubric(bool backwards);
    void activateAndScroll(int index);

    QList<RubricTitleWidget*> m_titles;
    QList<QWidget*> m_containers;
    QList<QWidget*> m_contents;
    QList<QWidget*> m_userWidgets;
    QVBoxLayout* m_layout;
    int m_focusRubric = -1;
    int m_lastActiveRubric = -1;
    // Guarded: a remembered widget may be deleted while its rubric lives on.
    QList<QPointer<QWidget>> m_lastFocusWidgets;
    bool m_keyboardEnabled = false;
};

} // namespace MrvHelper
