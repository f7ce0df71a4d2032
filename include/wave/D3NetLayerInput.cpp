/*
 * First layer: no predecessor and identity activation, so it outputs its own input grid.
 */
#include "wave/D3NetLayerInput.h"

D3NetLayerInput::D3NetLayerInput(int sizeZ, int sizeX, int sizeY)
    : D3NetLayer(nullptr, sizeZ, sizeX, sizeY, netAct_id, netAct_idDer)
{
}

void D3NetLayerInput::serialize(CArchive& ar) { serializeLayerVersion(ar); }
