/*
 * Builds a strided convolution over an area of the previous layer and runs its forward pass,
 * back-propagation and weight updates. The constructor derives the output shape from the area and
 * each filter's tap count from the filter span, snaps both end positions onto their step grids,
 * and findInterior then splits the source positions into an interior, whose taps all lie in prev,
 * and border strips. updateInput uses that split to skip bounds tests for interior positions.
 * calcPreDeltas and updateWeights instead test every tap through forInnerTaps, so the pad value
 * matters only in the forward pass.
 */
#include "wave/D3NetLayerConvolution.h"

#include "CArchive.h"
#include "ERR.h"
#include "numTools.h"

namespace {

// Runs in the base initializer, which comes before m_filterSizeZ reads prev->sizeZ(), so a null
// prev is reported through ERR first.
D3NetLayer* checkedPrev(D3NetLayer* prev)
{
    if (!prev)
        ERR("D3NetLayerConvolution::D3NetLayerConvolution - No previous layer");
    return prev;
}

// Number of positions from first to last with the given step.
int areaCount(int first, int last, int step)
{
    // A reversed range or a non-positive step would give a count of zero or less, or a division by
    // zero.
    if (last < first || step <= 0)
        ERR("D3NetLayerConvolution::D3NetLayerConvolution - Invalid source area");
    // Integer division drops a partial step: first 0, last 10 and step 3 give 4 positions (0, 3,
    // 6, 9).
    return (last - first) / step + 1;
}

// The same count as areaCount, applied to the taps of a filter and reporting its own error text.
int filterCount(int first, int last, int step)
{
    if (last < first || step <= 0)
        ERR("D3NetLayerConvolution::D3NetLayerConvolution - Invalid filter size");
    return (last - first) / step + 1;
}

} // namespace

D3NetLayerConvolution::D3NetLayerConvolution(D3NetLayer* prev, int areaX0, int areaY0, int areaX1, int areaY1,
                                             double padValue, int stepX, int stepY, int filterX0, int filterY0,
                                             int filterX1, int filterY1, int filterStepX, int filterStepY,
                                             int numFilters, D3NetActFunc act, D3NetActFunc actDer)
    : D3NetLayer(checkedPrev(prev), numFilters, areaCount(areaX0, areaX1, stepX), areaCount(areaY0, areaY1, stepY), act,
                 actDer),
      m_areaX0(areaX0), m_areaY0(areaY0), m_stepX(stepX), m_stepY(stepY), m_filterX0(filterX0), m_filterY0(filterY0),
      m_filterStepX(filterStepX), m_filterStepY(filterStepY), m_filterSizeZ(prev->sizeZ()),
      m_filterSizeX(filterCount(filterX0, filterX1, filterStepX)),
      m_filterSizeY(filterCount(filterY0, filterY1, filterStepY)), m_padValue(padValue)
{
    // Snaps the last source column onto the step grid: with areaX0 0, areaX1 10 and stepX 3 the
    // size is 4 and m_areaX1 becomes 9.
    m_areaX1 = areaX0 + stepX * (m_sizeX - 1);
    m_areaY1 = areaY0 + stepY * (m_sizeY - 1);
    // Likewise snaps the last tap offset, so m_filterX1 is the farthest tap that filterAt actually
    // reads.
    m_filterX1 = filterX0 + filterStepX * (m_filterSizeX - 1);
    m_filterY1 = filterY0 + filterStepY * (m_filterSizeY - 1);
    // Must follow the snapping, because the search starts from m_areaX1 and m_filterX1.
    findInterior();
    D3NetGrid filter;
    resizeD3NetGrid(filter, m_filterSizeZ, m_filterSizeX, m_filterSizeY);
    // Each filter spans every plane of prev; all weights and biases stay 0 until initWeightsRandom
    // or loading fills them.
    m_weights.assign(size_t(numFilters), filter);
    m_biases.assign(size_t(numFilters), 0.0);
}

// Moves the first interior column right while its leftmost tap falls before 0, and the last one
// left while its rightmost tap reaches prev's size. Example: prev 8 wide, area 0..7 with step 1
// and taps -1..1 give interior 1..6, left strip 0 and right strip 7.
void D3NetLayerConvolution::findInterior()
{
    m_xFrom = m_areaX0;
    while (m_xFrom + m_filterX0 < 0)
        m_xFrom += m_stepX;
    m_yFrom = m_areaY0;
    while (m_yFrom + m_filterY0 < 0)
        m_yFrom += m_stepY;
    m_xTo = m_areaX1;
    while (m_xTo + m_filterX1 >= m_prev->sizeX())
        m_xTo -= m_stepX;
    m_yTo = m_areaY1;
    while (m_yTo + m_filterY1 >= m_prev->sizeY())
        m_yTo -= m_stepY;
    // No column is interior: xFrom goes one step past areaX1 and xTo to areaX1, so the interior is
    // empty, the left strip covers the whole area and the right strip is empty.
    if (m_xTo < m_xFrom) {
        m_xFrom = m_areaX1 + m_stepX;
        m_xTo = m_areaX1;
    }
    if (m_yTo < m_yFrom) {
        m_yFrom = m_areaY1 + m_stepY;
        m_yTo = m_areaY1;
    }
}

