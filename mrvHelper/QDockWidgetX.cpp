/*
 * Adds managed behaviour to QDockWidget, driven by the visibility signal, an event filter on the
 * content and a 200 ms timer. Each visibility change, delivered queued, records the tick time,
 * installs the resize filter once, swaps the title bar by tabbed state, restores the remembered
 * size when the dock is shown, and refreshes the style sheets of all docks under the same main
 * window. Resizes of the content schedule saveSize, which keeps a size only after the dock has
 * been shown for a while. The timer watches a floating dock and hands activation back to the main
 * window unless the user is working in it.
 */
#include "mrvHelper/QDockWidgetX.h"

#include "sysTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace MrvHelper {

namespace {
// Resizes right after the dock was shown come from the dock layout, not from the user.
constexpr double QUIET_SECS_AFTER_VIS_CHANGE = 1.5;
// How long the fixed size is held so that the dock layout can adopt it.
constexpr double SIZE_ADOPTION_SECS = 0.15;
} // namespace

QDockWidgetX::QDockWidgetX(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
    init();
}

QDockWidgetX::QDockWidgetX(QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(parent, flags)
{
    init();
}

QDockWidgetX::~QDockWidgetX()
{
    // The empty title bar is unset if it is still in use, then detached from the dock before its
    // deletion is queued.
    if (m_emptyTitleBar) {
        if (titleBarWidget() == m_emptyTitleBar)
            setTitleBarWidget(nullptr);
        m_emptyTitleBar->setParent(nullptr);
        m_emptyTitleBar->deleteLater();
    }
}

void QDockWidgetX::init()
{
    // Both constructors share this, so every option starts off and no size is remembered.
    m_titleBarControl = m_styleSheetControl = m_rememberWidth = m_rememberHeight = false;
    m_dontActivateWhenFloating = false;
    m_emptyTitleBar = nullptr;
    m_rememberedWidth = m_rememberedHeight = -1;
    m_lastVisChange = NO_VIS_CHANGE;
    m_lastReportedVisible = m_activationAllowed = false;
    // Queued, so the slot runs from the event loop after the change rather than inside it.
    connect(this, &QDockWidget::visibilityChanged, this, &QDockWidgetX::on_visChanged, Qt::QueuedConnection);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &QDockWidgetX::on_timer);
    // Runs every 200 ms for the dock's whole life, but on_timer does nothing unless
    // setDontActivateWhenFloating is on.
    m_timer->start(200);
}

void QDockWidgetX::setStyleSheetControlEnabled(bool on, const QString& untabbedStyle, const QString& tabbedStyle)
{
    m_styleSheetControl = on;
    m_untabbedStyle = untabbedStyle;
    m_tabbedStyle = tabbedStyle;
}

void QDockWidgetX::setSizeRememberEnabled(bool width, bool height)
{
    m_rememberWidth = width;
    m_rememberHeight = height;
}

void QDockWidgetX::setDontActivateWhenFloating(bool on)
{
    m_dontActivateWhenFloating = on;
    // Any earlier permission ends with each call, so the next tick judges the activation again.
    m_activationAllowed = false;
}

void QDockWidgetX::forceActivate()
{
    m_activationAllowed = true;
    activateWindow();
}

int QDockWidgetX::visState() const
{
    if (!isVisible())
        return 0;
    // 2 once on_visChanged has reported the dock visible, 1 while that queued report is still
    // pending.
    return m_lastReportedVisible ? 2 : 1;
}

QMainWindow* QDockWidgetX::findMainWindow() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* mainWindow = qobject_cast<QMainWindow*>(w))
            return mainWindow;
    }
    return nullptr;
}

bool QDockWidgetX::isTabbed() const
{
    if (isFloating())
        return false;
    QMainWindow* mainWindow = findMainWindow();
    if (!mainWindow)
        return false;
    // tabifiedDockWidgets takes a non-const pointer, hence the cast. Only visible, docked partners
    // count, so a tab group whose other docks are all hidden is not tabbed.
    for (const QDockWidget* other : mainWindow->tabifiedDockWidgets(const_cast<QDockWidgetX*>(this))) {
        if (other->isVisible() && !other->isFloating())
            return true;
    }
    return false;
}

void QDockWidgetX::setContentSizePolicyH(QSizePolicy::Policy policy)
{
    if (QWidget* content = widget()) {
        QSizePolicy p = content->sizePolicy();
        p.setHorizontalPolicy(policy);
        content->setSizePolicy(p);
    }
}

// ---- Visibility --------------------------------------------------------------------------------------

void QDockWidgetX::on_visChanged(bool bVis)
{
    m_lastVisChange = getTickSecs();
    // The filter is installed once, on the content present at the first visibility change.
    if (!m_filterInstalled && widget()) {
        widget()->installEventFilter(this);
        m_filterInstalled = true;
    }
    adaptTitleBar();
    if (bVis) {
        // The size adoption runs the event loop, in which anything may delete this dock.
        const QPointer<QDockWidgetX> self(this);
        adaptSize();
        if (!self)
            return;
    }
    m_lastReportedVisible = bVis;
    if (!m_styleSheetControl)
        return;
    // Tabbing one dock changes the tabbed state of the others too.
    if (QMainWindow* mainWindow = findMainWindow()) {
        // The list includes this dock itself.
        for (QDockWidgetX* dock : mainWindow->findChildren<QDockWidgetX*>())
            dock->adaptStyleSheet();
    }
}

