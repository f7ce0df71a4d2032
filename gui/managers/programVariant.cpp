/*
 * Fixed answers for the light build, plus a macOS version test, both queried by the look.
 */
#include "gui/managers/programVariant.h"

#include <QOperatingSystemVersion>

QString programVariant()
{
    return QStringLiteral("light");
}

bool isVariantFull()
{
    return false;
}

bool isVariantLight()
{
    return true;
}

bool isMacBigSurOrLater()
{
    // A function-local static, so the system is queried on the first call only.
    static const bool bigSur = QOperatingSystemVersion::current().type() == QOperatingSystemVersion::MacOS
                               && QOperatingSystemVersion::current() >= QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 10, 16);
    return bigSur;
}
