#pragma once
// The kernel's settings groups, beside the program-wide identity.

#include "identity.h"

static const QString SETTINGS_KERNEL = QStringLiteral("kernel");
static const QString SETTINGS_SOUND_MANAGER = SETTINGS_KERNEL + QStringLiteral("/soundManager");
