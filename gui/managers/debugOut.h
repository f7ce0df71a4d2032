#pragma once
// Diagnostic message boxes for analysis: each shows one value in an information box titled by
// its type and waits for OK. Nothing in the recognition path calls them. They need Qt Widgets,
// so they live in the GUI layer beside the core types they show.

#include <QString>

#include <vector>

class QRect;
class QRectF;
class rational;

void debugOut(const QString& s);
void debugOut(int n);
void debugOut(double d);
// "Größe = n", then the elements in brackets when there are any.
void debugOut(const std::vector<int>& v);
void debugOut(const std::vector<double>& v);
void debugOut(const std::vector<float>& v);
void debugOut(const std::vector<QString>& v);
// The edges (right and bottom also exclusive), then width and height.
void debugOut(const QRect& r);
void debugOut(const QRectF& r);
// "numerator/denominator".
void debugOut(rational r);
