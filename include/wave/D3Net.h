#pragma once
// A small feed-forward neural network of layers with three-dimensional neuron grids.
// The net is built layer by layer by its user; a net file carries only the weights, so a file
// is read into a net built with the same layers. Used by one thread at a time.
#include "wave/D3NetLayer.h"

#include <QObject>
#include <QString>

#include <vector>

class D3Net : public QObject {
    Q_OBJECT
public:
    explicit D3Net(QObject* parent = nullptr);
    ~D3Net() override;

    // Takes ownership; the layer must be built on the current last layer (an input layer
    // without a previous layer comes first).
    void addLayer(D3NetLayer* layer);
    int numLayers() const { return int(m_layers.size()); }
    D3NetLayer* layer(int i) const;
    D3NetLayer* lastLayer() const;

    void setChangedSignalEnabled(bool on);
    bool isChangedSignalEnabled() const { return m_changedSignalEnabled; }
    void sendChanged();

    void setInput(const D3NetGrid& input);
    void getInput(D3NetGrid& input) const;
    // Runs the forward pass when input or weights changed since the last one.
    void update();
    void getOutput(D3NetGrid& output);
    // Layer grids after the forward pass if needed (the input layer's input needs none).
    const D3NetGrid& layerInput(int i);
    const D3NetGrid& layerOutput(int i);
    bool needsUpdate() const { return m_needsUpdate; }

    void initWeightsRandom(double a, double b);
    // Every layer's weights and biases in layer order, and back (from a snapshot of this net).
    std::vector<double> weightSnapshot() const;
    void restoreWeights(const std::vector<double>& snapshot);
    // One back-propagation step with a fixed rate.
    void learn(const D3NetGrid& input, const D3NetGrid& target, double rate);

    // Net file. Loading a file that does not fit this net (layer count, layer structure,
    // counts, non-finite weights, truncation) keeps every weight as it was and leaves the
    // archive's status not Ok; a newer format throws WrongVersionException, also with the
    // weights unchanged.
    void serialize(CArchive& ar);
    // After a failed loading: which check failed, as a broken invariant names it ("D3Net::
    // serialize - Incompatible layer count", "D3NetLayerFull::serialize - Incompatible layer
    // structure", ...). Empty after a successful one.
    const QString& loadFault() const { return m_loadFault; }
    // Reads a net file into this net; false and a German message when it cannot be read or
    // does not fit.
    bool loadFile(const QString& fileName, QString& errorMsg);
    // Writes the net file in one piece: an existing file is only replaced on success.
    bool saveFile(const QString& fileName, QString& errorMsg);

signals:
    void si_changed();

private:
    void forwardPass();
    void serializeLayers(CArchive& ar);

    std::vector<D3NetLayer*> m_layers;
    bool m_needsUpdate = true;
    bool m_changedSignalEnabled = true;
    QString m_loadFault;
};
