#pragma once

#include "ScoreContent.h"

class QIODevice;
class StaffCoreDoc;

// Our readable XML score format (".mrvx"). It holds everything a document holds, so that a
// document read back equals the one written; the layout text is kept verbatim.
class MrvxFile
{
public:
    static constexpr int VERSION = 1;

    // Without division the file holds one system starting at 0.
    static void write(const StaffCoreDoc& doc, QIODevice* device, bool withDivision);
    // Reads a file into content; false with a reason for anything malformed.
    static bool read(QIODevice* device, ScoreContent& content, QString& error);
};
