/*
 * Each overload turns its value into text and passes it to one helper, which shows a modal
 * information box titled with the type name. All the vector overloads share one template that puts
 * the element count first.
 */
#include "gui/managers/debugOut.h"

#include "rational.h"

#include <QMessageBox>
#include <QRect>
#include <QRectF>
#include <QStringList>

namespace {

void showValue(const QString& title, const QString& text)
{
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

// Format turns one element into text; for {1, 2} with the int formatter the result is "Größe = 2",
// a blank line, then "(1, 2)".
template <class T, class Format>
QString vectorText(const std::vector<T>& v, Format format)
{
    QString text = QStringLiteral("Größe = %1").arg(int(v.size()));
    if (v.empty())
        return text;
    QStringList items;
    for (const T& x : v)
        items << format(x);
    return text + QStringLiteral("\n\n(") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Three decimals, used by the double and float vectors and by QRectF; float elements are widened
// to double first.
QString fixed3(double x)
{
    return QString::asprintf("%.3f", x);
}

} // namespace

void debugOut(const QString& s)
{
    showValue(QStringLiteral("QString"), s);
}

void debugOut(int n)
{
    showValue(QStringLiteral("int"), QString::asprintf("%d", n));
}

void debugOut(double d)
{
    showValue(QStringLiteral("double"), QString::asprintf("%.6f", d));
}

void debugOut(const std::vector<int>& v)
{
    showValue(QStringLiteral("vector<int>"), vectorText(v, [](int x) { return QString::asprintf("%d", x); }));
}

void debugOut(const std::vector<double>& v)
{
    showValue(QStringLiteral("vector<double>"), vectorText(v, fixed3));
}

void debugOut(const std::vector<float>& v)
{
    showValue(QStringLiteral("vector<float>"), vectorText(v, [](float x) { return fixed3(x); }));
}

void debugOut(const std::vector<QString>& v)
{
    showValue(QStringLiteral("vector<QString>"), vectorText(v, [](const QString& x) { return x; }));
}

void debugOut(const QRect& r)
{
    // QRect's right() and bottom() are inclusive, so each is followed by its +1 value: QRect(0, 0,
    // 10, 5) shows "(0, 0, 9/10, 4/5)" with width 10 and height 5.
    showValue(QStringLiteral("QRect"),
              QStringLiteral("(%1, %2, %3/%4, %5/%6)\n\nBreite = %7, Höhe = %8")
                  .arg(r.left())
                  .arg(r.top())
                  .arg(r.right())
                  .arg(r.right() + 1)
                  .arg(r.bottom())
                  .arg(r.bottom() + 1)
                  .arg(r.width())
                  .arg(r.height()));
}

void debugOut(const QRectF& r)
{
    // Right and bottom are computed as x + width and y + height, so unlike QRect they are already
    // the outer edges.
    showValue(QStringLiteral("QRectF"), QStringLiteral("(%1 %2, %3, %4)\n\nBreite = %5, Höhe = %6")
                                            .arg(fixed3(r.x()), fixed3(r.y()), fixed3(r.x() + r.width()),
                                                 fixed3(r.y() + r.height()), fixed3(r.width()), fixed3(r.height())));
}

void debugOut(rational r)
{
    showValue(QStringLiteral("rational"), QString::asprintf("%d/%d", r.getP(), r.getQ()));
}
