#pragma once
// The first layer of a net: its output is the net's input pattern.
#include "wave/D3NetLayer.h"

class D3NetLayerInput : public D3NetLayer {
public:
    D3NetLayerInput(int sizeZ, int sizeX, int sizeY);

    QString typeName() const override { return QStringLiteral("Input"); }
    void serialize(CArchive& ar) override;
};
