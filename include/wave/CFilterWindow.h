#pragma once
// A window of n values of one of four shapes, scaled to mean 1: it weights analysis
// frames and smooths profiles and curves.
#include <QString>
#include <vector>

class CFilterWindow {
public:
    enum Type { Rectangle = 0, Gauss = 1, Linear = 2, Exponential = 3 };

    CFilterWindow() = default;
    CFilterWindow(int n, int type, double param) { init(n, type, param); }

    // n values of the type with parameter param, scaled to mean 1. n <= 0 or an unknown
    // type gives an empty window.
    void init(int n, int type, double param);

    int getSize() const { return m_size; }
    double operator[](int i) const { return (i < 0 || i >= m_size) ? 0.0 : m_values[size_t(i)]; }
    const std::vector<double>& values() const { return m_values; }
    // Copies the values; an empty window leaves the target unchanged.
    void getValues(std::vector<double>& out) const;

    double getMean() const;
    void normSum1();
    void normMax1();
    void scale(double f);

    static QString getTypeName(int type);

private:
    void divideBy(double d); // nothing for d = 0

    int m_size = 0;
    std::vector<double> m_values;
};
