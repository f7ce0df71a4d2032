/*
 * Two stateless string mappings with no validation or case folding, so "GB" or an empty code comes
 * back unchanged.
 */
#include "gui/managers/languageCodes.h"

QString genLanguage3(const QString& language)
{
    if (language == QLatin1String("gb") || language == QLatin1String("us") || language == QLatin1String("un"))
        return QStringLiteral("en");
    return language;
}

QString genLanguage2(const QString& language)
{
    return language == QLatin1String("un") ? QStringLiteral("us") : language;
}
