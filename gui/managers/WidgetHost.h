#pragma once
// An invisible, never shown widget for a non-widget owner (a manager object): the parent of the
// menus, hidden views and panels that the owner creates. It lives as long as its owner.

#include <QObject>

class QWidget;

class WidgetHost : public QObject {
public:
    explicit WidgetHost(QObject* owner);
    // Deletes the hidden widget and everything parented on it.
    ~WidgetHost() override;

    QWidget* widget() const { return m_widget; }

private:
    QWidget* m_widget;
};

// A new hidden widget owned (through a new WidgetHost) by the owner; every call makes a new one.
QWidget* hostedWidget(QObject* owner);
