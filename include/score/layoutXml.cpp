/*
 * Parses a layout text into a DOM after checking its nesting depth, and reads numeric attributes
 * from its elements. Error messages are translated in the VoiceTable context. The attribute
 * readers trim whitespace and separate an absent attribute, which gives the default, from an
 * unparsable one, which gives zero.
 */
#include "score/layoutXml.h"
#include "xmlDepth.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>

#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("VoiceTable", text);
}

} // namespace

bool parseLayoutXml(const QString& xml, QDomDocument& doc, QString* error)
{
    int line = 0, column = 0;
    // The depth is checked on the raw text first, so a text nested too deeply never reaches
    // setContent. The reported line and column then come from that check.
    if (!xmlDepthWithin(xml, MaxXmlDepth, &line, &column)) {
        if (error)
            *error = tr("Die Stimmenanordnung ist zu tief verschachtelt (Zeile %1, Spalte %2).")
                         .arg(line)
                         .arg(column);
        return false;
    }
    QString message;
    if (doc.setContent(xml, &message, &line, &column))
        return true;
    if (error)
        *error = tr("Die Stimmenanordnung ist kein gültiges XML (Zeile %1, Spalte %2): %3")
                     .arg(line)
                     .arg(column)
                     .arg(message);
    return false;
}

int layoutAttrInt(const QDomElement& element, const QString& name, int def)
{
    if (!element.hasAttribute(name))
        return def;
    bool ok = false;
    const int v = element.attribute(name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

double layoutAttrDouble(const QDomElement& element, const QString& name, double def)
{
    if (!element.hasAttribute(name))
        return def;
    bool ok = false;
    const double v = element.attribute(name).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
