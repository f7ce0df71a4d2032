#pragma once
// Side-panel page for the document's time signature. A change is one history step "Takt".
// It shows only in the bar-line display mode.

#include "mrvHelper/RubricContentWidget.h"

class QComboBox;
class QSpinBox;
class RecogDoc;
class RecogView;

class MusicTimeWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit MusicTimeWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    QSpinBox* spTimeNum = nullptr;
    QComboBox* cbTimeDenom = nullptr;

protected slots:
    void on_spTimeNum();
    void on_cbTimeDenom();

private:
    enum Part { Numerator, Denominator };
    void setMusicTime(Part part);

    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
};
