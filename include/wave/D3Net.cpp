/*
 * D3Net owns a chain of layers and runs them lazily: setInput, weight changes, learning and
 * loading set m_needsUpdate, and the next read of an output runs forwardPass once and clears it.
 * learn always runs its own forward pass, then computes deltas from the last layer backward, then
 * updates every layer's weights. Loading goes through serializeLayers with a weight snapshot taken
 * beforehand, so a failed or too new file leaves the weights as they were. loadFile and saveFile
 * wrap serialize with a QDataStream and turn failures into translated messages, and si_changed is
 * sent only while the signal is enabled.
 */
#include "wave/D3Net.h"

#include "CArchive.h"
#include "atomicSave.h"
#include "ERR.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>

D3Net::D3Net(QObject* parent) : QObject(parent) {}

// The net owns its layers once they are added, so it deletes each one here.
D3Net::~D3Net()
{
    for (D3NetLayer* l : m_layers)
        delete l;
}

// The layer's previous-layer pointer must be the current last layer, or null for the first layer,
// so the list always forms one unbroken chain.
void D3Net::addLayer(D3NetLayer* layer)
{
    if (!layer)
        ERR("D3Net::addLayer - No layer specified");
    const D3NetLayer* expectedPrev = m_layers.empty() ? nullptr : m_layers.back();
    if (layer->prevLayer() != expectedPrev)
        ERR("D3Net::addLayer - Layer is not built on the last layer");
    m_layers.push_back(layer);
    m_needsUpdate = true;
}

D3NetLayer* D3Net::layer(int i) const
{
    if (i < 0 || i >= numLayers())
        ERR("D3Net::layer - Invalid layer index");
    return m_layers[size_t(i)];
}

D3NetLayer* D3Net::lastLayer() const
{
    if (m_layers.empty())
        ERR("D3Net::lastLayer - No layers");
    return m_layers.back();
}

// Switching the signal back on emits it once, so listeners catch up on anything changed while it
// was off.
void D3Net::setChangedSignalEnabled(bool on)
{
    if (on == m_changedSignalEnabled)
        return;
    m_changedSignalEnabled = on;
    if (on)
        emit si_changed();
}

void D3Net::sendChanged()
{
    if (m_changedSignalEnabled)
        emit si_changed();
}

// The input goes straight into layer 0's input grid, and its z, x and y sizes must match that
// layer's.
void D3Net::setInput(const D3NetGrid& input)
{
    D3NetLayer* in = layer(0);
    if (!hasD3NetGridShape(input, in->sizeZ(), in->sizeX(), in->sizeY()))
        ERR("D3Net::setInput - Invalid input size");
    in->input() = input;
    m_needsUpdate = true;
    sendChanged();
}

void D3Net::getInput(D3NetGrid& input) const { input = layer(0)->input(); }

void D3Net::update()
{
    if (m_needsUpdate)
        forwardPass();
}

// Layer 0 is skipped because its input is the net input. Each later layer first pulls its input
// from the layer before and then applies its activation, so the layers must run in order.
void D3Net::forwardPass()
{
    for (size_t i = 1; i < m_layers.size(); i++) {
        m_layers[i]->updateInput();
        m_layers[i]->updateOuput();
    }
    m_needsUpdate = false;
}

void D3Net::getOutput(D3NetGrid& output)
{
    update();
    output = lastLayer()->output();
}

// Layer 0's input is set directly, so only the later layers need a forward pass first.
const D3NetGrid& D3Net::layerInput(int i)
{
    D3NetLayer* l = layer(i);
    if (i > 0)
        update();
    return l->input();
}

const D3NetGrid& D3Net::layerOutput(int i)
{
    D3NetLayer* l = layer(i);
    update();
    return l->output();
}

void D3Net::initWeightsRandom(double a, double b)
{
    for (D3NetLayer* l : m_layers)
        l->initWeightsRandom(a, b);
    m_needsUpdate = true;
    sendChanged();
}

// The forward pass runs every time here, whatever m_needsUpdate says, because the deltas need the
// outputs for this very input.
void D3Net::learn(const D3NetGrid& input, const D3NetGrid& target, double rate)
{
    if (numLayers() < 2)
        ERR("D3Net::learn - No layer to learn");
    D3NetLayer* in = layer(0);
    if (!hasD3NetGridShape(input, in->sizeZ(), in->sizeX(), in->sizeY()))
        ERR("D3Net::learn - Invalid input size");
    in->input() = input;
    forwardPass();
    const int n = numLayers();
    m_layers[size_t(n - 1)]->calcLastDeltas(target);
    // The loop stops at layer 2 because layer 0 is built without a previous layer and so has no
    // delta grid.
    for (int i = n - 1; i >= 2; i--)
        m_layers[size_t(i)]->calcPreDeltas();
    // Weights change only after all deltas exist, so every delta is computed from the old weights.
    for (int i = 1; i < n; i++)
        m_layers[size_t(i)]->updateWeights(rate);
    // The stored outputs were computed with the old weights, so the next read must run the forward
    // pass again.
    m_needsUpdate = true;
    sendChanged();
}

