/*
 * Lists the sub-windows of the manager's MDI area and acts on the selected entries through the
 * manager. Each list item stores a guarded pointer to its sub-window under Qt::UserRole, and
 * windowOf and viewOf turn an item back into that sub-window and the AbstractView it shows. Either
 * yields null when the window is gone or shows no view, so every action skips or stops on such
 * entries. The constructor must call setupForm before filling the list, because the list and
 * buttons exist only afterwards. The connectSlotsByName call at the end of setupForm wires the
 * on_* slots, and the selection count decides which buttons are enabled.
 */
#include "gui/dialogs/WindowDlg.h"

#include "gui/managers/GuiDocManager.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/AbstractView.h"
#include "mrvHelper/SplitMdiArea.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// A null window gives null, and so does a widget that is not an AbstractView, through
// qobject_cast.
AbstractView* viewOf(QMdiSubWindow* window)
{
    return window ? qobject_cast<AbstractView*>(window->widget()) : nullptr;
}

} // namespace

WindowDlg::WindowDlg(GuiDocManager* manager, QWidget* parent) : QDialog(parent), manager(manager)
{
    setupForm();
    showHelpFieldAuto(this);
    const QSize hint = sizeHint();
    // This replaces the fixed size set in setupForm: a size hint of 300 × 200, for example, opens
    // the dialog at 450 × 300.
    resize(qRound(1.5 * hint.width()), qRound(1.5 * hint.height()));
    listWnd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QMdiSubWindow* window : manager->mdiArea()->subWindowList()) {
        auto* item = new QListWidgetItem(correctedWindowTitle(window), listWnd);
        // A guarded pointer, so an entry whose sub-window was destroyed reads back as null instead
        // of dangling.
        item->setData(Qt::UserRole, QVariant::fromValue(QPointer<QObject>(window)));
        // Preselects the entry of the current view; the first check keeps a window without a view
        // from matching a null current view.
        if (viewOf(window) && viewOf(window) == manager->currView())
            item->setSelected(true);
    }
    // Called directly because the selection signal fires only if some entry was selected above;
    // with none, the buttons still get their disabled state.
    on_listWnd_itemSelectionChanged();
}

void WindowDlg::setupForm()
{
    setObjectName(QStringLiteral("WindowDlg"));
    resize(411, 273);
    setWindowTitle(tr("Fenster"));
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    listWnd = new QListWidget(this);
    listWnd->setObjectName(QStringLiteral("listWnd"));
    horizontalLayout->addWidget(listWnd);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Each call adds a button to the right-hand column, so the order of the calls below is the
    // top-to-bottom order.
    auto button = [this, verticalLayout](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        verticalLayout->addWidget(b);
        return b;
    };
    buAct = button("buAct", tr("&Aktivieren"));
    buAct->setDefault(true);
    buSave = button("buSave", tr("&Speichern"));
    buWndClose = button("buWndClose", tr("&Fenster schließen"));
    // The expanding spacer pushes "Fertig" to the bottom of the column.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buFinished = button("buFinished", tr("Fertig"));
    horizontalLayout->addLayout(verticalLayout);
    setTabOrder(listWnd, buAct);
    setTabOrder(buAct, buSave);
    setTabOrder(buSave, buWndClose);
    setTabOrder(buWndClose, buFinished);
    // "Fertig" ends the dialog as rejected, while activating an entry ends it as accepted.
    connect(buFinished, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after every object name is set: it binds slots such as on_buAct_clicked to the
    // clicked signal of the child named buAct.
    QMetaObject::connectSlotsByName(this);
}

QMdiSubWindow* WindowDlg::windowOf(QListWidgetItem* item)
{
    // Null for a null item, a destroyed window, or a stored object that is not a QMdiSubWindow.
    return item ? qobject_cast<QMdiSubWindow*>(item->data(Qt::UserRole).value<QPointer<QObject>>().data()) : nullptr;
}

void WindowDlg::activate(QListWidgetItem* item)
{
    if (AbstractView* view = viewOf(windowOf(item)))
        manager->setCurrView(view);
}

void WindowDlg::refreshTexts()
{
    // Titles are read again for every entry whose window still exists, because saving or closing
    // can change them.
    for (int i = 0; i < listWnd->count(); ++i)
        if (QMdiSubWindow* window = windowOf(listWnd->item(i)))
            listWnd->item(i)->setText(correctedWindowTitle(window));
}

void WindowDlg::on_buAct_clicked()
{
    // With nothing selected nothing happens; otherwise only the first returned item is activated.
    const QList<QListWidgetItem*> items = selectedItemsOrd(listWnd);
    if (items.isEmpty())
        return;
    activate(items.first());
    accept();
}

void WindowDlg::on_listWnd_itemDoubleClicked(QListWidgetItem* item)
{
    activate(item);
    accept();
}

void WindowDlg::on_buSave_clicked()
{
    // Saves the documents one entry at a time and stops at the first entry that has no view or
    // fails to save, so later entries stay unsaved. Titles are refreshed after every attempt,
    // including a failed one.
    for (QListWidgetItem* item : selectedItemsOrd(listWnd)) {
        AbstractView* view = viewOf(windowOf(item));
        const bool saved = view && manager->saveFile(view->doc(), false);
        refreshTexts();
        if (!saved)
            return;
    }
}

void WindowDlg::on_buWndClose_clicked()
{
    for (QListWidgetItem* item : selectedItemsOrd(listWnd)) {
        // Closing a document's last view removes the sub-windows of its other entries as well.
        AbstractView* view = viewOf(windowOf(item));
        // A refused close ends the loop, and that entry and all later ones stay in the list. An
        // entry whose window already vanished has no view and is simply removed.
        if (view && !manager->closeView(view))
            return;
        // Deleting a QListWidgetItem also takes it out of the list widget.
        delete item;
        refreshTexts();
    }
    // After closing, only the entry of the manager's current view is selected. That view may now
    // be a different one, and the change in selection updates the buttons.
    for (int i = 0; i < listWnd->count(); ++i) {
        AbstractView* view = viewOf(windowOf(listWnd->item(i)));
        listWnd->item(i)->setSelected(view && view == manager->currView());
    }
}

void WindowDlg::on_listWnd_itemSelectionChanged()
{
    // Exactly one selected entry enables Aktivieren, and one or more enable Save and Close. For
    // example, two entries disable Aktivieren only, and none disables all three buttons.
    const int selected = listWnd->selectedItems().size();
    buAct->setEnabled(selected == 1);
    buSave->setEnabled(selected >= 1);
    buWndClose->setEnabled(selected >= 1);
}
