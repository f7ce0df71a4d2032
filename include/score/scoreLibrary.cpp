/*
 * Keeps the installed library pointer and the language as file statics. scoreLibrary falls back to
 * a function-local object that is created on its first call.
 */
#include "score/scoreLibrary.h"

#include "platform/staffcore/StaffCore.h"

namespace {
StaffCore* installedLibrary = nullptr;
QString language = QStringLiteral("de");
} // namespace

StaffCore& scoreLibrary()
{
    if (installedLibrary)
        return *installedLibrary;
    static StaffCore ownLibrary;
    return ownLibrary;
}

void setScoreLibrary(StaffCore* library)
{
    installedLibrary = library;
}

QString resourceLanguage()
{
    return language;
}

void setResourceLanguage(const QString& lang)
{
    language = lang;
}
