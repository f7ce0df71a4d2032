#pragma once
// The tabbed work surface: Start, Noten, Taktstriche, Layout, Tempo and Export on the left, the
// live score preview with undo, redo, save and the hand-over to the score editor on the right.
// It works on the current document through its view: the tabs switch the view's display mode
// (bar lines on "Taktstriche", recognition elsewhere) and the Start tab the start screen. The
// preview is rebuilt by the export builder after every change, 500 ms after the last one that
// left the score out of date, never while the background recognition runs; it follows the
// play cursor and moves it where the user clicks.

#include <QWidget>

class AbstractDoc;
class AbstractView;
class ExportSettingsEditor;
class QAction;
class QTimer;
class RecogDoc;
class RecogExport;
class RecogView;
class TSelection;
class Ui_MainWidgetLight;

class MainWidgetLight : public QWidget
{
    Q_OBJECT

public:
    static const int kPreviewDelayMs = 500;
    // The preview does not follow the play cursor this long after the user scrolled it.
    static constexpr double kManualScrollPauseS = 2.0;

    explicit MainWidgetLight(QWidget* parent = nullptr);
    ~MainWidgetLight() override;

    const Ui_MainWidgetLight& ui() const { return *m_ui; }
    RecogDoc* currDoc() const { return m_currDoc; }
    RecogView* currView() const { return m_currView; }
    RecogExport* exportBuilder() const;
    ExportSettingsEditor* exportEditor() const { return m_exportEditor; }
    bool isPreviewPending() const { return m_previewPending; }
    bool isPreviewTimerActive() const;

    void updateGui();
    void updatePreview();
    void updatePreviewCursor();
    void startPreviewTimer();
    void updateStartScreen();
    void updateDisplayMode();

public slots:
    void readSettings();
    void writeSettings();

protected slots:
    void on_docCreated(AbstractDoc* pDoc);
    void on_docExampleChanged(bool bExample);
    void on_docChanged(int nFlags);
    void on_docPlayCursorChanged();
    void on_docUndoRedoDone();
    void on_docFinishingChanged(bool bFinishing);
    void on_viewCreated(AbstractView* pView);
    void on_currViewChanged();
    void on_recentFilesChanged();
    void on_soundSettingsChanged();
    void on_tabMain();
    void on_liRecentFiles(QString sFile);
    void on_previewSelection(const TSelection& sel);
    // After every refresh of the export settings: the rebuild timer and the export buttons.
    void on_exportRefreshed();
    void on_buHelpStart();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openHelp(const QString& target);
    void createExportPages();
    void bindFileButtons();
    bool isTapping() const;

    Ui_MainWidgetLight* m_ui;
    RecogDoc* m_currDoc = nullptr;
    RecogView* m_currView = nullptr;
    // The export settings copy, its binding and the score builder, shared with the Layout,
    // Tempo and Export pages.
    ExportSettingsEditor* m_exportEditor = nullptr;
    QTimer* m_previewTimer = nullptr;
    bool m_previewPending = false;
    // Set while the surface itself changes the preview's score or cursor: no click to seek.
    bool m_previewGuard = false;
};
