#pragma once
// Icons for code that must not depend on the GUI managers (progress dialogs, music symbols).
// The application's icon manager registers itself as the provider; without one the icons come
// from the include resources (":/include/icons/<name>.png").

#include <QIcon>

class IncludeIconProvider {
public:
    virtual ~IncludeIconProvider() = default;
    virtual QIcon icon(const QString& name) = 0;
};

// Registers the provider (null allowed). GUI thread only, like every icon function.
void setIncludeIconProvider(IncludeIconProvider* provider);
IncludeIconProvider* getIncludeIconProvider();
// With a provider its icon "incl-" + name (also when that is null: there is no fallback);
// without one the include resource's PNG of the name.
QIcon getIncludeIcon(const QString& name);
