#pragma once
// The research panel: edits the bound recognition view's research display settings and saves
// the spectrum or the tone carpet of its document. Disabled while no recognition view is bound.

#include "mrvHelper/PopupWidget.h"

#include <QPointer>

#include <memory>

class AbstractView;
class RecogView;
class RecogViewForschSettings;
class Ui_ForschungMenu;

class ForschungMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit ForschungMenu(QWidget* parent = nullptr);
    ~ForschungMenu() override;

    // Binds the panel to the view when it is a recognition view and loads the controls from it.
    void adaptToView(AbstractView* view);
    RecogView* view() const { return m_view.data(); }

protected slots:
    void on_rbPitchCorridors0();
    void on_rbPitchCorridors1();
    void on_rbPitchCorridors2();
    void on_chkPitchPathes(bool bOn);
    void on_grpSampleMeas(bool bOn);
    void on_spSampleMeasInd(int nValue);
    void on_slSampleMeasScale(int nValue);
    void on_chkMarkers(bool bOn);
    void on_buSaveSpec();
    void on_buSaveCarpet();

private:
    void setupScaleSlider();
    void loadControls();
    // Reads the view's settings, lets `change` edit them and writes them back.
    template <class Change>
    void editSettings(Change change);

    std::unique_ptr<Ui_ForschungMenu> ui;
    QPointer<RecogView> m_view;
};
