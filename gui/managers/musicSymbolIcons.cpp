#include "gui/managers/musicSymbolIcons.h"

#include "platform/staffcore/StaffCoreGlyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>

namespace {

namespace G = StaffCoreGlyphs;

// SMuFL individual notes (stem up): whole, then half, quarter, 8th ... 128th two code points apart.
constexpr char16_t noteWhole = 0xE1D2;
constexpr char16_t noteHalfUp = 0xE1D3;
constexpr char16_t restQuarter = G::restWhole + 2;
constexpr int MaxValueExponent = 7; // 1/128
constexpr int MaxKeyAccidentals = 7;

// The exponent k of a note value 2^k; -1 for anything else in the drawable range.
int valueExponent(int value)
{
    for (int k = 0; k <= MaxValueExponent; ++k)
        if (value == 1 << k)
            return k;
    return -1;
}

QPainterPath glyphAt(char16_t codePoint, double x, double y)
{
    return G::path(codePoint).translated(x, y);
}

// A key signature as on a treble staff: the accidentals' heights in staff spaces below the top
// line, in the order they are written, one staff space apart.
QPainterPath keySignature(bool sharps, int count)
{
    static const double sharpHeights[] = {0.0, 1.5, -0.5, 1.0, 2.5, 0.5, 2.0};
    static const double flatHeights[] = {2.0, 0.5, 2.5, 1.0, 3.0, 1.5, 3.5};
    QPainterPath p;
    for (int i = 0; i < count; ++i)
        p.addPath(glyphAt(sharps ? G::accidentalSharp : G::accidentalFlat, i * 1.0,
                          sharps ? sharpHeights[i] : flatHeights[i]));
    return p;
}

// Whole and half rest are the same block, told apart only by hanging from or sitting on a staff
// line: they get a piece of that line.
QPainterPath restOnLine(char16_t codePoint)
{
    QPainterPath p = G::path(codePoint);
    const QRectF box = p.boundingRect();
    const double thickness = 1.5 * G::defaults().legerLineThickness;
    p.addRect(QRectF(box.left() - 0.4, -thickness / 2, box.width() + 0.8, thickness));
    return p.simplified();
}

// The outline of a symbol name (staff space 1, y downwards); empty for names without a symbol.
QPainterPath symbolPath(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^music(Note|Rest|Triplet|Key0|KeySh|KeyFl)(\\d*)$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return QPainterPath();
    const QString kind = m.captured(1);
    const QString digits = m.captured(2);
    const int number = digits.toInt();
    if (kind == QLatin1String("Triplet") || kind == QLatin1String("Key0"))
        return digits.isEmpty() ? G::path(kind == QLatin1String("Key0") ? G::accidentalNatural : G::tuplet3)
                                : QPainterPath();
    if (kind == QLatin1String("Rest") && digits == QLatin1String("0"))
        return G::path(restQuarter);
    if (kind.startsWith(QLatin1String("Key")))
        return number >= 1 && number <= MaxKeyAccidentals ? keySignature(kind == QLatin1String("KeySh"), number)
                                                          : QPainterPath();
    const int k = digits.isEmpty() ? -1 : valueExponent(number);
    if (k < 0)
        return QPainterPath();
    if (kind == QLatin1String("Rest"))
        return k <= 1 ? restOnLine(char16_t(G::restWhole + k)) : G::path(char16_t(G::restWhole + k));
    return G::path(k == 0 ? noteWhole : char16_t(noteHalfUp + 2 * (k - 1)));
}

// The symbol filled in the text colour, fitted into a square with a one-pixel margin; the rest
// of "no rests" is struck through.
QPixmap drawSymbol(const QPainterPath& symbol, int size, bool struckThrough)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    const QRectF box = symbol.boundingRect();
    const double room = size - 2.0;
    const double scale = room / qMax(box.width(), box.height());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(scale, scale);
    painter.translate(-box.center());
    painter.fillPath(symbol, ink);
    if (struckThrough) {
        painter.resetTransform();
        painter.setPen(QPen(ink, qMax(1.0, size / 12.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(1.5, size - 1.5), QPointF(size - 1.5, 1.5));
    }
    return pixmap;
}

} // namespace

QIcon musicSymbolIcon(const QString& name)
{
    const QPainterPath symbol = symbolPath(name);
    if (symbol.isEmpty())
        return QIcon();
    const bool struckThrough = name == QLatin1String("musicRest0");
    QIcon icon;
    for (int size : {16, 20, 24, 32, 40, 48, 64})
        icon.addPixmap(drawSymbol(symbol, size, struckThrough));
    return icon;
}
