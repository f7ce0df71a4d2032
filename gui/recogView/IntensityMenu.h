#pragma once
// The pop-up panel with the three intensity sliders of the current recognition view: the
// background (tone carpet or spectrum), the beat elements and the recognised tones. The display
// manager keeps it adapted to the current view; without a recognition view, or in the voices
// mode, it is disabled.

#include "mrvHelper/PopupWidget.h"

#include <QPointer>
#include <QVector>

#include <memory>

class AbstractView;
class RecogView;
class Ui_IntensityMenu;
namespace MrvHelper {
class QSliderX;
}

class IntensityMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit IntensityMenu(QWidget* parent = nullptr);
    ~IntensityMenu() override;

    // Binds the panel to the view when it is a recognition view and shows its intensities
    // without changing them.
    void adaptToView(AbstractView* view);
    Ui_IntensityMenu* form() const { return m_ui.get(); }

public slots:
    void on_slider(int nValue);

private:
    std::unique_ptr<Ui_IntensityMenu> m_ui;
    QVector<MrvHelper::QSliderX*> m_sliders; // by intensity kind
    QPointer<RecogView> m_view;
};
