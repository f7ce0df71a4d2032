/*
 * Keeps a CQuantSettings and its three controls in step. Each user change runs a slot that first
 * corrects the rest box against the raster, then reads all three controls into a copy of the
 * settings and emits only if that copy differs. setQuant goes the other way, writing the settings
 * into the controls with their signals blocked. Because the constructor fills the boxes before
 * connecting them, adding items never reaches the slots.
 */
#include "gui/workSurface/CQuantGuiGroup.h"

#include "gui/managers/IncludeIconProvider.h"
#include "gui/managers/messageBoxes.h"
#include "music/CMusicChord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace {

// Note-value denominators shared by the raster box and the rest box; smaller numbers mean longer
// notes.
const int NoteValues[] = {1, 2, 4, 8, 16, 32};

// Selects the item with the data; a value without item leaves the box alone.
void selectData(QComboBox* box, int data)
{
    const int i = box->findData(data);
    if (i >= 0)
        box->setCurrentIndex(i);
}

int currentInt(const QComboBox* box)
{
    // Gives 0 when nothing is selected; in the rest box 0 is also the data of the "no rest" item.
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

} // namespace

void addNoteValueItems(QComboBox* box, const char* context)
{
    for (int v : NoteValues)
        box->addItem(getIncludeIcon(CMusicChord::getNoteIconName(v)),
                     QCoreApplication::translate(context, "1/%1").arg(v), v);
}

CQuantGuiGroup::CQuantGuiGroup(QComboBox* raster, QComboBox* rest0, QCheckBox* triplet, QWidget* parent,
                               const CQuantGuiGroupOptions* options)
    : QObject(parent)
    , m_raster(raster)
    , m_rest0(rest0)
    , m_triplet(triplet)
    , m_parent(parent)
{
    // A null options pointer falls back to a default-constructed object, so icon sizes are set
    // unless a caller turns them off.
    const CQuantGuiGroupOptions defaults;
    if ((options ? *options : defaults).setIconSizes) {
        m_raster->setIconSize(QSize(20, 20));
        m_rest0->setIconSize(QSize(20, 20));
        m_triplet->setIconSize(QSize(24, 24));
    }
    fillBoxes();
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_raster, changed, this, &CQuantGuiGroup::on_rasterChanged);
    connect(m_rest0, changed, this, &CQuantGuiGroup::on_rest0Changed);
    connect(m_triplet, &QCheckBox::toggled, this, &CQuantGuiGroup::on_tripletChanged);
    updateGuiFromQuant();
}

void CQuantGuiGroup::fillBoxes()
{
    addNoteValueItems(m_raster, "CQuantGuiGroup");
    // The rest box has the "no rest" item (data 0) first, then a separator, then the six rest
    // values.
    m_rest0->addItem(getIncludeIcon(CMusicChord::getRestIconName(0)), tr("Keine Pause"), 0);
    m_rest0->insertSeparator(m_rest0->count());
    for (int v : NoteValues)
        m_rest0->addItem(getIncludeIcon(CMusicChord::getRestIconName(v)), tr("1/%1").arg(v), v);
    m_triplet->setIcon(getIncludeIcon(CMusicChord::getTripletIconName()));
}

void CQuantGuiGroup::setQuant(const CQuantSettings& q)
{
    if (q == m_quant)
        return;
    m_quant = q;
    updateGuiFromQuant();
    emit si_quantChanged(m_quant);
}

void CQuantGuiGroup::updateGuiFromQuant()
{
    // All three controls stay silent while they show m_quant; otherwise each change would re-enter
    // a slot and emit again.
    const QSignalBlocker blockRaster(m_raster);
    const QSignalBlocker blockRest(m_rest0);
    const QSignalBlocker blockTriplet(m_triplet);
    selectData(m_raster, m_quant.raster);
    selectData(m_rest0, m_quant.rest0);
    m_triplet->setChecked(m_quant.triplet != 0);
}

void CQuantGuiGroup::updateQuantFromGui()
{
    // Starts from the stored settings, so fields without a control, such as the minimum chord
    // time, carry over unchanged.
    CQuantSettings q = m_quant;
    q.raster = static_cast<unsigned char>(currentInt(m_raster));
    q.rest0 = static_cast<unsigned char>(currentInt(m_rest0));
    q.triplet = m_triplet->isChecked() ? 1 : 0;
    if (q == m_quant)
        return;
    m_quant = q;
    emit si_quantChanged(m_quant);
}

void CQuantGuiGroup::correctRest0()
{
    const int raster = currentInt(m_raster);
    const int rest = currentInt(m_rest0);
    // A larger denominator is a shorter rest; "no rest" (0) fits every raster.
    if (raster >= rest)
        return;
    {
        const QSignalBlocker block(m_rest0);
        // Blocked so that the correction doesn't re-enter on_rest0Changed; the calling slot reads
        // the corrected value right after.
        selectData(m_rest0, raster);
    }
    showMsgBoxInfo(m_parent, tr("Kleinste Pause"),
                   tr("Die kleinste Pause kann nicht kürzer sein als das Raster und wurde angepasst."), QString());
}

void CQuantGuiGroup::on_rasterChanged()
{
    // The correction runs before the read, so the single emitted change already holds the
    // corrected rest.
    correctRest0();
    updateQuantFromGui();
}

void CQuantGuiGroup::on_rest0Changed()
{
    correctRest0();
    updateQuantFromGui();
}

void CQuantGuiGroup::on_tripletChanged() { updateQuantFromGui(); }
