#pragma once
// Icons by name from a folder of image files (normally ":/gui/icons"). An icon name collects an
// SVG file and PNG files drawn for particular sizes: play.svg, play.png, play_16.png, play_32.png
// all belong to "play". Each icon is built on first request and kept.

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QStringList>

namespace MrvHelper {

class IconProvider : public QObject {
public:
    explicit IconProvider(QObject* parent = nullptr);

    // A different folder is scanned anew; the current one changes nothing.
    void setIconDir(const QString& dir);
    QString iconDir() const { return m_iconDir; }
    // Icons built after a change follow the new mode; icons handed out keep theirs.
    void setMonochromeMode(bool on);
    bool isMonochromeMode() const { return m_monochrome; }
    void reload() { updateContent(); }
    // Empties lists and cache, then scans the folder (when set) and derives the names.
    void updateContent();

    // The name of a file: its path up to the first "_" after the first character, else up to the
    // first "." after the first character, else the empty name.
    static QString iconNameFromFile(const QString& file);
    QStringList iconNames() const { return m_iconNames; }
    QStringList files() const { return m_files; }
    // The icon of that name; null for an empty name or a name without files.
    QIcon icon(const QString& name);

private:
    // Appends the image files of the sub-folder (relative to the icon folder), then descends.
    void readDir(const QString& sub);
    QStringList filesOfIcon(const QString& name) const;

    QString m_iconDir;
    QStringList m_files;
    QStringList m_iconNames;
    QMap<QString, QIcon> m_cache;
    bool m_monochrome = false;
};

} // namespace MrvHelper
