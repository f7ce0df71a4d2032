#pragma once
// Side-panel page with the two sliders of the document's recognition sensitivity: the volume
// threshold (shown as its reciprocal on a logarithmic scale, so that "more tones" is to the
// right) and the detail, the segmentation level of the onsets. Every change is an undoable
// edit; a mouse drag is one step. The page serves only the recognition display mode.
//
// It also owns the slider set-ups that every control of these two values shares.

#include "gui/workSurface/RecogParamsDrag.h"
#include "mrvHelper/RubricContentWidget.h"

class NeuroRecogParams;
class QLabel;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class QSliderX;
}

class RecogSensitivityWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit RecogSensitivityWidget(QWidget* parent = nullptr);

    // Positions 0..200 over 0.02..50 (the reciprocal of the threshold factor); 100 is the
    // default factor 1 and carries the marked middle tick.
    static void configSliderForVolThreshF(MrvHelper::QSliderX* slider);
    // Positions 0..4, the segmentation level itself; 2, the default, is marked.
    static void configSliderForOnsetSharpness(MrvHelper::QSliderX* slider);
    // The mapping between a threshold slider set up above and the factor.
    static int volThreshFToPos(const MrvHelper::QSliderX* slider, double factor);
    static double posToVolThreshF(const MrvHelper::QSliderX* slider, int pos);
    // Builds the labelled block of a sensitivity slider: the slider above the texts of its two
    // ends, indented by 15 pixels. Shared with the score tab of the work surface.
    static QWidget* createSliderBlock(QWidget* parent, MrvHelper::QSliderX* slider, QLabel* leftLabel,
                                      QLabel* rightLabel);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    MrvHelper::QSliderX* slVolThreshF = nullptr;
    MrvHelper::QSliderX* slSharpness = nullptr;

protected slots:
    void _on_slVolThreshF_value(int nValue);
    void _on_slVolThreshF_pressed();
    void _on_slVolThreshF_released();
    void _on_slSharpness_value(int nValue);
    void _on_slSharpness_pressed();
    void _on_slSharpness_released();

private:
    void buildForm();

    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
    RecogParamsDrag m_drag;
};
