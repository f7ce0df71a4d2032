#pragma once
// Binds a raster box, a smallest-rest box and a triplet switch of any form to a quantisation
// setting. A change by the user is reported once, with the settings as a whole; a smallest
// rest shorter than the raster is corrected to the raster (with a note to the user) before it
// is reported. The minimum chord time is carried along untouched.

#include "music/CQuantSettings.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QWidget;

class CQuantGuiGroupOptions
{
public:
    // The group gives its controls the icon sizes of the side panel.
    bool setIconSizes = true;
};

class CQuantGuiGroup : public QObject
{
    Q_OBJECT

public:
    // A null `options` means the defaults. The group is a child of `parent`, on which its
    // message box appears.
    CQuantGuiGroup(QComboBox* raster, QComboBox* rest0, QCheckBox* triplet, QWidget* parent,
                   const CQuantGuiGroupOptions* options);

    // Shows q and reports it when it differs from the current settings in any field. A field
    // without an item (the global value 255) leaves its box as it is.
    void setQuant(const CQuantSettings& q);
    CQuantSettings quant() const { return m_quant; }

signals:
    void si_quantChanged(CQuantSettings quant);

protected slots:
    void on_rasterChanged();
    void on_rest0Changed();
    void on_tripletChanged();

private:
    void fillBoxes();
    void updateGuiFromQuant();
    void updateQuantFromGui();
    void correctRest0();

    QComboBox* m_raster;
    QComboBox* m_rest0;
    QCheckBox* m_triplet;
    QWidget* m_parent;
    CQuantSettings m_quant;
};

// Fills a box with the six note values 1/1 .. 1/32, each with its note icon and its
// denominator as user data; shared with the work raster's box.
void addNoteValueItems(QComboBox* box, const char* context);
