#include "StaffCoreDrawObj.h"

StaffCoreDrawObj::StaffCoreDrawObj(int type, int anchorSystem, const QString& name, const QByteArray& data)
    : m_type(type), m_anchorSystem(anchorSystem), m_name(name), m_data(data)
{
    // A new text sits near the top left in a plain serif font of absolute size.
    m_props.font.font = QFont(QStringLiteral("Times New Roman"));
    m_props.font.font.setPointSizeF(12);
    m_props.font.sizeMode = 4;
}

void StaffCoreDrawObj::setProps(const DrawObjProps& props, const QString& changeName)
{
    Q_UNUSED(changeName);
    m_props = props;
}
