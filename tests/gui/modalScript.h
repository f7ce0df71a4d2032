#pragma once
// Answers the modal dialogs that the code under test runs, in order: each step waits until a
// modal widget of its type is the active one, then acts on it. A message box that no step
// expects is closed and recorded, so that a wrong road fails the test instead of hanging it.

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

class ModalScript : public QObject
{
public:
    ModalScript()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start(5);
    }

    template <class Dialog>
    ModalScript& then(std::function<void(Dialog*)> act)
    {
        m_steps.push_back([act](QWidget* widget) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (!dialog)
                return false;
            act(dialog);
            return true;
        });
        return *this;
    }

    bool done() const { return m_steps.empty(); }
    // The texts of message boxes that no step expected.
    QStringList unexpected;

private:
    void poll()
    {
        QWidget* widget = QApplication::activeModalWidget();
        if (!widget)
            return;
        if (!m_steps.empty() && m_steps.front()(widget)) {
            m_steps.pop_front();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            unexpected << box->text() + QStringLiteral(": ") + box->informativeText();
            box->reject();
        }
    }

    QTimer m_timer;
    std::deque<std::function<bool(QWidget*)>> m_steps;
};
