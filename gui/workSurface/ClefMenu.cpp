/*
 * Wraps the clef tool bar and clef editor in a pop-up for one staff. It stays disabled until adapt
 * supplies a view that has a document. On OK, the edited clef goes back to that view and
 * si_closeMenu is emitted.
 */
#include "gui/workSurface/ClefMenu.h"

#include "gui/recogView/RecogView.h"
#include "mrvHelper/clefButtons.h"
#include "mrvHelper/widgetClefEdit.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

ClefMenu::ClefMenu(QWidget* parent)
    : MrvHelper::PopupWidget(parent)
{
    m_edit = new MrvHelper::widgetClefEdit(nullptr, 2);
    auto* layout = new QVBoxLayout;
    layout->addWidget(MrvHelper::createClefToolbarHeader(nullptr));
    // The tool bar gets the m_groups array, which toolbarGroup returns later.
    layout->addWidget(MrvHelper::createClefToolbar(nullptr, m_edit, nullptr, m_groups));
    layout->addWidget(m_edit);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    layout->addWidget(m_buttons);
    setLayout(layout);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ClefMenu::on_ok);
    setEnabled(false);
}

QPushButton* ClefMenu::okButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

void ClefMenu::adapt(RecogView* view, int staff)
{
    m_view = view;
    m_doc = view ? view->doc() : nullptr;
    m_staff = staff;
    setEnabled(m_doc != nullptr);
    if (m_doc)
        m_edit->setClef(view->clef(staff), false);
}

void ClefMenu::on_ok()
{
    // m_view is a QPointer, so a view that has been destroyed is null here and OK only closes the
    // menu.
    if (m_view)
        m_view->setClef(m_staff, m_edit->clef());
    emit si_closeMenu();
}
