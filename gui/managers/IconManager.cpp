/*
 * Derives four square icon sizes from the style's button icon size at construction and serves
 * icons by name through the helper library's icon provider over ":/gui/icons", drawing
 * "incl-music" icons from the music font and caching them. The constructor publishes the manager
 * as current(), in a QPointer that clears itself on destruction, and as the include icon provider,
 * which the destructor withdraws.
 */
#include "gui/managers/IconManager.h"

#include "gui/managers/musicSymbolIcons.h"
#include "gui/managers/programVariant.h"
#include "mrvHelper/IconProvider.h"

#include <QApplication>
#include <QDebug>

// Pulls the icon resources out of the static library (outside any namespace, as Qt requires).
static void initIconResources()
{
    Q_INIT_RESOURCE(guiIcons);
}

namespace {
QPointer<IconManager> g_currentIconManager;
}

IconManager::IconManager(QPointer<IconManager>& ptr) : QObject(nullptr)
{
    // Must come before the provider is pointed at ":/gui/icons".
    initIconResources();
    ptr = this;
    g_currentIconManager = this;
    initIconSizes();
    m_provider = new MrvHelper::IconProvider(this);
    m_provider->setIconDir(QStringLiteral(":/gui/icons"));
    setIncludeIconProvider(this);
}

IconManager::~IconManager()
{
    if (getIncludeIconProvider() == this)
        setIncludeIconProvider(nullptr);
}

IconManager* IconManager::current()
{
    return g_currentIconManager;
}

QIcon IconManager::icon(const QString& name)
{
    // The music symbols of the layers below come from the music font rather than from files.
    static const QString musicPrefix = QStringLiteral("incl-music");
    if (name.startsWith(musicPrefix)) {
        auto cached = m_musicIcons.constFind(name);
        if (cached != m_musicIcons.constEnd())
            return *cached;
        // mid(5) drops "incl-", so "incl-musicX" is drawn as "musicX".
        const QIcon drawn = musicSymbolIcon(name.mid(5));
        // A null drawing is not cached and falls through to the provider.
        if (!drawn.isNull())
            return *m_musicIcons.insert(name, drawn);
    }
    return m_provider->icon(name);
}

int IconManager::allowedIconSize(int pixels) const
{
    return allowedIconSize(pixels, qApp->devicePixelRatio());
}

int IconManager::allowedIconSize(int pixels, double ratio)
{
    // Snaps in device pixels: at ratio 1, 18 gives 16 and 30 gives 32; at ratio 2, 10 gives d=20,
    // kept, and 20/2=10; sizes above 31 stay as they are.
    int d = qRound(ratio * pixels);
    if (d < 19)
        d = 16;
    else if (d <= 22)
        d = 20;
    else if (d <= 28)
        d = 24;
    else if (d <= 31)
        d = 32;
    return qRound(d / ratio);
}

int IconManager::iconMetric(QStyle::PixelMetric metric) const
{
    switch (metric) {
    case QStyle::PM_ToolBarIconSize:
        return m_toolBarIconSize.width();
    case QStyle::PM_ListViewIconSize:
    case QStyle::PM_SmallIconSize:
    case QStyle::PM_TabBarIconSize:
    case QStyle::PM_ButtonIconSize:
        return m_normalIconSize.width();
    case QStyle::PM_LargeIconSize:
        return m_largeIconSize.width();
    default:
        return -1;
    }
}

void IconManager::initIconSizes()
{
    initIconSizes(QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize), qApp->devicePixelRatio());
}

void IconManager::initIconSizes(int buttonIconSize, double ratio)
{
    auto square = [](int n) { return QSize(n, n); };
    const int n = allowedIconSize(buttonIconSize, ratio);
    m_normalIconSize = square(n);
    // With n=16 at ratio 1: tool bar 20, large tool bar 24, large 32.
    m_toolBarIconSize = square(allowedIconSize(qRound(1.25 * n), ratio));
    m_largeToolBarIconSize = square(allowedIconSize(qRound(1.5 * n), ratio));
    m_largeIconSize = square(allowedIconSize(qRound(2.0 * n), ratio));
    qDebug() << "icon sizes (pix): normal =" << n << ", toolBar =" << m_toolBarIconSize.width()
             << ", largeToolBar =" << m_largeToolBarIconSize.width() << ", large =" << m_largeIconSize.width();
}

QIcon IconManager::prgIcon()
{
    return icon(QStringLiteral("mrvSonarium-") + programVariant());
}

QCursor IconManager::cursorToneCursor()
{
    // Hot spot at the left edge, halfway down the 20-pixel pixmap.
    return QCursor(icon(QStringLiteral("cursorToneCursor")).pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off), 0, 10);
}

QCursor IconManager::cursorToneTracking(bool copy)
{
    const QString name = copy ? QStringLiteral("cursorToneTrackingCopy") : QStringLiteral("cursorToneTracking");
    // Hot spot at the left edge, 30 pixels down the 36×50 pixmap.
    return QCursor(icon(name).pixmap(QSize(36, 50), QIcon::Normal, QIcon::Off), 0, 30);
}
