#pragma once
// The title above the page of the current selection: it names the selection, and a click with
// the left button clears it.

#include <QPointer>
#include <QWidget>

class AbstractView;
class QLabel;

class SelTitleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SelTitleWidget(QWidget* parent = nullptr);

    // Remembers the view; a selection of beat markers renames the title, any other keeps it.
    void adapt(AbstractView* view);
    QString text() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Through the style, so that the style sheet's background shows on a plain widget.
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<AbstractView> m_view;
    QLabel* m_label;
};