bool D3NetLayerConvolution::isInsidePrev(int px, int py) const
{
    return px >= 0 && px < m_prev->sizeX() && py >= 0 && py < m_prev->sizeY();
}

// Net input of filter m at source position (sx, sy): its bias plus each tap weight times prev's
// output there. With checked false the taps index prev directly, so it may only be called for
// interior positions. With checked true, taps outside prev read m_padValue instead.
double D3NetLayerConvolution::filterAt(int m, int sx, int sy, bool checked) const
{
    const D3NetGrid& prevOut = m_prev->output();
    const D3NetGrid& filter = m_weights[size_t(m)];
    double sum = m_biases[size_t(m)];
    for (int z = 0; z < m_filterSizeZ; z++)
        for (int fx = 0; fx < m_filterSizeX; fx++) {
            const int px = sx + m_filterX0 + fx * m_filterStepX;
            for (int fy = 0; fy < m_filterSizeY; fy++) {
                const int py = sy + m_filterY0 + fy * m_filterStepY;
                const double v = !checked || isInsidePrev(px, py) ? prevOut[z][px][py] : m_padValue;
                sum += filter[z][fx][fy] * v;
            }
        }
    return sum;
}

// Visits the taps in the same z, fx, fy order as filterAt, but skips those outside prev instead of
// padding them.
template <class F> void D3NetLayerConvolution::forInnerTaps(int sx, int sy, F f) const
{
    for (int z = 0; z < m_filterSizeZ; z++)
        for (int fx = 0; fx < m_filterSizeX; fx++) {
            const int px = sx + m_filterX0 + fx * m_filterStepX;
            for (int fy = 0; fy < m_filterSizeY; fy++) {
                const int py = sy + m_filterY0 + fy * m_filterStepY;
                if (isInsidePrev(px, py))
                    f(Tap{z, fx, fy, px, py});
            }
        }
}

// Output (ox, oy) reads source position (areaX0 + ox*stepX, areaY0 + oy*stepY), and each filter m
// writes plane m of the net input.
void D3NetLayerConvolution::updateInput()
{
    for (int ox = 0; ox < m_sizeX; ox++) {
        const int sx = m_areaX0 + ox * m_stepX;
        // Compared against the bounds from findInterior; an empty interior makes every position a
        // checked one.
        const bool innerX = sx >= m_xFrom && sx <= m_xTo;
        for (int oy = 0; oy < m_sizeY; oy++) {
            const int sy = m_areaY0 + oy * m_stepY;
            // Interior positions need no bounds tests; only the border strips pay for them.
            const bool checked = !(innerX && sy >= m_yFrom && sy <= m_yTo);
            for (int m = 0; m < m_sizeZ; m++)
                m_input[m][ox][oy] = filterAt(m, sx, sy, checked);
        }
    }
}

// Draws every tap weight and bias of every filter from zufDZahlAbs(a, b), replacing loaded or
// earlier values.
void D3NetLayerConvolution::initWeightsRandom(double a, double b)
{
    for (auto& filter : m_weights)
        for (auto& plane : filter)
            for (auto& column : plane)
                for (double& v : column)
                    v = zufDZahlAbs(a, b);
    for (double& v : m_biases)
        v = zufDZahlAbs(a, b);
}

// The record holds the version, then the filter count and filter depth, width and height, then the
// weights and biases. The area is not stored, so a record fits any area with the same filter
// shape.
void D3NetLayerConvolution::serialize(CArchive& ar)
{
    serializeLayerVersion(ar);
    if (serializeStructure(ar, {m_sizeZ, m_filterSizeZ, m_filterSizeX, m_filterSizeY},
                           "D3NetLayerConvolution::serialize - Incompatible layer structure"))
        serializeWeights(ar, m_weights, m_biases);
}

// Accumulates into prev's deltas, since one prev neuron can feed several overlapping windows, so
// they are zeroed first. It reads the filters, so it must run before updateWeights changes them
// for the deltas to match the forward pass.
void D3NetLayerConvolution::calcPreDeltas()
{
    D3NetGrid& preDeltas = prevDeltas();
    for (auto& plane : preDeltas)
        for (auto& column : plane)
            std::fill(column.begin(), column.end(), 0.0);
    for (int m = 0; m < m_sizeZ; m++)
        for (int ox = 0; ox < m_sizeX; ox++)
            for (int oy = 0; oy < m_sizeY; oy++) {
                const double d = m_deltas[m][ox][oy];
                // A zero delta would add nothing, so its tap walk is skipped.
                if (d == 0)
                    continue;
                const D3NetGrid& filter = m_weights[size_t(m)];
                // Spreads the delta back along the taps of the window that lie in prev; padded
                // taps have no neuron to receive a share.
                forInnerTaps(m_areaX0 + ox * m_stepX, m_areaY0 + oy * m_stepY,
                             [&](const Tap& t) { preDeltas[t.z][t.px][t.py] += filter[t.z][t.fx][t.fy] * d; });
            }
    D3NetActFunc prevAct, prevActDer;
    m_prev->getActFunction(prevAct, prevActDer);
    const D3NetGrid& prevIn = m_prev->input();
    // Turns the summed shares into prev's deltas by multiplying each one by prev's activation
    // derivative at prev's net input.
    for (int z = 0; z < m_prev->sizeZ(); z++)
        for (int x = 0; x < m_prev->sizeX(); x++)
            for (int y = 0; y < m_prev->sizeY(); y++)
                preDeltas[z][x][y] *= prevActDer(prevIn[z][x][y]);
}

