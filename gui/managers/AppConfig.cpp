/*
 * Reads and writes the two program options, with a tolerant boolean parser for reading and a write
 * rule that keeps unchanged defaults out of the settings.
 */
#include "gui/managers/AppConfig.h"

#include <QSettings>
#include <QString>

namespace {

const QString kAllowSeveralInstances = QStringLiteral("allowSeveralInstances");
const QString kUseSystemProxy = QStringLiteral("useSystemProxy");

// A stored value that is no boolean ("maybe", a number other than 0 or 1) keeps the default.
bool readBool(const QSettings* settings, const QString& key, bool defaultValue)
{
    // Accepts "true", "false", "1" and "0" in any case and with surrounding spaces: " TRUE " gives
    // true, while "yes" keeps the default.
    const QVariant value = settings->value(key);
    if (!value.isValid())
        return defaultValue;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return defaultValue;
}

} // namespace

void AppConfig::serialize(QSettings* settings, const QString& group, bool write)
{
    settings->beginGroup(group);
    if (write) {
        // The default of allowSeveralInstances is true, so a false value is always stored; the
        // default of useSystemProxy is false, so a true value is. An existing key is overwritten
        // either way, so a return to the default is saved too.
        if (!allowSeveralInstances || settings->contains(kAllowSeveralInstances))
            settings->setValue(kAllowSeveralInstances, allowSeveralInstances);
        if (useSystemProxy || settings->contains(kUseSystemProxy))
            settings->setValue(kUseSystemProxy, useSystemProxy);
    } else {
        *this = AppConfig();
        allowSeveralInstances = readBool(settings, kAllowSeveralInstances, allowSeveralInstances);
        useSystemProxy = readBool(settings, kUseSystemProxy, false);
        useSystemProxyAtStart = useSystemProxy;
    }
    settings->endGroup();
}

bool AppConfig::operator==(const AppConfig& other) const
{
    return allowSeveralInstances == other.allowSeveralInstances && useSystemProxy == other.useSystemProxy &&
           useSystemProxyAtStart == other.useSystemProxyAtStart;
}
