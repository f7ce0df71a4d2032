#pragma once
// Nesting depth of XML text that comes from outside (score files, layouts, news feeds).
// Qt's DOM parser builds, copies and frees a document by recursing once per element level,
// so a forged deep nesting overflows the stack; the text is measured first, without recursion.

#include <QByteArray>
#include <QString>

// Element nesting beyond this depth is refused. Our formats nest a handful of levels.
constexpr int MaxXmlDepth = 256;

// True when no element nests deeper than maxDepth. Otherwise false, with line and column of
// the first element too deep when asked for. Malformed text counts as within the limit: the
// parser that reads it afterwards names the fault.
bool xmlDepthWithin(const QByteArray& xml, int maxDepth = MaxXmlDepth, int* line = nullptr, int* column = nullptr);
bool xmlDepthWithin(const QString& xml, int maxDepth = MaxXmlDepth, int* line = nullptr, int* column = nullptr);
