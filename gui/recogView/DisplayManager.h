#pragma once
// The program-wide display controls that act on the current recognition view: zoom out and in
// over all axes, the zoom box, intensity, the research settings panel, and one display-mode bar
// per recognition view. They follow the document GUI manager's current view and the display
// signals of every recognition view.

#include <QObject>
#include <QPointer>
#include <QVector>

class AbstractView;
class DisplayModeBar;
class ForschungMenu;
class IntensityMenu;
class QAction;
class QMenu;
class QWidget;
class RecogView;
class ZoomBoxAction;
class ZoomMenu;

class DisplayManager : public QObject
{
    Q_OBJECT

public:
    enum ActionIndex {
        ActZoomOut = 0,
        ActZoomIn = 1,
        ActZoomBox = 2,
        ActIntensity = 3,
        ActForschung = 4,
        NumActions = 5
    };

    // Registers itself in `owner`, which the GUI root holds.
    explicit DisplayManager(QPointer<DisplayManager>& owner);
    ~DisplayManager() override;

    QAction* action(int index) const;
    // A bar for the view, parented on the hidden widget; the view puts it into its layout.
    DisplayModeBar* createDisplayModeBar(RecogView* view);

public slots:
    void on_zoomOut();
    void on_zoomIn();
    void on_intensity();
    void on_forschung();
    void on_viewCreated(AbstractView* view);
    void on_currViewChanged();
    void on_numSplitAreasChanged();
    void on_displayModeChanged();
    void on_zoomChanged();
    void on_intensityChanged();
    void on_viewSettingsChanged();
    void on_forschSettingsChanged();
    void createActions();
    void updateActions();
    void createWidgets();
    void updateWidgets();
    void updateCurrViews();

private:
    QWidget* m_host = nullptr;
    QVector<QAction*> m_actions;
    ZoomBoxAction* m_zoomBoxAction = nullptr;
    ZoomMenu* m_zoomPanel = nullptr;
    QMenu* m_zoomMenu = nullptr;
    IntensityMenu* m_intensityPanel = nullptr;
    QMenu* m_intensityMenu = nullptr;
    ForschungMenu* m_forschPanel = nullptr;
    QMenu* m_forschMenu = nullptr;
    QVector<QPointer<DisplayModeBar>> m_bars;
    QPointer<AbstractView> m_currView;
    QPointer<RecogView> m_currRecogView;
};
