/*
 * Reads and writes a staff's default clef in layout XML. Each call parses the text, finds the
 * staff's staffLayout element by index and works on the defaultClef attribute of its notation
 * element.
 */
#include "score/layoutClefs.h"

#include "score/layoutXml.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

QDomElement staffElement(const QDomDocument& doc, int staff)
{
    const QDomElement staves = doc.documentElement().firstChildElement("staves");
    QDomElement e = staves.firstChildElement("staffLayout");
    for (int i = 0; i < staff && !e.isNull(); ++i)
        e = e.nextSiblingElement("staffLayout");
    // A negative index, or one past the last staff, gives a null element.
    return staff >= 0 ? e : QDomElement();
}

} // namespace

Clef layoutStaffClef(const QString& layoutXml, int staff)
{
    QDomDocument doc;
    if (!parseLayoutXml(layoutXml, doc, nullptr))
        return Clef();
    const QDomElement notation = staffElement(doc, staff).firstChildElement("notation");
    // A missing notation element or attribute reads as "treble".
    return Clef::fromName(notation.attribute("defaultClef", "treble"));
}

bool setLayoutStaffClef(QString& layoutXml, int staff, const Clef& clef)
{
    QDomDocument doc;
    if (!parseLayoutXml(layoutXml, doc, nullptr))
        return false;
    QDomElement staffEl = staffElement(doc, staff);
    if (staffEl.isNull())
        return false;
    QDomElement notation = staffEl.firstChildElement("notation");
    // A notation element, when missing, is created as the staff's first child.
    if (notation.isNull())
        notation = staffEl.insertBefore(doc.createElement("notation"), staffEl.firstChild()).toElement();
    notation.setAttribute("defaultClef", clefLayoutName(clef));
    // The whole text is rewritten with an indent of one, so its formatting may change beyond the
    // clef.
    layoutXml = doc.toString(1);
    return true;
}

QString clefLayoutName(const Clef& clef)
{
    switch (clef.form()) {
    case Clef::PERCUSSION:
        return QStringLiteral("percussion");
    case Clef::NONE:
        return QStringLiteral("none");
    case Clef::G:
    case Clef::C:
    case Clef::F:
        break;
    default: // no clef form: the code is damaged
        return QStringLiteral("treble");
    }
    static const char forms[] = {'G', 'C', 'F'};
    const int lineFromBottom = 5 - qBound(0, clef.line(), 4);
    QString name = QString(QLatin1Char(forms[clef.form()])) + QString::number(lineFromBottom);
    if (clef.oct() == Clef::OCT_DOWN)
        name += QLatin1Char('-');
    else if (clef.oct() == Clef::OCT_UP)
        name += QLatin1Char('+');
    return name;
}
