#pragma once
// Binds two combo boxes to a key: one lists the signatures from six sharps to six flats, the
// other major and minor. The key changes when the user changes either box; setting it from
// the program updates both boxes without their signals.

#include "music/CMusicKey.h"

#include <QObject>

class QComboBox;

class CMusicKeyGuiGroup : public QObject
{
    Q_OBJECT

public:
    CMusicKeyGuiGroup(QComboBox* accidentals, QComboBox* majorMinor, QObject* parent);

    CMusicKey key() const { return m_key; }
    // Emits si_keyChanged when the key differs (unless the group's signals are blocked).
    void setKey(const CMusicKey& key);

signals:
    void si_keyChanged(const CMusicKey& key);

private:
    void on_boxChanged();
    void showKey();

    QComboBox* m_accidentals;
    QComboBox* m_majorMinor;
    CMusicKey m_key;
};
