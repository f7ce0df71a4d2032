#pragma once
// Default folders of the user's files, for records that need one before the application
// object can be asked (and for headless tools, which have none).

#include <QString>

// The folder offered for exported scores: the user's documents folder followed by the
// product name. The folder is not created here; the application creates it at start.
QString defaultExportDir();
