/*
 * Keeps one CMusicKey and its two combo boxes in step in both directions. A user change in either
 * box runs on_guiChanged, which first reads the key back from the boxes and then rebuilds the key
 * box, so the tonic names match the newly chosen mode. setKey goes the other way: it stores the
 * key, rebuilds the boxes and then emits. Each rebuild of the key list runs with the key box's
 * signals blocked, so filling the list never loops back into on_guiChanged.
 */
#include "gui/workSurface/CMusicKeyGuiGroup.h"

#include "gui/managers/IncludeIconProvider.h"
#include "gui/managers/guiTools.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// The key list runs from +6 down to -6 fifths: 13 keys plus two separators, 15 items in all.
const int MaxAccidentals = 6;
}

CMusicKeyGuiGroup::CMusicKeyGuiGroup(QComboBox* keyBox, QComboBox* modeBox, QObject* parent)
    : QObject(parent)
    , m_keyBox(keyBox)
    , m_modeBox(modeBox)
{
    // currentIndexChanged has overloads, so the int one is picked explicitly for connect.
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    m_keyBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_keyBox, changed, this, &CMusicKeyGuiGroup::on_guiChanged);
    // Each mode item's data is the minor flag itself, so the box's data maps straight onto
    // m_key.minor.
    m_modeBox->addItem(CMusicKey::getKeyTypeName(false), false);
    m_modeBox->addItem(CMusicKey::getKeyTypeName(true), true);
    connect(m_modeBox, changed, this, &CMusicKeyGuiGroup::on_guiChanged);
    // Fills both boxes from the default-constructed key before any user input.
    updateGuiFromKey();
}

void CMusicKeyGuiGroup::setKey(const CMusicKey& key)
{
    if (key == m_key)
        return;
    m_key = key;
    updateGuiFromKey();
    // Emitted after the rebuild, so listeners already see boxes that match the new key.
    emit si_keyChanged(m_key);
}

void CMusicKeyGuiGroup::on_guiChanged()
{
    updateKeyFromGui();
    updateGuiFromKey(); // the tonic names follow the mode
}

void CMusicKeyGuiGroup::updateGuiFromKey()
{
    {
        const QSignalBlocker blocker(m_keyBox);
        m_keyBox->clear();
        for (int fifths = MaxAccidentals; fifths >= -MaxAccidentals; --fifths) {
            if (fifths == 0)
                m_keyBox->insertSeparator(m_keyBox->count());
            m_keyBox->addItem(getIncludeIcon(CMusicKey::getKeyIconName(fifths)),
                              CMusicKey::getKeyToneName(fifths, m_key.minor), fifths);
            // A second separator after fifths 0 leaves the 0-fifths key standing alone between two
            // separators.
            if (fifths == 0)
                m_keyBox->insertSeparator(m_keyBox->count());
        }
        // With the limit equal to the item count (15), the whole list drops down without
        // scrolling.
        m_keyBox->setMaxVisibleItems(m_keyBox->count());
        // The list is as wide as its widest entry, not just as the closed box.
        m_keyBox->view()->setMinimumWidth(m_keyBox->view()->sizeHintForColumn(0));
        setCurrentData(m_keyBox, m_key.fifths, false);
    }
    setCurrentDataBL(m_modeBox, m_key.minor, false);
    // Both boxes get the taller of the two heights, so they line up when placed side by side.
    const int height = std::max(m_keyBox->sizeHint().height(), m_modeBox->sizeHint().height());
    m_keyBox->setMinimumHeight(height);
    m_modeBox->setMinimumHeight(height);
}

void CMusicKeyGuiGroup::updateKeyFromGui()
{
    const CMusicKey key(getCurrentData(m_keyBox, 0).toInt(), getCurrentData(m_modeBox, false).toBool());
    if (key == m_key)
        return;
    m_key = key;
    emit si_keyChanged(m_key);
}
