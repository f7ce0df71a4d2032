/*
 * Drives the time-signature pop-up: a numerator box from 1 to 32 and a denominator box with the
 * powers of two up to 32. adapt() shows the document's time without raising edits. Any change in
 * either box calls setMusicTime, which builds a beat-table drag operation with the new time and
 * runs it through the editor as one step.
 */
#include "gui/recogView/MusicTimeMenu.h"

#include "gui/managers/guiTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ui_MusicTimeMenu.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"

#include <QSignalBlocker>

namespace {

const int MaxNumerator = 32;
const int MaxDenominator = 32;

} // namespace

MusicTimeMenu::MusicTimeMenu(QWidget* parent) : MrvHelper::PopupWidget(parent), m_ui(std::make_unique<Ui_MusicTimeMenu>())
{
    m_ui->setupUi(this);
    m_ui->spTimeNum->setRange(1, MaxNumerator);
    connect(m_ui->spTimeNum, QOverload<int>::of(&QSpinBox::valueChanged), this, &MusicTimeMenu::on_spTimeNum);
    for (int denominator = 1; denominator <= MaxDenominator; denominator *= 2)
        m_ui->cbTimeDenom->addItem(QStringLiteral("%1").arg(denominator), denominator);
    connect(m_ui->cbTimeDenom, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MusicTimeMenu::on_cbTimeDenom);
    setEnabled(false);
}

MusicTimeMenu::~MusicTimeMenu() = default;

void MusicTimeMenu::adapt(RecogView* view)
{
    m_view = view;
    m_doc = view ? view->doc() : nullptr;
    setEnabled(m_doc != nullptr);
    if (!m_doc)
        return;
    const CMusicTime time = m_doc->beatTable.musicTime;
    {
        // Blocked so that showing the value is not taken as an edit; the scope ends the block
        // before the denominator is set.
        const QSignalBlocker blocker(m_ui->spTimeNum);
        m_ui->spTimeNum->setValue(time.numerator);
    }
    setCurrentDataBL(m_ui->cbTimeDenom, time.denominator, false);
}

void MusicTimeMenu::on_spTimeNum() { setMusicTime(); }

void MusicTimeMenu::on_cbTimeDenom() { setMusicTime(); }

void MusicTimeMenu::setMusicTime()
{
    if (!m_view || !m_doc)
        return;
    // The denominator falls back to 4 when the box has no current data.
    const CMusicTime time(m_ui->spTimeNum->value(), getCurrentData(m_ui->cbTimeDenom, 4).toInt());
    RecogSel sel = m_view->selection();
    auto* op = new RecogOpBeatTabDrag(m_doc, sel);
    // The result of change tells execDragOp whether anything changed.
    const bool changed = op->change(&time, nullptr, nullptr);
    m_doc->editor->execDragOp(op, tr("Takt"), changed, sel);
    m_view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}
