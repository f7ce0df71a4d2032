/*
 * Keeps one unowned provider pointer; icons come from it when set, else from the include
 * resources.
 */
#include "gui/managers/IncludeIconProvider.h"

namespace {
// Not owned; IconManager's destructor clears it if it is still registered.
IncludeIconProvider* g_includeIconProvider = nullptr;
}

void setIncludeIconProvider(IncludeIconProvider* provider)
{
    g_includeIconProvider = provider;
}

IncludeIconProvider* getIncludeIconProvider()
{
    return g_includeIconProvider;
}

QIcon getIncludeIcon(const QString& name)
{
    if (g_includeIconProvider)
        return g_includeIconProvider->icon(QStringLiteral("incl-") + name);
    return QIcon(QStringLiteral(":/include/icons/") + name + QStringLiteral(".png"));
}
