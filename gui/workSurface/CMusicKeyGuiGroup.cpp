#include "gui/workSurface/CMusicKeyGuiGroup.h"

#include "mrvHelper/widgetTools.h"

#include <QComboBox>

namespace {
const int MaxAccidentals = 6;
}

CMusicKeyGuiGroup::CMusicKeyGuiGroup(QComboBox* accidentals, QComboBox* majorMinor, QObject* parent)
    : QObject(parent)
    , m_accidentals(accidentals)
    , m_majorMinor(majorMinor)
{
    for (int fifths = MaxAccidentals; fifths >= -MaxAccidentals; --fifths)
        m_accidentals->addItem(CMusicKey::getKeyName(fifths), fifths);
    m_majorMinor->addItem(CMusicKey::getKeyTypeName(false), false);
    m_majorMinor->addItem(CMusicKey::getKeyTypeName(true), true);
    showKey();
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_accidentals, changed, this, &CMusicKeyGuiGroup::on_boxChanged);
    connect(m_majorMinor, changed, this, &CMusicKeyGuiGroup::on_boxChanged);
}

void CMusicKeyGuiGroup::setKey(const CMusicKey& key)
{
    const bool changed = key != m_key;
    m_key = key;
    showKey();
    if (changed)
        emit si_keyChanged(m_key);
}

void CMusicKeyGuiGroup::on_boxChanged()
{
    const CMusicKey key(m_accidentals->currentData().toInt(), m_majorMinor->currentData().toBool());
    if (key == m_key)
        return;
    m_key = key;
    emit si_keyChanged(m_key);
}

void CMusicKeyGuiGroup::showKey()
{
    MrvHelper::setCurrentDataBL(m_accidentals, m_key.fifths, true);
    MrvHelper::setCurrentDataBL(m_majorMinor, m_key.minor, true);
}
