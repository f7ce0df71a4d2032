#pragma once
// The zoom pop-up: nine preset buttons that set every axis of the current view to one zoom, and
// per zoom axis a row with icon, name, logarithmic slider and percent box. The display manager
// keeps it adapted to the current view; rows of axes the view does not show are hidden.

#include "mrvHelper/PopupWidget.h"

#include <QPointer>
#include <QVector>

#include <memory>

class AbstractView;
class QLabel;
class QSpinBox;
class QToolButton;
class RecogView;
class Ui_ZoomMenu;
namespace MrvHelper {
class IconLabel;
class QSliderX;
}

class ZoomMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit ZoomMenu(QWidget* parent = nullptr);
    ~ZoomMenu() override;

    void adaptToView(AbstractView* view);
    Ui_ZoomMenu* form() const { return m_ui.get(); }
    const QVector<QToolButton*>& presetButtons() const { return m_presets; }
    const QVector<int>& presetPercents() const { return m_presetPercents; }

protected slots:
    void on_buZoom();
    void on_slAxis();
    void on_spAxis();

private:
    void setUpPresets();
    void setUpAxisRows();

    std::unique_ptr<Ui_ZoomMenu> m_ui;
    QVector<QToolButton*> m_presets;
    QVector<int> m_presetPercents;
    // Per zoom kind.
    QVector<MrvHelper::IconLabel*> m_icons;
    QVector<QLabel*> m_names;
    QVector<MrvHelper::QSliderX*> m_sliders;
    QVector<QSpinBox*> m_spinBoxes;
    QPointer<AbstractView> m_view;
    QPointer<RecogView> m_recogView;
};
