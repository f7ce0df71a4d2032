/*
 * Deleting the owner deletes the host, whose destructor then deletes the parentless widget.
 */
#include "gui/managers/WidgetHost.h"

#include <QWidget>

WidgetHost::WidgetHost(QObject* owner) : QObject(owner), m_widget(new QWidget(nullptr))
{
}

WidgetHost::~WidgetHost()
{
    delete m_widget;
}

QWidget* hostedWidget(QObject* owner)
{
    return (new WidgetHost(owner))->widget();
}
