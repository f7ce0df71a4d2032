#pragma once
// A scroll area that asks for as much room as its widget wants but may get less than the widget's
// minimum: on a small screen the rest of the widget is reached by scrolling, instead of the widget
// pushing the window beyond the screen and the controls beside and below it out of reach.

#include <QScrollArea>

class ShrinkableScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    // Takes content as its widget, resized to the area while the area is large enough.
    explicit ShrinkableScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
