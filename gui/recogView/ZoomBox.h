#pragma once
// The zoom box of a tool bar: a small line edit that shows the current view's zoom in percent
// (the mean with a leading mean sign when the axes differ), takes a typed percentage, and opens
// the zoom pop-up from its arrow. ZoomBoxAction hands out one box per tool bar that shows it.

#include <QLineEdit>
#include <QPointer>
#include <QWidgetAction>

class AbstractView;
class QMenu;
class RecogView;

class ZoomBox : public QLineEdit
{
    Q_OBJECT

public:
    ZoomBox(QMenu* menu, QWidget* parent);

    void adaptToView(AbstractView* view);
    // The menu the arrow opens.
    QMenu* menu() const { return m_menu; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected slots:
    void on_actArrow();
    void on_editingFinished();

private:
    QString calcText() const;
    QString calcMaxText() const;

    const QString m_meanSign;
    QMenu* m_menu;
    QAction* m_actArrow;
    QPointer<AbstractView> m_view;
    QPointer<RecogView> m_recogView;
};

class ZoomBoxAction : public QWidgetAction
{
    Q_OBJECT

public:
    ZoomBoxAction(QMenu* menu, QObject* parent);

    // Adapts every box this action has handed out.
    void adaptToView(AbstractView* view);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QMenu* m_menu;
};
