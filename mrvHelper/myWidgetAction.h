#pragma once
// A widget action that shows a panel in a menu and, from slots fed by list, model and button
// signals, stores the chosen value in its data and makes the menu return it as if the entry had
// been chosen with the keyboard.

#include <QModelIndex>
#include <QWidgetAction>

class QListWidgetItem;

namespace MrvHelper {

class myActPanel;

class myWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit myWidgetAction(QWidget* parent);

    // The panel, also the default widget (discarded when another default widget is set).
    myActPanel* m_panel = nullptr;

public slots:
    void onSelect(int v);
    void onSelect(QModelIndex i);
    void onSelect(QListWidgetItem* it);
    void onSelectString(QListWidgetItem* it);
    void onSelectString(QModelIndex i);
    void onChange(QListWidgetItem* it);
    // Stores the clicked button (the sender).
    void onButtonClicked();
    // Makes the outermost menu return this action, as Return on it would.
    void trigger();

private:
    void choose(const QVariant& value);
};

} // namespace MrvHelper
