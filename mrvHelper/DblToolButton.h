#pragma once
// A tool button that reports a double click with its own signal: a double click gives one
// clicked() (first press and release) and one doubleClicked().

#include <QToolButton>

namespace MrvHelper {

class DblToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit DblToolButton(QWidget* parent = nullptr) : QToolButton(parent) {}

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { emit doubleClicked(); }
};

} // namespace MrvHelper
