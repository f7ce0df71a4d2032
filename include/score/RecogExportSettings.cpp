/*
 * Implements the export record: archiving with checks on load, file-name and extension handling
 * per format, equality with and without the file, and margin correction against the effective
 * page. Loading reads into a copy and assigns it only when the archive is still fine and the
 * values pass the checks, so a failed load leaves the record as it was. The extension and filter
 * tables are looked up with the Format value, and every lookup passes isValidFormat first.
 */
#include "score/RecogExportSettings.h"

#include "CArchive.h"
#include "score/defaultFolders.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Both tables are indexed by the Format value, so their entries must keep the order of the enum.
const char* const fileExts[RecogExportSettings::NumFormats] = {".mrvx", ".musicxml", ".pdf"};
const char* const fileFilters[RecogExportSettings::NumFormats] = {
    "morvane-Dateien (*.mrvx)", "MusicXML-Dateien (*.musicxml)", "PDF-Dateien (*.pdf)"};

bool isValidFormat(int format)
{
    return format >= 0 && format < RecogExportSettings::NumFormats;
}

// Rounds halves upward; page sizes beyond the int range are clamped so that the margin sums
// below stay meaningful.
qint64 roundedPageSize(double x)
{
    // For example, 20999.5 becomes 21000, -0.4 becomes 0 and 1e12 becomes 2147483647.
    return qint64(std::clamp(std::floor(x + 0.5), -2147483648.0, 2147483647.0));
}

// Both margins of a pair become max(0, size / 2 - 100) when together they fill the page.
void fitMarginPair(int& first, int& second, qint64 pageSize)
{
    // The sum is taken in qint64 so that two large margins cannot overflow. For example, page
    // 21000 with margins 12000 and 9000 sums to 21000, not less, so both become 10400; a page of
    // 150 gives 75 - 100, clamped to 0.
    if (qint64(first) + second < pageSize)
        return;
    const int fitted = int(std::max<qint64>(0, pageSize / 2 - 100));
    first = fitted;
    second = fitted;
}

bool isUsablePageSize(double x)
{
    return std::isfinite(x) && x > 0;
}

} // namespace

RecogExportSettings::RecogExportSettings()
    : fileName(defaultExportDir() + "/" + "XXX"),
      title(QCoreApplication::translate("RecogExportSettings", "Titel"))
{
}

void RecogExportSettings::serialize(CArchive& ar)
{
    int version = 1;
    // The checks below use the version as loaded from the archive; storing always uses version 1.
    PROVIDE_VERS(ar, version);
    if (ar.isStoring()) {
        serFields(ar, *this);
        return;
    }
    // Version 0 or a negative version names no known layout of the fields.
    if (version < 1) {
        ar.setCorrupt();
        return;
    }
    // Read into a copy so that damaged data leaves this record as it was.
    RecogExportSettings s(*this);
    // The same serFields runs for storing and loading, so both directions share one field order.
    serFields(ar, s);
    if (!ar.isOk())
        return;
    // A read that went wrong in the archive is left to the archive's own state; only values that
    // were read but are unusable mark it corrupt here.
    if (!isValidFormat(s.format) || !isUsablePageSize(s.pageWidth) || !isUsablePageSize(s.pageHeight)
        || s.barsPerSystem < 1) {
        ar.setCorrupt();
        return;
    }
    *this = s;
}

// The order of these calls is the archived layout; reordering or inserting a field changes the
// format and needs a new version.
void RecogExportSettings::serFields(CArchive& ar, RecogExportSettings& s)
{
    serString(ar, s.fileName);
    serInt32(ar, s.format);
    serString(ar, s.title);
    serDouble(ar, s.pageWidth);
    serDouble(ar, s.pageHeight);
    serMargins(ar, s.margins);
    serBool8(ar, s.landscape);
    serBool8(ar, s.pageNumbers);
    serBool8(ar, s.barNumbers);
    serBool8(ar, s.uniformBars);
    serInt32(ar, s.barsPerSystem);
    serInt32(ar, s.extraDistFirst);
    serInt32(ar, s.extraDistBetween);
    serBool8(ar, s.tempoFluctuating);
}

void RecogExportSettings::correctFileNameAndSetFormat()
{
    // The first matching extension in table order wins. For example, "song.PDF" becomes "song"
    // with format 2. A name with no known extension leaves the format as it was.
    for (int f = 0; f < NumFormats; ++f) {
        const QString ext = fileExts[f];
        if (fileName.endsWith(ext, Qt::CaseInsensitive)) {
            fileName.chop(ext.size());
            format = f;
            return;
        }
    }
}

QString RecogExportSettings::completeFileName() const
{
    // An empty name stays empty instead of becoming a bare extension.
    if (fileName.isEmpty())
        return QString();
    return fileName + fileExtForFormat(format);
}

QString RecogExportSettings::fileExtForFormat(int format)
{
    // An out-of-range format gives an empty extension, so completeFileName then returns the name
    // alone.
    return isValidFormat(format) ? QString(fileExts[format]) : QString();
}

QString RecogExportSettings::fileFilterForFormat(int format)
{
    return isValidFormat(format) ? QString(fileFilters[format]) : QString();
}

QMargins RecogExportSettings::correctedMargins() const
{
    int left = margins.left(), top = margins.top(), right = margins.right(), bottom = margins.bottom();
    // Left and right are checked against the effective width and top and bottom against the
    // effective height, so landscape swaps which page size limits which pair.
    fitMarginPair(left, right, roundedPageSize(effPageWidth()));
    fitMarginPair(top, bottom, roundedPageSize(effPageHeight()));
    return QMargins(left, top, right, bottom);
}

bool isEqualWithoutFile(const RecogExportSettings& a, const RecogExportSettings& b)
{
    // Compares every field except fileName and format; operator== adds those two.
    return a.title == b.title && a.pageWidth == b.pageWidth && a.pageHeight == b.pageHeight
        && a.margins == b.margins && a.landscape == b.landscape && a.pageNumbers == b.pageNumbers
        && a.barNumbers == b.barNumbers && a.uniformBars == b.uniformBars
        && a.barsPerSystem == b.barsPerSystem && a.extraDistFirst == b.extraDistFirst
        && a.extraDistBetween == b.extraDistBetween && a.tempoFluctuating == b.tempoFluctuating;
}

bool operator==(const RecogExportSettings& a, const RecogExportSettings& b)
{
    return a.fileName == b.fileName && a.format == b.format && isEqualWithoutFile(a, b);
}

bool operator!=(const RecogExportSettings& a, const RecogExportSettings& b)
{
    return !(a == b);
}
