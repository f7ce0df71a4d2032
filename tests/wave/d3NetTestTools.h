#pragma once
// Helpers shared by the network tests: grids, weight snapshots, the squared error of a net and
// the net file as bytes.
#include "CArchive.h"
#include "numTools.h"
#include "wave/D3Net.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>
#include <vector>

namespace d3test {

// A grid whose values come from f(z, x, y).
inline D3NetGrid makeGrid(int sz, int sx, int sy, const std::function<double(int, int, int)>& f)
{
    D3NetGrid g;
    resizeD3NetGrid(g, sz, sx, sy);
    for (int z = 0; z < sz; z++)
        for (int x = 0; x < sx; x++)
            for (int y = 0; y < sy; y++)
                g[z][x][y] = f(z, x, y);
    return g;
}

inline D3NetGrid randomGrid(int sz, int sx, int sy, double a, double b)
{
    return makeGrid(sz, sx, sy, [&](int, int, int) { return zufDZahl(a, b); });
}

// Every weight and bias of the net in the order of weightFromInd / biasFromInd.
inline std::vector<double> allWeights(const D3Net& net)
{
    std::vector<double> v;
    for (int i = 0; i < net.numLayers(); i++) {
        D3NetLayer* l = net.layer(i);
        for (int j = 0; j < l->numWeights(); j++)
            v.push_back(l->weightFromInd(j));
        for (int j = 0; j < l->numBiases(); j++)
            v.push_back(l->biasFromInd(j));
    }
    return v;
}

// Half the squared distance of the net's output from the target: the error that learn() descends.
inline double halfSquaredError(D3Net& net, const D3NetGrid& target)
{
    D3NetGrid out;
    net.getOutput(out);
    double e = 0;
    for (size_t z = 0; z < out.size(); z++)
        for (size_t x = 0; x < out[z].size(); x++)
            for (size_t y = 0; y < out[z][x].size(); y++) {
                const double d = out[z][x][y] - target[z][x][y];
                e += 0.5 * d * d;
            }
    return e;
}

inline QByteArray netFileBytes(D3Net& net)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QDataStream stream(&buf);
    CArchive ar(&stream, true, true);
    net.serialize(ar);
    return bytes;
}

// Reads net file bytes into the net; true when the archive stayed Ok.
inline bool readNetBytes(D3Net& net, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QDataStream stream(&buf);
    CArchive ar(&stream, false, true);
    net.serialize(ar);
    return ar.isOk();
}

} // namespace d3test
