#pragma once
// What the score layer needs of the application shell, which lives above it: the program's
// one score-library object and the language of the built-in resources. The shell installs
// both at start. Tools and tests without a shell get a library object made on first use and
// the language "de". GUI thread only.

#include <QString>

class StaffCore;

StaffCore& scoreLibrary();
// The shell's object, which must outlive every use; null returns to the object made on first use.
void setScoreLibrary(StaffCore* library);

// Language code of the resources ("gb", "us" and "un" already given as "en").
QString resourceLanguage();
void setResourceLanguage(const QString& language);
