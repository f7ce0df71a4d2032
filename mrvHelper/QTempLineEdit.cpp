/*
 * Reports how a temporary edit ended. Key presses handle Escape and Return or Enter directly.
 * Leaving by focus is caught through the application's focusChanged signal, which is connected on
 * each focus-in and dropped at the first loss; the new focus widget then decides the reason.
 */
#include "QTempLineEdit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QValidator>

namespace MrvHelper {

void QTempLineEdit::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        e->accept();
        emit focusLost(LOST_ESCAPE);
        emit escapePressed();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        e->accept();
        const QValidator* v = validator();
        QString t = text();
        int pos = 0;
        // An unacceptable text is only fixed up; the edit stays open and no signal is sent.
        if (v && v->validate(t, pos) != QValidator::Acceptable) {
            // Read again, since validate may have changed the copy.
            t = text();
            v->fixup(t);
            setText(t);
            return;
        }
        emit focusLost(LOST_RETURN);
        emit returnPressed();
        return;
    }
    default:
        QLineEdit::keyPressEvent(e);
    }
}

void QTempLineEdit::focusInEvent(QFocusEvent* e)
{
    // UniqueConnection keeps repeated focus-ins from connecting twice.
    connect(qApp, &QApplication::focusChanged, this, &QTempLineEdit::onFocusChanged, Qt::UniqueConnection);
    QLineEdit::focusInEvent(e);
}

void QTempLineEdit::onFocusChanged(QWidget* old, QWidget* now)
{
    if (old != this)
        return;
    disconnect(qApp, &QApplication::focusChanged, this, &QTempLineEdit::onFocusChanged);
    if (!isVisible())
        return;
    int reason = LOST_ELSEWHERE;
    if (auto* box = now ? qobject_cast<QDialogButtonBox*>(now->parentWidget()) : nullptr) {
        if (now == box->button(QDialogButtonBox::Ok))
            reason = LOST_TO_OK;
        else if (now == box->button(QDialogButtonBox::Cancel))
            reason = LOST_TO_CANCEL;
    }
    emit focusLost(reason);
}

} // namespace MrvHelper