// The layer count is written when storing and read back when loading. A count that differs from
// this net's marks the archive corrupt, and PROVIDE_VERS may throw WrongVersionException for a
// newer format.
void D3Net::serializeLayers(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    int count = numLayers();
    serInt32(ar, count);
    if (!ar.isOk())
        return;
    if (count != numLayers()) {
        m_loadFault = QStringLiteral("D3Net::serialize - Incompatible layer count");
        ar.setCorrupt();
        return;
    }
    for (D3NetLayer* l : m_layers) {
        l->serialize(ar);
        if (!ar.isOk()) {
            // The failing layer's own fault text is passed up, so loadFault names the check that
            // actually failed.
            m_loadFault = l->loadFault();
            return;
        }
    }
}

void D3Net::serialize(CArchive& ar)
{
    if (ar.isStoring()) {
        serializeLayers(ar);
        return;
    }
    // Layers replace their weights one after the other; a failure in a later layer must not
    // leave the earlier ones changed.
    const std::vector<double> snapshot = weightSnapshot();
    m_loadFault.clear();
    try {
        serializeLayers(ar);
    } catch (const WrongVersionException&) {
        restoreWeights(snapshot);
        throw;
    }
    if (!ar.isOk()) {
        restoreWeights(snapshot);
        if (m_loadFault.isEmpty())
            m_loadFault = QStringLiteral("D3Net::serialize - Damaged net file");
    }
    // This runs even after a failed load; the restored weights are the old ones, yet outputs and
    // listeners are refreshed all the same.
    m_needsUpdate = true;
    sendChanged();
}

std::vector<double> D3Net::weightSnapshot() const
{
    std::vector<double> values;
    for (D3NetLayer* l : m_layers) {
        for (int i = 0; i < l->numWeights(); i++)
            values.push_back(l->weightFromInd(i));
        for (int i = 0; i < l->numBiases(); i++)
            values.push_back(l->biasFromInd(i));
    }
    return values;
}

// The snapshot must follow weightSnapshot's layout (per layer, its weights and then its biases)
// and match the current counts exactly, or ERR is raised before anything is written.
void D3Net::restoreWeights(const std::vector<double>& snapshot)
{
    size_t count = 0;
    for (D3NetLayer* l : m_layers)
        count += size_t(l->numWeights()) + size_t(l->numBiases());
    if (snapshot.size() != count)
        ERR("D3Net::restoreWeights - Invalid snapshot size");
    size_t pos = 0;
    for (D3NetLayer* l : m_layers) {
        for (int i = 0; i < l->numWeights(); i++)
            l->weightFromInd(i) = snapshot[pos++];
        for (int i = 0; i < l->numBiases(); i++)
            l->biasFromInd(i) = snapshot[pos++];
    }
    m_needsUpdate = true;
}

bool D3Net::loadFile(const QString& fileName, QString& errorMsg)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        errorMsg = QCoreApplication::translate("D3Net", "Die Netzdatei %1 kann nicht gelesen werden.").arg(fileName);
        return false;
    }
    QDataStream stream(&file);
    // The archive is opened for loading; a newer format arrives as an exception and any other
    // mismatch shows up as the archive not being Ok.
    CArchive ar(&stream, false, true);
    try {
        serialize(ar);
    } catch (const WrongVersionException&) {
        errorMsg = QCoreApplication::translate("D3Net", "Die Netzdatei %1 stammt von einer neueren Programmversion.")
                       .arg(fileName);
        return false;
    }
    if (!ar.isOk()) {
        errorMsg = QCoreApplication::translate("D3Net", "Die Netzdatei %1 ist beschädigt oder passt nicht zum Netz.")
                       .arg(fileName);
        return false;
    }
    return true;
}

bool D3Net::saveFile(const QString& fileName, QString& errorMsg)
{
    // saveAtomically gets the stream status from the callback, and per the header an existing file
    // is replaced only on success.
    const bool saved = saveAtomically(fileName, [this](QIODevice& file) {
        QDataStream stream(&file);
        CArchive ar(&stream, true, true);
        serialize(ar);
        return stream.status() == QDataStream::Ok;
    });
    if (saved)
        return true;
    errorMsg = QCoreApplication::translate("D3Net", "Die Netzdatei %1 kann nicht geschrieben werden.").arg(fileName);
    return false;
}
