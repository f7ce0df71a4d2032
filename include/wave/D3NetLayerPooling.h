#pragma once
// A max-pooling layer: each neuron takes the largest output of a block of the previous layer.
#include "wave/D3NetLayer.h"

class D3NetLayerPooling : public D3NetLayer {
public:
    enum PoolingMode { PoolingMax };

    // Blocks larger than prev are cut to prev's size; prev rows and columns beyond the last
    // whole block are not pooled.
    D3NetLayerPooling(D3NetLayer* prev, int poolX, int poolY, PoolingMode mode);

    QString typeName() const override { return QStringLiteral("Pooling"); }
    void updateInput() override;
    void serialize(CArchive& ar) override;
    void calcPreDeltas() override;

    int poolX() const { return m_poolX; }
    int poolY() const { return m_poolY; }
    PoolingMode mode() const { return m_mode; }

private:
    int m_poolX, m_poolY;
    PoolingMode m_mode;
};
