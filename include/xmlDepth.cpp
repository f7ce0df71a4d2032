/*
 * Measures element nesting by streaming tokens through QXmlStreamReader, counting start and end
 * elements in one loop, so no recursion grows with the depth. Both public overloads build a reader
 * over their text and share that loop.
 */
#include "xmlDepth.h"

#include <QXmlStreamReader>

namespace {

bool depthWithin(QXmlStreamReader& reader, int maxDepth, int* line, int* column)
{
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth is the count of open elements: with maxDepth 2, the text <a><b><c> fails at <c>,
        // where depth reaches 3. The loop also stops at a parse error, and the answer is then
        // true.
        if (token == QXmlStreamReader::StartElement && ++depth > maxDepth) {
            if (line)
                *line = int(reader.lineNumber());
            if (column)
                *column = int(reader.columnNumber());
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}

} // namespace

bool xmlDepthWithin(const QByteArray& xml, int maxDepth, int* line, int* column)
{
    QXmlStreamReader reader(xml);
    return depthWithin(reader, maxDepth, line, column);
}

bool xmlDepthWithin(const QString& xml, int maxDepth, int* line, int* column)
{
    QXmlStreamReader reader(xml);
    return depthWithin(reader, maxDepth, line, column);
}
