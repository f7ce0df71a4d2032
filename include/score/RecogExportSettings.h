#pragma once
// How the score of a recognition document is exported: target file and format, title, page
// set-up, reading aids, system division and tempo writing. A plain value record.

#include <QMargins>
#include <QString>

class CArchive;

class RecogExportSettings
{
public:
    enum Format { FormatScore = 0, FormatMusicXml = 1, FormatPdf = 2, NumFormats = 3 };

    RecogExportSettings();

    // Version 1. Loading refuses (archive marked corrupt, record unchanged) an unknown format,
    // a page size that is no positive finite number and fewer than one bar per system; a newer
    // version throws WrongVersionException, also leaving the record unchanged.
    void serialize(CArchive& ar);

    // Strips a known extension (".mrvx", ".musicxml", ".pdf", any case) from the file name
    // and takes the format it names; any other name stays as it is, with the format.
    void correctFileNameAndSetFormat();
    // The file name with the extension of the format; empty for an empty name.
    QString completeFileName() const;

    static QString fileExtForFormat(int format);
    static QString fileFilterForFormat(int format);

    // The page as printed: width and height swapped in landscape.
    double effPageWidth() const { return landscape ? pageHeight : pageWidth; }
    double effPageHeight() const { return landscape ? pageWidth : pageHeight; }
    // The margins shrunk, pair by pair, where left + right or top + bottom leave no room on
    // the effective page. The stored margins stay as they are.
    QMargins correctedMargins() const;

    QString fileName;         // export path without extension
    int format = FormatScore;
    QString title;            // empty: no title
    double pageWidth = 21000; // 1/100 mm, portrait sense
    double pageHeight = 29700;
    QMargins margins{2000, 2000, 2000, 2000}; // 1/100 mm, as printed
    bool landscape = false;
    bool pageNumbers = true;
    bool barNumbers = true;
    bool uniformBars = false; // false: the score library fills the systems
    int barsPerSystem = 4;    // used when uniformBars is set
    int extraDistFirst = 0;   // layout units of the voice table's system distances
    int extraDistBetween = 0;
    bool tempoFluctuating = false; // true: a tempo record on every beat

private:
    // The archived fields after the version, in their stored order.
    static void serFields(CArchive& ar, RecogExportSettings& s);
};

// Every field but file name and format; a change there needs a new score, a change of the
// file alone does not.
bool isEqualWithoutFile(const RecogExportSettings& a, const RecogExportSettings& b);
bool operator==(const RecogExportSettings& a, const RecogExportSettings& b);
bool operator!=(const RecogExportSettings& a, const RecogExportSettings& b);
