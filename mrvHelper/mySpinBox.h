#pragma once
// A spin box that drops its text selection after each change (so typing does not replace the
// new value), hands the focus on with Return and can fit its width to its range.

#include <QSpinBox>

namespace MrvHelper {

class mySpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit mySpinBox(QWidget* parent = nullptr);

    // Fixes the width to what the wider of minimum and maximum needs, twice, plus the frame.
    void adjustWidthToMinMax();

    // Takes the focus on Return or Enter; null lets the spin box handle those keys.
    QWidget* m_returnFocus = nullptr;

public slots:
    void deselectText();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace MrvHelper
