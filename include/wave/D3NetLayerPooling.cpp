/*
 * Max pooling over non-overlapping blocks of m_poolX x m_poolY prev neurons in each plane, keeping
 * prev's depth. Its activation is the identity, so output() is its net input, and it has no
 * weights to store or update. Back-propagation sends each block's delta only to the positions that
 * hold the block's maximum.
 */
#include "wave/D3NetLayerPooling.h"

#include "ERR.h"

#include <algorithm>
#include <limits>

namespace {

// Called for each of the three base arguments, each time before the prev size it guards is read.
D3NetLayer* checkedPrev(D3NetLayer* prev, int poolX, int poolY)
{
    if (!prev)
        ERR("D3NetLayerPooling::D3NetLayerPooling - No previous layer");
    if (poolX <= 0 || poolY <= 0)
        ERR("D3NetLayerPooling::D3NetLayerPooling - Invalid pool size");
    return prev;
}

// Pooled size along one axis; a block larger than prev is cut to prev's size.
int pooledSize(int prevSize, int pool) { return std::max(1, prevSize / std::min(pool, prevSize)); }

} // namespace

// With prev 7 wide and poolX 3 the size is 2 and prev column 6 is left out; poolX 10 is cut to 7,
// giving size 1.
D3NetLayerPooling::D3NetLayerPooling(D3NetLayer* prev, int poolX, int poolY, PoolingMode mode)
    : D3NetLayer(prev, checkedPrev(prev, poolX, poolY)->sizeZ(), pooledSize(checkedPrev(prev, poolX, poolY)->sizeX(), poolX),
                 pooledSize(checkedPrev(prev, poolX, poolY)->sizeY(), poolY), netAct_id, netAct_idDer),
      m_poolX(std::min(poolX, prev->sizeX())), m_poolY(std::min(poolY, prev->sizeY())), m_mode(mode)
{
}

void D3NetLayerPooling::updateInput()
{
    const D3NetGrid& prevOut = m_prev->output();
    for (int z = 0; z < m_sizeZ; z++)
        for (int x = 0; x < m_sizeX; x++)
            for (int y = 0; y < m_sizeY; y++) {
                // Starts at the lowest double so that a block of only negative outputs still
                // yields its maximum.
                double maxVal = std::numeric_limits<double>::lowest();
                for (int i = 0; i < m_poolX; i++)
                    for (int j = 0; j < m_poolY; j++)
                        maxVal = std::max(maxVal, prevOut[z][x * m_poolX + i][y * m_poolY + j]);
                m_input[z][x][y] = maxVal;
            }
}

void D3NetLayerPooling::serialize(CArchive& ar) { serializeLayerVersion(ar); }

void D3NetLayerPooling::calcPreDeltas()
{
    D3NetGrid& preDeltas = prevDeltas();
    D3NetActFunc prevAct, prevActDer;
    m_prev->getActFunction(prevAct, prevActDer);
    const D3NetGrid& prevIn = m_prev->input();
    const D3NetGrid& prevOut = m_prev->output();
    const D3NetGrid& out = output();
    for (int z = 0; z < m_prev->sizeZ(); z++)
        for (int x = 0; x < m_prev->sizeX(); x++)
            for (int y = 0; y < m_prev->sizeY(); y++) {
                // Positions in leftover rows or columns beyond the last whole block fail the
                // bounds test and get delta 0.
                const int bx = x / m_poolX, by = y / m_poolY;
                double d = 0;
                // Every position that equals its block's maximum shares the blame.
                if (bx < m_sizeX && by < m_sizeY && prevOut[z][x][y] == out[z][bx][by])
                    d = prevActDer(prevIn[z][x][y]) * m_deltas[z][bx][by];
                preDeltas[z][x][y] = d;
            }
}
