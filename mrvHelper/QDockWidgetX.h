#pragma once
// A dock widget with optional extras: it hides its title bar while tabbed together with other
// docks, switches between two style sheets by tabbed state, remembers the size of its content
// and restores it when shown again, and, when floating, hands the activation back to the main
// window. It always reports Escape and lets a listener veto closing.

#include <QDockWidget>

class QMainWindow;
class QTimer;

namespace MrvHelper {

class QDockWidgetX : public QDockWidget
{
    Q_OBJECT

public:
    explicit QDockWidgetX(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit QDockWidgetX(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QDockWidgetX() override;

    void setTitleBarControlEnabled(bool on) { m_titleBarControl = on; }
    void setStyleSheetControlEnabled(bool on, const QString& untabbedStyle, const QString& tabbedStyle);
    void setSizeRememberEnabled(bool width, bool height);
    // -1: none, the content's size hint is used.
    void setRememberedWidth(int width) { m_rememberedWidth = width; }
    int rememberedWidth() const { return m_rememberedWidth; }
    void setRememberedHeight(int height) { m_rememberedHeight = height; }
    int rememberedHeight() const { return m_rememberedHeight; }
    void setDontActivateWhenFloating(bool on);
    // Lets a floating dock keep the activation, and activates it.
    void forceActivate();

    // 0 hidden, 2 visible as last reported, 1 visible but not reported yet.
    int visState() const;
    bool isTabbed() const;
    QMainWindow* findMainWindow() const;

public slots:
    void setSizePolicyHPreferred() { setContentSizePolicyH(QSizePolicy::Preferred); }
    void setSizePolicyHMinimum() { setContentSizePolicyH(QSizePolicy::Minimum); }
    void setSizePolicyHFixed() { setContentSizePolicyH(QSizePolicy::Fixed); }
    void setSizePolicyHIgnored() { setContentSizePolicyH(QSizePolicy::Ignored); }

signals:
    void si_escPressed();
    // A listener sets the flag to keep the dock open.
    void si_close(bool& bDontClose);

protected slots:
    void on_visChanged(bool bVis);
    void saveSize();
    void on_timer();

protected:
    void init();
    void adaptTitleBar();
    void adaptSize();
    void adaptStyleSheet();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* obj, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

    // Tick time of the last visibility change, NO_VIS_CHANGE for none. The tick clock starts with
    // the program, so only the marker itself means none.
    static constexpr double NO_VIS_CHANGE = -1.0;
    double m_lastVisChange = NO_VIS_CHANGE;

private:
    void setContentSizePolicyH(QSizePolicy::Policy policy);

    bool m_titleBarControl = false;
    bool m_styleSheetControl = false;
    QString m_untabbedStyle;
    QString m_tabbedStyle;
    bool m_rememberWidth = false;
    bool m_rememberHeight = false;
    bool m_dontActivateWhenFloating = false;
    QWidget* m_emptyTitleBar = nullptr;
    int m_rememberedWidth = -1;
    int m_rememberedHeight = -1;
    bool m_filterInstalled = false;
    bool m_lastReportedVisible = false;
    bool m_activationAllowed = false;
    QTimer* m_timer = nullptr;
};

} // namespace MrvHelper
