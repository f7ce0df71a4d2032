#include "gui/workSurface/ClefMenu.h"

#include "gui/recogView/RecogView.h"
#include "mrvHelper/clefButtons.h"
#include "mrvHelper/widgetClefEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

ClefMenu::ClefMenu(QWidget* parent)
    : MrvHelper::PopupWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_edit = new MrvHelper::widgetClefEdit(this, 2);
    layout->addWidget(MrvHelper::createClefToolbar(this, m_edit, nullptr, nullptr));
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("buOK"));
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ClefMenu::on_ok);
    connect(m_edit, &MrvHelper::widgetClefEdit::si_clefDoubleClicked, this, &ClefMenu::on_ok);
    adapt(nullptr, 0);
}

void ClefMenu::adapt(RecogView* view, int staff)
{
    m_view = view;
    m_staff = staff;
    setEnabled(view);
    if (view)
        m_edit->setClef(view->clef(staff), false);
}

void ClefMenu::on_ok()
{
    if (m_view)
        m_view->setClef(m_staff, m_edit->clef());
    emit si_closeMenu();
}
