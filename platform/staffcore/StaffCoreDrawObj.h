#pragma once

#include "ScoreRecords.h"
#include "TPos.h"

#include <QByteArray>

// An object drawn on the page apart from the music, anchored at a system (-1: the whole score).
class StaffCoreDrawObj
{
public:
    enum Type { typeText = 3 };

    StaffCoreDrawObj(int type, int anchorSystem, const QString& name, const QByteArray& data);

    int objType() const { return m_type; }
    int anchorSystem() const { return m_anchorSystem; }
    QString name() const { return m_name; }
    QByteArray data() const { return m_data; }

    void getProps(DrawObjProps& props) const { props = m_props; }
    // changeName names the change for a change history; it does not affect the object.
    void setProps(const DrawObjProps& props, const QString& changeName = QString());

private:
    int m_type;
    int m_anchorSystem;
    QString m_name;
    QByteArray m_data;
    DrawObjProps m_props;
};
