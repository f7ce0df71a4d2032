#pragma once
// In-place editors: a single-line or multi-line edit placed over a target rectangle of its parent
// for one edit. The wrapper drives the editor and reports the end once, through
// end(ok, text, userData): Escape ends without accepting, Return or Enter (with an acceptable text)
// or the loss of the focus ends it. Editor and wrapper then delete themselves.
//
//   auto* w = new singleLineEditWrapper(view, cellRect, oldName, cookie);
//   connect(w, QOverload<bool, QString, void*>::of(&lineEditWrapper::end), ...);

#include <QLineEdit>
#include <QRect>
#include <QTextEdit>

class QValidator;

namespace MrvHelper {

class lineEditWrapper : public QObject
{
    Q_OBJECT

public:
    virtual QValidator* validator() const { return nullptr; }
    virtual void setValidator(QValidator*) {}
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void insertText(const QString& text) = 0;
    // Answers whether the key was used; unused keys go to the editor. Escape cancels; Return and
    // Enter go to returnPressed.
    bool keyPressEvent(QKeyEvent* e);
    virtual void textChanged() {}
    // The height the text needs; 0 when the editor keeps the target height.
    virtual int textHeight() const { return 0; }

    // Ends the editing once: focus back to the editor's parent, the signal, then both deleted.
    void end(bool ok);
    // Places the editor on the target rectangle, grown evenly when more lines need more height.
    void calcsize();
    // Whether there is no validator or it accepts the text.
    bool isAcceptable() const;

    QWidget* editor() const { return m_editor; }
    QRect targetRect() const { return m_target; }
    int lineCount() const { return m_lineCount; }

signals:
    void end(bool ok, QString text, void* userData);

protected:
    lineEditWrapper(QWidget* editor, const QRect& target, void* userData);
    // What Return or Enter does in this kind of editor; the key is already accepted.
    virtual void returnPressed(QKeyEvent* e) = 0;
    // Shows the editor on its target with the text, all selected, and gives it the focus.
    void start(const QString& text);

    QWidget* m_editor;
    int m_lineCount = 1;
    bool m_ended = false;
    void* m_userData;
    QRect m_target;
};

class singleLineEditWrapper;
class multiLineEditWrapper;

class singleLineEdit : public QLineEdit
{
public:
    explicit singleLineEdit(QWidget* parent) : QLineEdit(parent) {}
    singleLineEditWrapper* m_wrapper = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class multiLineEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit multiLineEdit(QWidget* parent);
    multiLineEditWrapper* m_wrapper = nullptr;

public slots:
    void onTextChanged();

protected:
    // Ctrl+Return reaches the editor (a line break) instead of a shortcut.
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class singleLineEditWrapper : public lineEditWrapper
{
    Q_OBJECT

public:
    // Creates the line edit as a child of parent over target (in parent's coordinates).
    singleLineEditWrapper(QWidget* parent, const QRect& target, const QString& text, void* userData = nullptr,
                          QValidator* validator = nullptr);

    QValidator* validator() const override;
    void setValidator(QValidator* v) override;
    QString text() const override;
    void setText(const QString& text) override;
    void insertText(const QString& text) override;
    void returnPressed(QKeyEvent* e) override;

private:
    singleLineEdit* edit() const { return static_cast<singleLineEdit*>(m_editor); }
};

class multiLineEditWrapper : public lineEditWrapper
{
    Q_OBJECT

public:
    // Creates the text edit as a child of parent over target (in parent's coordinates).
    multiLineEditWrapper(QWidget* parent, const QRect& target, const QString& text, void* userData = nullptr);

    QString text() const override;
    void setText(const QString& text) override;
    void insertText(const QString& text) override;
    void returnPressed(QKeyEvent* e) override;
    void textChanged() override;
    int textHeight() const override;

private:
    multiLineEdit* edit() const { return static_cast<multiLineEdit*>(m_editor); }
};

} // namespace MrvHelper
