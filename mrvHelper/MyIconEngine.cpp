/*
 * Serves an icon from two inner QIcons, one filled with SVG files and one with PNG files or added
 * pixmaps, choosing one of them per requested size. sourceFor picks the PNG icon when there is no
 * SVG or when a PNG matches the requested width or height, and the SVG icon otherwise. pixmap,
 * actualSize and the available-sizes hook all follow this choice. Each pixmap is made while the
 * high-DPI pixmap attribute is switched off, so requested sizes reach the inner icons in device
 * pixels, and it is greyed afterwards in monochrome mode. read and write move the mode and both
 * icons in the same order.
 */
#include "mrvHelper/MyIconEngine.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QImage>
#include <QPainter>

namespace MrvHelper {

namespace {

// The inner icons must take requested sizes in plain pixels.
class NoHighDpiPixmaps {
public:
    // Switches the application-wide attribute off for the guard's lifetime and restores the
    // earlier value on destruction, so nested guards leave it as it was.
    NoHighDpiPixmaps() : m_was(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps))
    {
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);
    }
    ~NoHighDpiPixmaps() { QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, m_was); }

private:
    bool m_was;
};

// Null means that no file or pixmap was added to that inner icon.
bool hasFiles(const QIcon& icon) { return !icon.isNull(); }

} // namespace

MyIconEngine::MyIconEngine(const MyIconEngine& other)
    : QIconEngine(other), m_svgIcon(other.m_svgIcon), m_pngIcon(other.m_pngIcon), m_monochrome(other.m_monochrome)
{
}

bool MyIconEngine::hasPngForSize(const QSize& size) const
{
    // Only the Normal/Off sizes are checked, so PNGs added only for other modes or states do not
    // count. One matching side is enough: a 32x16 PNG matches a 32x32 request.
    for (const QSize& s : m_pngIcon.availableSizes(QIcon::Normal, QIcon::Off))
        if (s.width() == size.width() || s.height() == size.height())
            return true;
    return false;
}

QIcon& MyIconEngine::sourceFor(const QSize& size)
{
    // Without PNGs the SVG icon is returned, even when it is empty too.
    if (!hasFiles(m_pngIcon))
        return m_svgIcon;
    if (!hasFiles(m_svgIcon) || hasPngForSize(size))
        return m_pngIcon;
    return m_svgIcon;
}

QPixmap MyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pm;
    {
        NoHighDpiPixmaps plain;
        // The guard's scope ends before greying, so only the inner lookup runs without high-DPI
        // pixmaps.
        pm = sourceFor(size).pixmap(size, mode, state);
    }
    if (m_monochrome)
        makeMonochrome(pm);
    return pm;
}

QSize MyIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    NoHighDpiPixmaps plain;
    // With both kinds present, a matching PNG reports its own drawn size instead of the request: a
    // 24x24 request with a 24x48 PNG gives 24x48.
    if (hasFiles(m_pngIcon) && hasFiles(m_svgIcon)) {
        for (const QSize& s : m_pngIcon.availableSizes(QIcon::Normal, QIcon::Off))
            if (s.width() == size.width() || s.height() == size.height())
                return s;
        return m_svgIcon.actualSize(size, mode, state);
    }
    return sourceFor(size).actualSize(size, mode, state);
}

void MyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    QSize size = rect.size();
    // The rect is in logical pixels, so the request is scaled to device pixels. A 16x16 rect at
    // ratio 1.5 asks for 24x24, and drawPixmap fits that back into the rect.
    if (QPaintDevice* device = painter->device()) {
        const double ratio = device->devicePixelRatioF();
        size = QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
    }
    painter->drawPixmap(rect, pixmap(size, mode, state));
}

void MyIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
{
    // Pixmaps added at run time join the PNG side and so take part in the size matching.
    m_pngIcon.addPixmap(pixmap, mode, state);
}

void MyIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".svg")) || lower.endsWith(QLatin1String(".svgz")))
        m_svgIcon.addFile(fileName, size, mode, state);
    else
        m_pngIcon.addFile(fileName, size, mode, state);
}

QString MyIconEngine::key() const
{
    return QStringLiteral("MyIconEngine");
}

QIconEngine* MyIconEngine::clone() const
{
    return new MyIconEngine(*this);
}

// Reads in the same order that write uses: the mode flag, then the SVG icon, then the PNG icon.
bool MyIconEngine::read(QDataStream& in)
{
    in >> m_monochrome >> m_svgIcon >> m_pngIcon;
    return true;
}

bool MyIconEngine::write(QDataStream& out) const
{
    out << m_monochrome << m_svgIcon << m_pngIcon;
    return true;
}

void MyIconEngine::virtual_hook(int id, void* data)
{
    if (id != QIconEngine::AvailableSizesHook) {
        QIconEngine::virtual_hook(id, data);
        return;
    }
    // PNG sizes come first, followed by each SVG size that is not already listed.
    auto& arg = *static_cast<QIconEngine::AvailableSizesArgument*>(data);
    arg.sizes = m_pngIcon.availableSizes(arg.mode, arg.state);
    for (const QSize& s : m_svgIcon.availableSizes(arg.mode, arg.state))
        if (!arg.sizes.contains(s))
            arg.sizes.append(s);
    // An SVG that reports no fixed sizes still yields one entry, its actual size for a 32x32
    // request, so the list is not empty.
    if (hasFiles(m_svgIcon) && arg.sizes.isEmpty())
        arg.sizes.append(actualSize(QSize(32, 32), arg.mode, arg.state));
}

void MyIconEngine::makeMonochrome(QPixmap& pixmap)
{
    if (pixmap.isNull())
        return;
    QImage image = pixmap.toImage();
    // Other formats are converted so that each scan line can be read as 32-bit QRgb values.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // The integer weights add up to 32. Pure red (255,0,0) gives 2805/32 = 87, and white
            // stays 255.
            const int g = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) / 32;
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    pixmap = QPixmap::fromImage(image);
}

} // namespace MrvHelper
