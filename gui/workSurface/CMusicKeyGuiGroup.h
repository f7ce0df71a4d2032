#pragma once
// Binds two combo boxes to a key: the key box lists the signatures from six sharps to six
// flats (icon and tonic name, which follows the mode; C major / A minor between separators),
// the mode box major and minor. The key changes when the user changes either box; setting it
// from the program updates both boxes without their signals.

#include "music/CMusicKey.h"

#include <QObject>

class QComboBox;

class CMusicKeyGuiGroup : public QObject
{
    Q_OBJECT

public:
    CMusicKeyGuiGroup(QComboBox* keyBox, QComboBox* modeBox, QObject* parent);

    CMusicKey key() const { return m_key; }
    // A different key is shown and emitted with si_keyChanged (unless the group's signals are
    // blocked); the bound key again changes nothing.
    void setKey(const CMusicKey& key);

signals:
    void si_keyChanged(const CMusicKey& key);

private slots:
    void on_guiChanged();

private:
    void updateGuiFromKey();
    void updateKeyFromGui();

    QComboBox* m_keyBox;
    QComboBox* m_modeBox;
    CMusicKey m_key;
};
