#pragma once
// Base of the layers of the small feed-forward network D3Net. A layer holds a three-dimensional
// grid of neurons (depth Z x width X x height Y); grids are indexed [z][x][y].
#include <QString>

#include <vector>

class CArchive;

using D3NetGrid = std::vector<std::vector<std::vector<double>>>;
using D3NetWeights4 = std::vector<std::vector<std::vector<std::vector<double>>>>;
using D3NetActFunc = double (*)(double);

// Activations and their derivatives, both taken at the same net input x.
double netAct_sigmoid(double x);
double netAct_sigmoidDer(double x);
double netAct_relu(double x);
double netAct_reluDer(double x);
double netAct_reluLeaky01(double x);
double netAct_reluLeaky01Der(double x);
double netAct_id(double x);
double netAct_idDer(double x);

// A grid of the given shape filled with 0.
void resizeD3NetGrid(D3NetGrid& grid, int sizeZ, int sizeX, int sizeY);
bool hasD3NetGridShape(const D3NetGrid& grid, int sizeZ, int sizeX, int sizeY);

class D3NetLayer {
public:
    // Dimensions must be positive. The output is a grid of its own unless act is netAct_id
    // (then it is the input itself); deltas exist only when there is a previous layer.
    D3NetLayer(D3NetLayer* prev, int sizeZ, int sizeX, int sizeY, D3NetActFunc act, D3NetActFunc actDer);
    virtual ~D3NetLayer();
    D3NetLayer(const D3NetLayer&) = delete;
    D3NetLayer& operator=(const D3NetLayer&) = delete;

    virtual QString typeName() const = 0;
    virtual bool hasWeights() const { return false; }
    virtual double bias(int z, int x, int y) const { return 0.0; }
    // Computes the net input from the previous layer's output.
    virtual void updateInput() {}
    virtual void initWeightsRandom(double a, double b) {}
    // Net file record. Loading a record that does not fit the built layer reads no weights,
    // keeps the layer as it was and marks the archive corrupt.
    virtual void serialize(CArchive& ar) = 0;
    // Computes the previous layer's deltas from this layer's.
    virtual void calcPreDeltas() {}
    virtual void updateWeights(double rate) {}
    virtual int numWeights() const { return 0; }
    virtual double& weightFromInd(int i) { return m_scratch; }
    virtual int numBiases() const { return 0; }
    virtual double& biasFromInd(int i) { return m_scratch; }

    void getActFunction(D3NetActFunc& act, D3NetActFunc& actDer) const;
    void updateOuput();
    // Deltas of an output layer for a target grid of the layer's shape.
    void calcLastDeltas(const D3NetGrid& target);

    D3NetLayer* prevLayer() const { return m_prev; }
    int sizeZ() const { return m_sizeZ; }
    int sizeX() const { return m_sizeX; }
    int sizeY() const { return m_sizeY; }
    bool hasShape(int sizeZ, int sizeX, int sizeY) const;
    const D3NetGrid& input() const { return m_input; }
    D3NetGrid& input() { return m_input; }
    const D3NetGrid& output() const { return outputIsInput() ? m_input : m_output; }
    const D3NetGrid& deltas() const { return m_deltas; }
    // Why the last loading of the layer's record found it unfitting ("Class::serialize -
    // Reason"); empty when it fitted or was damaged in another way.
    const QString& loadFault() const { return m_loadFault; }

protected:
    bool outputIsInput() const { return m_act == netAct_id; }
    // The previous layer's deltas, which back-propagation fills from this layer's.
    D3NetGrid& prevDeltas();
    // The record's version: older records are read, newer ones throw WrongVersionException.
    static void serializeLayerVersion(CArchive& ar);
    // Loads the stored int32 values and compares them with the expected ones; on a mismatch
    // the archive is marked corrupt and mismatchFault is kept as the layer's loadFault().
    // Stores them when the archive is storing.
    bool serializeStructure(CArchive& ar, std::vector<int> expected, const char* mismatchFault);
    // Weights and biases of a layer. Loading replaces them only when the stored ones have
    // exactly the present shape and are all finite numbers; else the archive is marked corrupt.
    static void serializeWeights(CArchive& ar, D3NetWeights4& weights, std::vector<double>& biases);

    D3NetLayer* m_prev;
    int m_sizeZ, m_sizeX, m_sizeY;
    D3NetActFunc m_act, m_actDer;
    D3NetGrid m_input;
    D3NetGrid m_output;
    D3NetGrid m_deltas;
    double m_scratch = 0.0;
    QString m_loadFault;
};
