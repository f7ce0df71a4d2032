#pragma once
// The small form of a quantisation setting: raster, smallest rest and the triplet switch.
// Placed in the quantisation page and in each voice's parameter panel.

#include "music/CQuantSettings.h"

#include <QWidget>

class CQuantGuiGroup;
class QComboBox;
class QLabel;
namespace MrvHelper {
class Switch;
}

class QuantWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QuantWidget(QWidget* parent = nullptr);

    // Callers that only show a stored value block this widget's signals.
    void setQuant(const CQuantSettings& q);
    CQuantSettings quant() const;

    QLabel* lbRaster = nullptr;
    QComboBox* cbRaster = nullptr;
    QLabel* lbRest0 = nullptr;
    QComboBox* cbRest0 = nullptr;
    MrvHelper::Switch* chkTriplet = nullptr;

signals:
    void si_quantChanged(CQuantSettings quant);

private:
    void buildForm();

    CQuantGuiGroup* m_group = nullptr;
};