void QDockWidgetX::adaptTitleBar()
{
    if (!m_titleBarControl)
        return;
    QWidget* wanted = nullptr;
    if (isTabbed()) {
        // One empty widget is created and reused as the title bar while tabbed; setting nullptr
        // brings the default bar back.
        if (!m_emptyTitleBar)
            m_emptyTitleBar = new QWidget(this);
        wanted = m_emptyTitleBar;
    }
    if (titleBarWidget() != wanted)
        setTitleBarWidget(wanted);
}

void QDockWidgetX::adaptStyleSheet()
{
    if (!m_styleSheetControl || !isVisible())
        return;
    const QString& wanted = isTabbed() ? m_tabbedStyle : m_untabbedStyle;
    // Only a different sheet is set, so an unchanged state does not restyle the dock.
    if (styleSheet() != wanted)
        setStyleSheet(wanted);
}

void QDockWidgetX::adaptSize()
{
    QWidget* content = widget();
    if (!(m_rememberWidth || m_rememberHeight) || !content)
        return;
    // The limits are saved before setFixedWidth and setFixedHeight overwrite them, so they can be
    // put back afterwards.
    const QSize minSize = content->minimumSize();
    const QSize maxSize = content->maximumSize();
    const QSize hint = content->sizeHint();
    if (m_rememberWidth)
        content->setFixedWidth(m_rememberedWidth >= 0 ? m_rememberedWidth : hint.width());
    if (m_rememberHeight)
        content->setFixedHeight(m_rememberedHeight >= 0 ? m_rememberedHeight : hint.height());
    // Lets the dock layout adopt the fixed size before it is freed again. Events run meanwhile,
    // so the content (or the whole dock) may be gone afterwards.
    const QPointer<QWidget> guardedContent(content);
    waitGUI(SIZE_ADOPTION_SECS, false);
    if (!guardedContent)
        return;
    // Putting the saved limits back lets the user resize again from the adopted size.
    guardedContent->setMinimumSize(minSize);
    guardedContent->setMaximumSize(maxSize);
}

bool QDockWidgetX::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == widget() && event->type() == QEvent::Resize && (m_rememberWidth || m_rememberHeight))
        QTimer::singleShot(500, this, &QDockWidgetX::saveSize);
    return QDockWidget::eventFilter(obj, event);
}

void QDockWidgetX::saveSize()
{
    QWidget* content = widget();
    // Example: the dock is shown at tick 10.0 and resized at 10.3, so the save runs at 10.8. That
    // is only 0.8 s after the change, less than 1.5, so the layout's size is not kept.
    if (!content || !m_lastReportedVisible || m_lastVisChange == NO_VIS_CHANGE
        || std::fabs(getTickSecs() - m_lastVisChange) < QUIET_SECS_AFTER_VIS_CHANGE)
        return;
    if (m_rememberWidth)
        m_rememberedWidth = content->width();
    if (m_rememberHeight)
        m_rememberedHeight = content->height();
}

// ---- Activation ----------------------------------------------------------------------------------------

void QDockWidgetX::on_timer()
{
    if (!m_dontActivateWhenFloating)
        return;
    // Permission ends whenever the dock is hidden, docked or not the active window, so each new
    // activation is judged afresh.
    if (!isVisible() || !isFloating() || QApplication::activeWindow() != this) {
        m_activationAllowed = false;
        return;
    }
    // While the left button is held or a popup is open, the dock keeps the activation for now;
    // once it is allowed, the dock keeps it until it loses it.
    if ((QApplication::mouseButtons() & Qt::LeftButton) || QApplication::activePopupWidget() || m_activationAllowed)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus && focus->isVisible()) {
        m_activationAllowed = true;  // the user is working in the dock
        return;
    }
    // Otherwise the dock became active without the user working in it, and the main window takes
    // the activation back.
    if (QMainWindow* mainWindow = findMainWindow())
        mainWindow->activateWindow();
}

// ---- Events ------------------------------------------------------------------------------------------------

bool QDockWidgetX::event(QEvent* event)
{
    // A floating dock that may not dock stays floating.
    if (event->type() == QEvent::NonClientAreaMouseButtonDblClick && allowedAreas() == Qt::NoDockWidgetArea)
        return true;
    return QDockWidget::event(event);
}

void QDockWidgetX::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed here and never reaches the parent.
    if (event->key() == Qt::Key_Escape) {
        emit si_escPressed();
        return;
    }
    // Other keys go on to the parent, so that the main window's keys work from the dock too.
    QDockWidget::keyPressEvent(event);
}

void QDockWidgetX::closeEvent(QCloseEvent* event)
{
    bool dontClose = false;
    // The flag is passed by reference, so only directly connected listeners can set it before it
    // is checked.
    emit si_close(dontClose);
    if (dontClose) {
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
}

bool QDockWidgetX::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // Skips QDockWidget's handler and uses QWidget's.
    return QWidget::nativeEvent(eventType, message, result);
}

} // namespace MrvHelper
