#pragma once
// The widget library's tool-tip label: one instance at a time, a pop-up window that stays open
// while the pointer is over it or over the widget it belongs to, so that links in it can be
// clicked. The help fields show their texts through it.

#include <QBasicTimer>
#include <QLabel>
#include <QRect>

class QTextDocument;
class QScreen;

namespace MrvHelper {

class TipLabelX : public QLabel
{
    Q_OBJECT

public:
    // The one label that exists, or null.
    static TipLabelX* instance;

    // Shows text at the global position pos for widget w. A non-null rect (in w's coordinates)
    // limits the area the tip belongs to. msecDisplayTime <= 0 derives the display time from the
    // text length. When member is given, link clicks go to that slot of receiver instead of
    // opening the link. An empty text hides a visible tip after a short delay.
    static void showText(const QPoint& pos, const QString& text, QWidget* w = nullptr,
                         const QRect& rect = QRect(), int msecDisplayTime = -1,
                         QObject* receiver = nullptr, const char* member = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags(),
                         QTextDocument* textDocument = nullptr);
    // Closes the label at once, if there is one.
    static void hideText();
    // Index (in QGuiApplication::screens()) of the screen the tip goes on.
    static int getTipScreen(const QPoint& pos, QWidget* w);

    TipLabelX(const QString& text, QWidget* w, int msecDisplayTime, Qt::WindowFlags flags,
              QTextDocument* textDocument);
    ~TipLabelX() override;

    void hideTip();
    void hideTipImmediately();
    void reuseTip(const QString& text, int msecDisplayTime, QTextDocument* textDocument);
    void setTipRect(QWidget* w, const QRect& r);
    void placeTip(const QPoint& pos, QWidget* w);
    bool tipChanged(const QPoint& pos, const QString& text, QObject* o) const;
    void restartExpireTimer(int msecDisplayTime);

    QWidget* tipWidget() const { return m_widget; }
    QRect tipRect() const { return m_rect; }

    bool eventFilter(QObject* o, QEvent* e) override;
    QSize sizeHint() const override;

protected:
    void timerEvent(QTimerEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static QScreen* tipScreen(const QPoint& pos, QWidget* w);
    bool pointerInside() const;

    QBasicTimer m_hideTimer;
    QBasicTimer m_expireTimer;
    QBasicTimer m_leaveCheckTimer;
    QTextDocument* m_textDocument = nullptr;
    QWidget* m_widget = nullptr;
    QRect m_rect;
};

} // namespace MrvHelper
