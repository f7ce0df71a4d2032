#pragma once
// A line edit for a short-lived edit that reports how it was left through focusLost(reason):
// 0 the focus went elsewhere, 1 Return or Enter with an acceptable text, 2 Escape, 4 the focus
// went to the OK button and 8 to the Cancel button of the dialog's button box.

#include <QLineEdit>

namespace MrvHelper {

class QTempLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    enum FocusLostReason { LOST_ELSEWHERE = 0, LOST_RETURN = 1, LOST_ESCAPE = 2, LOST_TO_OK = 4, LOST_TO_CANCEL = 8 };

signals:
    void focusLost(int reason);
    void escapePressed();

public slots:
    void onFocusChanged(QWidget* old, QWidget* now);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};

} // namespace MrvHelper
