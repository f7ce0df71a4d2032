#pragma once
// Reading numbers out of the score library's layout XML. The layout is written by the
// program and by the score library in the C locale, so the user's locale plays no role.

#include <QString>

class QDomDocument;
class QDomElement;

// Parses a layout text. False for a text that is no well-formed XML or nests deeper than
// MaxXmlDepth (xmlDepth.h); then `error`, when given, receives a translated reason.
bool parseLayoutXml(const QString& xml, QDomDocument& doc, QString* error);

// The attribute as an integer: `def` when it is absent, 0 when it does not parse.
int layoutAttrInt(const QDomElement& element, const QString& name, int def);
// The attribute as a finite double: `def` when it is absent, 0 when it does not parse or
// is no finite number.
double layoutAttrDouble(const QDomElement& element, const QString& name, double def);
