/*
 * In-place text editing over a target rectangle, with a one-line and a multi-line editor. Each
 * wrapper is a QObject child of the editor it creates, and the editor forwards its key presses and
 * its loss of focus to the wrapper through m_wrapper. start() fills, sizes, shows and focuses the
 * editor. An edit ends through Escape, Return or loss of focus in end(), which emits end() once
 * with the final text and the caller's userData and then schedules both objects for deletion.
 */
#include "lineEditWrapper.h"

#include <QKeyEvent>
#include <QTextDocument>
#include <QValidator>
#include <cmath>

namespace MrvHelper {

namespace {

bool isReturn(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

} // namespace

lineEditWrapper::lineEditWrapper(QWidget* editor, const QRect& target, void* userData)
    : QObject(editor), m_editor(editor), m_userData(userData), m_target(target)
{
}

void lineEditWrapper::start(const QString& text)
{
    setText(text);
    // The line count is the number of newlines plus one ("a\nb" is 2 lines); calcsize reads it.
    m_lineCount = text.count(QLatin1Char('\n')) + 1;
    calcsize();
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

bool lineEditWrapper::isAcceptable() const
{
    const QValidator* v = validator();
    if (!v)
        return true;
    QString t = text();
    int pos = 0;
    // validate may change its arguments, so it gets a copy of the text; only Acceptable counts,
    // Intermediate does not.
    return v->validate(t, pos) == QValidator::Acceptable;
}

void lineEditWrapper::end(bool ok)
{
    // Guards against a second run: moving the focus to the parent below makes the editor lose
    // focus, which calls end again.
    if (m_ended)
        return;
    m_ended = true;
    const QString t = text();
    if (QWidget* parent = m_editor->parentWidget())
        parent->setFocus(Qt::PopupFocusReason);
    emit end(ok, t, m_userData);
    m_editor->deleteLater();
    deleteLater();
}

void lineEditWrapper::calcsize()
{
    int y = m_target.top();
    int h = m_target.height();
    const int needed = textHeight();
    // Only multi-line text taller than the target grows, and evenly up and down: target top 100,
    // height 20, needed 40 gives top 90, height 40.
    if (m_lineCount > 1 && needed > h) {
        y = m_target.top() - (needed - h) / 2;
        h = needed;
    }
    m_editor->move(m_target.left(), y);
    m_editor->resize(m_target.width(), h);
}

void singleLineEdit::keyPressEvent(QKeyEvent* e)
{
    if (m_wrapper && m_wrapper->keyPressEvent(e))
        return;
    QLineEdit::keyPressEvent(e);
}

void singleLineEdit::focusOutEvent(QFocusEvent* e)
{
    // Judged before the base class may fix the text up.
    if (m_wrapper)
        m_wrapper->end(m_wrapper->isAcceptable());
    QLineEdit::focusOutEvent(e);
}

multiLineEdit::multiLineEdit(QWidget* parent) : QTextEdit(parent)
{
    connect(this, &QTextEdit::textChanged, this, &multiLineEdit::onTextChanged);
}

void multiLineEdit::onTextChanged()
{
    if (m_wrapper)
        m_wrapper->textChanged();
}

bool multiLineEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Ctrl+Return is claimed here so that no shortcut takes it; it then arrives as a key
        // press, and returnPressed inserts a line break.
        if (isReturn(key) && key->modifiers() == Qt::ControlModifier) {
            e->accept();
            return true;
        }
    }
    return QTextEdit::event(e);
}

void multiLineEdit::keyPressEvent(QKeyEvent* e)
{
    if (m_wrapper && m_wrapper->keyPressEvent(e))
        return;
    QTextEdit::keyPressEvent(e);
}

void multiLineEdit::focusOutEvent(QFocusEvent* e)
{
    // Judged before the base class may fix the text up.
    if (m_wrapper)
        m_wrapper->end(m_wrapper->isAcceptable());
    QTextEdit::focusOutEvent(e);
}

singleLineEditWrapper::singleLineEditWrapper(QWidget* parent, const QRect& target, const QString& text,
                                             void* userData, QValidator* validator)
    : lineEditWrapper(new singleLineEdit(parent), target, userData)
{
    edit()->m_wrapper = this;
    // Without a validator the editor is unrestricted, and isAcceptable accepts any text.
    if (validator)
        setValidator(validator);
    start(text);
    // The whole text is selected, so typing replaces it.
    edit()->selectAll();
}

QValidator* singleLineEditWrapper::validator() const
{
    return const_cast<QValidator*>(edit()->validator());
}

void singleLineEditWrapper::setValidator(QValidator* v)
{
    edit()->setValidator(v);
}

QString singleLineEditWrapper::text() const
{
    return edit()->text();
}

void singleLineEditWrapper::setText(const QString& text)
{
    edit()->setText(text);
}

void singleLineEditWrapper::insertText(const QString& text)
{
    edit()->insert(text);
}

bool lineEditWrapper::keyPressEvent(QKeyEvent* e)
{
    // Escape ends without accepting, Return and Enter go to the subclass's returnPressed, and any
    // other key goes back to the editor.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        end(false);
        return true;
    }
    if (!isReturn(e))
        return false;
    e->accept();
    returnPressed(e);
    return true;
}

void singleLineEditWrapper::returnPressed(QKeyEvent*)
{
    // An unacceptable text can reach the else branch only when a validator is set; the text is
    // fixed up in place and the editor stays open.
    if (isAcceptable()) {
        end(true);
    } else {
        QString t = text();
        validator()->fixup(t);
        setText(t);
    }
}

multiLineEditWrapper::multiLineEditWrapper(QWidget* parent, const QRect& target, const QString& text,
                                           void* userData)
    : lineEditWrapper(new multiLineEdit(parent), target, userData)
{
    start(text);
    // Set only after start, so the textChanged caused by start's setText is not forwarded; start
    // has already counted the lines and sized the editor.
    edit()->m_wrapper = this;
    edit()->selectAll();
}

QString multiLineEditWrapper::text() const
{
    return edit()->toPlainText();
}

void multiLineEditWrapper::setText(const QString& text)
{
    edit()->setPlainText(text);
}

void multiLineEditWrapper::insertText(const QString& text)
{
    edit()->insertPlainText(text);
}

void multiLineEditWrapper::returnPressed(QKeyEvent* e)
{
    // Ctrl+Return adds a line; Return or Enter without Control accepts.
    if (e->modifiers() & Qt::ControlModifier)
        insertText(QStringLiteral("\n"));
    else
        end(true);
}

void multiLineEditWrapper::textChanged()
{
    const int lines = text().count(QLatin1Char('\n')) + 1;
    // Only a change in the number of lines resizes the editor.
    if (lines == m_lineCount)
        return;
    m_lineCount = lines;
    calcsize();
}

int multiLineEditWrapper::textHeight() const
{
    // The document's height is rounded to whole pixels.
    return int(std::lround(edit()->document()->size().height()));
}

} // namespace MrvHelper
