/*
 * Builds filter windows of four shapes, scales them to mean 1, renormalises them by sum, maximum
 * or a factor, and names the types in translated text.
 */
#include "wave/CFilterWindow.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "statTools.h"

namespace {

double shapeValue(int type, int i, int n, double p)
{
    // Signed distance from the centre, half-integer for even n: for n = 4 it runs -1.5, -0.5, 0.5,
    // 1.5.
    const double fromCentre = i - (n - 1) / 2.0;
    switch (type) {
    case CFilterWindow::Rectangle:
        return 1.0;
    case CFilterWindow::Gauss:
        // Spreads the indices evenly over -p..p; a single value sits at 0.
        return normalDistrib(0.0, 1.0, n == 1 ? 0.0 : (2.0 * i / (n - 1) - 1.0) * p);
    case CFilterWindow::Linear:
        return linPeak(0.0, p, p, fromCentre);
    default:
        // Exponential: for n = 5 and p = 2 this gives 0.25, 0.5, 1, 0.5, 0.25 before scaling.
        return std::pow(p, -std::abs(fromCentre));
    }
}

} // namespace

void CFilterWindow::init(int n, int type, double param)
{
    // Cleared first, so invalid arguments leave an empty window, not the old values.
    m_values.clear();
    m_size = 0;
    if (n <= 0 || type < Rectangle || type > Exponential)
        return;
    m_values.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_values[size_t(i)] = shapeValue(type, i, n, param);
    m_size = n;
    divideBy(getMean());
}

void CFilterWindow::getValues(std::vector<double>& out) const
{
    if (m_size > 0)
        out = m_values;
}

double CFilterWindow::getMean() const
{
    if (m_size == 0)
        return 0.0;
    return std::accumulate(m_values.begin(), m_values.end(), 0.0) / m_size;
}

void CFilterWindow::normSum1()
{
    divideBy(std::accumulate(m_values.begin(), m_values.end(), 0.0));
}

void CFilterWindow::normMax1()
{
    // Starting at 0 means a window with no positive value stays unscaled.
    double m = 0.0;
    for (double v : m_values)
        m = std::max(m, v);
    divideBy(m);
}

void CFilterWindow::divideBy(double d)
{
    if (d == 0.0)
        return;
    for (double& v : m_values)
        v /= d;
}

void CFilterWindow::scale(double f)
{
    for (double& v : m_values)
        v *= f;
}

QString CFilterWindow::getTypeName(int type)
{
    switch (type) {
    case Rectangle:
        return QCoreApplication::translate("CFilterWindow", "Rechteck");
    case Gauss:
        return QCoreApplication::translate("CFilterWindow", "Gauß");
    case Linear:
        return QCoreApplication::translate("CFilterWindow", "Linear");
    case Exponential:
        return QCoreApplication::translate("CFilterWindow", "Exponentiell");
    default:
        return QString();
    }
}
