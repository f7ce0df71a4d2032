#pragma once
// The two derived forms of the program language code. Variants of English share one set of
// texts but keep their own help and program translations.

#include <QString>

// "gb", "us" and "un" give "en"; every other code stays.
QString genLanguage3(const QString& language);
// "un" gives "us"; every other code stays.
QString genLanguage2(const QString& language);
