/*
 * Drives the key pop-up. adapt() binds a view and shows its document's key with the key group's
 * signals blocked. Only a user change in the boxes reaches on_keyChanged, which runs one key
 * operation through the document's editor and then sets the selection on the view again.
 */
#include "gui/recogView/MusicKeyMenu.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/ui_MusicKeyMenu.h"
#include "gui/workSurface/CMusicKeyGuiGroup.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpMusicKey.h"

#include <QSignalBlocker>

MusicKeyMenu::MusicKeyMenu(QWidget* parent) : MrvHelper::PopupWidget(parent), m_ui(std::make_unique<Ui_MusicKeyMenu>())
{
    m_ui->setupUi(this);
    m_keyGroup = new CMusicKeyGuiGroup(m_ui->cbAccs, m_ui->cbMajMin, this);
    connect(m_keyGroup, &CMusicKeyGuiGroup::si_keyChanged, this, &MusicKeyMenu::on_keyChanged);
    setEnabled(false);
}

MusicKeyMenu::~MusicKeyMenu() = default;

void MusicKeyMenu::adapt(RecogView* view)
{
    m_view = view;
    m_doc = view ? view->doc() : nullptr;
    setEnabled(m_doc != nullptr);
    if (!m_doc)
        return;
    const QSignalBlocker blocker(m_keyGroup); // showing the key is no edit
    m_keyGroup->setKey(m_doc->toneTable.key);
}

void MusicKeyMenu::on_keyChanged(const CMusicKey& key)
{
    if (!m_view || !m_doc)
        return;
    // The view's selection is handed to the operation and to the editor, and afterwards is set on
    // the view again with ScrollAllButAlways.
    RecogSel sel = m_view->selection();
    m_doc->editor->execOp(new RecogOpMusicKey(m_doc, sel, key), tr("Tonart"), sel);
    m_view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}
