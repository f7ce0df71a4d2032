#pragma once
// Base of content widgets for a rubric widget that carry their own rubric title, title style,
// tool tip, expansion state and title-bar elements. Until the widget is added as a rubric these
// values are kept here; afterwards every change goes through the enclosing rubric widget, which
// stores it back.

#include <QList>
#include <QWidget>

namespace MrvHelper {

class RubricWidget;

class RubricContentWidget : public QWidget
{
    Q_OBJECT
    friend class RubricWidget;

public:
    explicit RubricContentWidget(QWidget* parent = nullptr);

    // The nearest enclosing rubric widget, or null.
    RubricWidget* rubricWidget() const;

    void setRubricTitle(const QString& title);
    QString rubricTitle() const { return m_title; }
    void setRubricTitleStyle(const QString& style);
    QString rubricTitleStyle() const { return m_titleStyle; }
    void setRubricToolTip(const QString& toolTip);
    QString rubricToolTip() const { return m_toolTip; }
    void setRubricExpanded(bool expanded);
    bool isRubricExpanded() const { return m_expanded; }
    void addRubricTitleElement(QWidget* widget, bool onlyWhileExpanded, bool rightAligned);
    // Whether the rubric takes part in saving and restoring the expansion states.
    void setSaveRestoreExpEnabled(bool on) { m_saveRestoreEnabled = on; }
    bool isSaveRestoreExpEnabled() const { return m_saveRestoreEnabled; }

signals:
    void si_rubricExpandedChanged(bool bExp);

private:
    struct PendingElement
    {
        QWidget* widget;
        bool onlyWhileExpanded;
        bool rightAligned;
    };
    int indexInRubricWidget(RubricWidget* rubrics) const;
    void setRubricText(QString RubricContentWidget::*stored, const QString& value,
                       void (RubricWidget::*forward)(int, const QString&));

    QString m_title;
    QString m_titleStyle;
    bool m_expanded = true;
    QString m_toolTip;
    QList<PendingElement> m_pendingElements;
    bool m_saveRestoreEnabled = true;
};

} // namespace MrvHelper