// Gradient step per filter: each tap weight drops by rate times delta times prev's output under
// that tap, summed over all output positions. The bias drops by rate times the plane's summed
// deltas.
void D3NetLayerConvolution::updateWeights(double rate)
{
    const D3NetGrid& prevOut = m_prev->output();
    for (int m = 0; m < m_sizeZ; m++) {
        D3NetGrid& filter = m_weights[size_t(m)];
        double deltaSum = 0;
        for (int ox = 0; ox < m_sizeX; ox++)
            for (int oy = 0; oy < m_sizeY; oy++) {
                const double d = m_deltas[m][ox][oy];
                if (d == 0)
                    continue;
                deltaSum += d;
                // Padded taps carry no input to blame, so they leave the weights alone.
                forInnerTaps(m_areaX0 + ox * m_stepX, m_areaY0 + oy * m_stepY, [&](const Tap& t) {
                    filter[t.z][t.fx][t.fy] -= prevOut[t.z][t.px][t.py] * rate * d;
                });
            }
        m_biases[size_t(m)] -= rate * deltaSum;
    }
}

// One weight per tap per filter; the biases are counted apart, one per filter.
int D3NetLayerConvolution::numWeights() const { return m_sizeZ * m_filterSizeZ * m_filterSizeX * m_filterSizeY; }

double& D3NetLayerConvolution::weightFromInd(int i)
{
    if (i < 0 || i >= numWeights())
        ERR("D3NetLayerConvolution::weightFromInd - Invalid index");
    // Unpacks the index from its innermost part outward: with filter sizes Z 2, X 3, Y 3, i = 25
    // gives fy 1, fx 2, z 0 and m 1.
    const int fy = i % m_filterSizeY;
    i /= m_filterSizeY;
    const int fx = i % m_filterSizeX;
    i /= m_filterSizeX;
    const int z = i % m_filterSizeZ;
    const int m = i / m_filterSizeZ;
    return m_weights[m][z][fx][fy];
}

double& D3NetLayerConvolution::biasFromInd(int i)
{
    if (i < 0 || i >= numBiases())
        ERR("D3NetLayerConvolution::biasFromInd - Invalid index");
    return m_biases[size_t(i)];
}

// Reports the snapped end positions, which can differ from those the constructor was given.
void D3NetLayerConvolution::getAreaGeom(int* x0, int* y0, int* x1, int* y1, int* stepX, int* stepY) const
{
    *x0 = m_areaX0;
    *y0 = m_areaY0;
    *x1 = m_areaX1;
    *y1 = m_areaY1;
    *stepX = m_stepX;
    *stepY = m_stepY;
}

void D3NetLayerConvolution::getFilterGeom(int* x0, int* y0, int* x1, int* y1, int* stepX, int* stepY) const
{
    *x0 = m_filterX0;
    *y0 = m_filterY0;
    *x1 = m_filterX1;
    *y1 = m_filterY1;
    *stepX = m_filterStepX;
    *stepY = m_filterStepY;
}

const D3NetGrid& D3NetLayerConvolution::filterMask(int filter) const
{
    if (filter < 0 || filter >= m_sizeZ)
        ERR("D3NetLayerConvolution::filterMask - Invalid filter");
    return m_weights[size_t(filter)];
}

// Left and right strips take the full height, while top and bottom span only the interior columns,
// so no corner position lies in two strips. Each strip's inner bound is one step outside the
// interior, so an edge without border gets its last position before its first.
void D3NetLayerConvolution::getBorderArea(int side, int* x0, int* y0, int* x1, int* y1) const
{
    switch (side) {
    case 0: // left
        *x0 = m_areaX0, *x1 = m_xFrom - m_stepX, *y0 = m_areaY0, *y1 = m_areaY1;
        break;
    case 1: // right
        *x0 = m_xTo + m_stepX, *x1 = m_areaX1, *y0 = m_areaY0, *y1 = m_areaY1;
        break;
    case 2: // top
        *x0 = m_xFrom, *x1 = m_xTo, *y0 = m_areaY0, *y1 = m_yFrom - m_stepY;
        break;
    case 3: // bottom
        *x0 = m_xFrom, *x1 = m_xTo, *y0 = m_yTo + m_stepY, *y1 = m_areaY1;
        break;
    default:
        ERR("D3NetLayerConvolution::getBorderArea - Invalid side");
    }
}

void D3NetLayerConvolution::getInterior(int* xFrom, int* yFrom, int* xTo, int* yTo) const
{
    *xFrom = m_xFrom;
    *yFrom = m_yFrom;
    *xTo = m_xTo;
    *yTo = m_yTo;
}
