#pragma once
// The application's single source of icons and icon sizes. The four square icon sizes (normal,
// tool bar, large tool bar, large) follow the style's button icon size, snapped to the sizes the
// icons were drawn for; icons come by name from ":/gui/icons". The manager also serves the
// include icons of the layers below the GUI.

#include "gui/managers/IncludeIconProvider.h"

#include <QCursor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStyle>

namespace MrvHelper {
class IconProvider;
}

class IconManager : public QObject, public IncludeIconProvider {
    Q_OBJECT
public:
    // Sets ptr, computes the sizes from the current application style and registers itself as
    // the include icon provider.
    explicit IconManager(QPointer<IconManager>& ptr);
    // Withdraws the include icon registration, so that a late request finds no dangling provider.
    ~IconManager() override;

    // The most recently created icon manager that still exists, or null.
    static IconManager* current();

    // The icon of that name; null for a name without icon files.
    QIcon icon(const QString& name) override;

    QSize normalIconSize() const { return m_normalIconSize; }
    QSize toolBarIconSize() const { return m_toolBarIconSize; }
    QSize largeToolBarIconSize() const { return m_largeToolBarIconSize; }
    QSize largeIconSize() const { return m_largeIconSize; }
    // Normal icon width / 16: the style sheet's scale factor.
    double scaleF() const { return m_normalIconSize.width() * 0.0625; }

    // The drawn size a wanted size is snapped to, at the application's device pixel ratio.
    int allowedIconSize(int pixels) const;
    // The same at a given ratio: 16, 20, 24, 32 or anything from 32 up, in device pixels.
    static int allowedIconSize(int pixels, double ratio);
    // The size the style reports for an icon metric; -1 for other metrics.
    int iconMetric(QStyle::PixelMetric metric) const;
    // Derives the four sizes from a button icon size at a device pixel ratio.
    void initIconSizes(int buttonIconSize, double ratio);

    // The program icon of the build variant.
    QIcon prgIcon();
    QCursor cursorToneCursor();
    QCursor cursorToneTracking(bool copy);

private:
    void initIconSizes();

    QSize m_normalIconSize;
    QSize m_toolBarIconSize;
    QSize m_largeToolBarIconSize;
    QSize m_largeIconSize;
    MrvHelper::IconProvider* m_provider = nullptr;
    QHash<QString, QIcon> m_musicIcons; // drawn once, so that every request shares one icon
};
