#pragma once
// Icon engine over two inner icons: PNG files drawn for particular sizes serve exactly those
// sizes, an SVG file serves every other size; optionally every pixmap is turned grey.

#include <QIcon>
#include <QIconEngine>

namespace MrvHelper {

class MyIconEngine : public QIconEngine {
public:
    MyIconEngine() = default;
    MyIconEngine(const MyIconEngine& other);
    ~MyIconEngine() override = default;

    void setMonochromeMode(bool on) { m_monochrome = on; }
    bool isMonochromeMode() const { return m_monochrome; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    // ".svg" and ".svgz" files go to the scalable icon, every other file to the drawn sizes.
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    bool read(QDataStream& in) override;
    bool write(QDataStream& out) const override;
    void virtual_hook(int id, void* data) override;

    // Grey with the weights of qGray, alpha kept; a null pixmap stays unchanged.
    static void makeMonochrome(QPixmap& pixmap);

private:
    // Whether a PNG was drawn for the requested width or height (Normal, Off).
    bool hasPngForSize(const QSize& size) const;
    // The inner icon that serves the size.
    QIcon& sourceFor(const QSize& size);

    QIcon m_svgIcon;
    QIcon m_pngIcon;
    bool m_monochrome = false;
};

} // namespace MrvHelper
