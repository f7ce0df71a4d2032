#pragma once

#include <QString>

// One example recording shipped with the program.
class ExampleFile
{
public:
    QString path;            // the examples folder, "/" and the file name
    QString name;            // translated display name
    bool hasVocals = false;  // presets the vocals option of the creation dialog

    ExampleFile() = default;
    ExampleFile(const QString& path, const QString& name, bool hasVocals)
        : path(path), name(name), hasVocals(hasVocals)
    {
    }
};
