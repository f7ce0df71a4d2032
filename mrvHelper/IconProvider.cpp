/*
 * Scans the icon folder and its subfolders into relative file paths, groups them under icon names
 * and builds icons on request. Each folder lists its SVG and PNG files before descending, both in
 * case-insensitive name order, and names keep the order in which they first appear. An icon
 * gathers name.svg, name.png and every name_*.png, is backed by MyIconEngine in the current
 * monochrome mode, and stays cached per name until updateContent empties the cache after a change
 * of folder or mode.
 */
#include "mrvHelper/IconProvider.h"

#include "mrvHelper/MyIconEngine.h"

#include <QDebug>
#include <QDir>

namespace MrvHelper {

IconProvider::IconProvider(QObject* parent) : QObject(parent)
{
    // With no folder set yet, this only empties the lists.
    updateContent();
}

void IconProvider::setIconDir(const QString& dir)
{
    if (dir == m_iconDir)
        return;
    m_iconDir = dir;
    updateContent();
}

void IconProvider::setMonochromeMode(bool on)
{
    if (on == m_monochrome)
        return;
    m_monochrome = on;
    updateContent();
}

void IconProvider::updateContent()
{
    m_files.clear();
    m_iconNames.clear();
    m_cache.clear();
    if (m_iconDir.isEmpty())
        return;
    readDir(QString());
    for (const QString& file : qAsConst(m_files)) {
        const QString name = iconNameFromFile(file);
        if (!m_iconNames.contains(name))
            m_iconNames.append(name);
    }
}

void IconProvider::readDir(const QString& sub)
{
    const QDir dir(sub.isEmpty() ? m_iconDir : m_iconDir + QLatin1Char('/') + sub);
    const QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase;
    for (const QString& file : dir.entryList({QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files, sort))
        m_files.append(sub + file);
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, sort))
        readDir(sub + folder + QLatin1Char('/'));
}

QString IconProvider::iconNameFromFile(const QString& file)
{
    // Requiring a position above 0 makes "play_16.png" give "play" but "_x.png" give "_x".
    const int underscore = file.indexOf(QLatin1Char('_'));
    if (underscore > 0)
        return file.left(underscore);
    const int dot = file.indexOf(QLatin1Char('.'));
    if (dot > 0)
        return file.left(dot);
    return QString();
}

QStringList IconProvider::filesOfIcon(const QString& name) const
{
    QStringList result;
    auto addFirstEqual = [&](const QString& wanted) {
        for (const QString& f : m_files) {
            if (f.compare(wanted, Qt::CaseInsensitive) == 0) {
                result.append(f);
                return;
            }
        }
    };
    // Only the first case-insensitive match of each exact name is taken, with the SVG before the
    // PNG.
    addFirstEqual(name + QLatin1String(".svg"));
    addFirstEqual(name + QLatin1String(".png"));
    const QString prefix = name + QLatin1Char('_');
    for (const QString& f : m_files)
        if (f.startsWith(prefix, Qt::CaseInsensitive) && f.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            result.append(f);
    return result;
}

QIcon IconProvider::icon(const QString& name)
{
    if (name.isEmpty() || m_files.isEmpty())
        return QIcon();
    const auto cached = m_cache.constFind(name);
    if (cached != m_cache.constEnd())
        return cached.value();

    // Misses are not cached, so an unknown name warns again on each call.
    const QStringList files = filesOfIcon(name);
    if (files.isEmpty()) {
        qDebug().noquote() << QStringLiteral("IconProvider::icon - Warning: no files found for icon name '%1'").arg(name);
        return QIcon();
    }
    auto* engine = new MyIconEngine;
    engine->setMonochromeMode(m_monochrome);
    QIcon icon(engine);
    for (const QString& f : files)
        icon.addFile(m_iconDir + QLatin1Char('/') + f, QSize(), QIcon::Normal, QIcon::Off);
    m_cache.insert(name, icon);
    return icon;
}

} // namespace MrvHelper
