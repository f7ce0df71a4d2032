/*
 * Implements a single pop-up tool-tip label. showText either updates the visible instance in
 * place, when the text, the widget or the area has changed, or builds a new label, whose
 * constructor deletes any earlier one. Three timers end the label's life: a 300 ms delayed hide,
 * an expiry derived from the text length, and a check once a second that closes it when the
 * pointer has left both the label and its widget area. An application-wide event filter closes it
 * on any wheel event and on presses outside it. placeTip keeps it on the screen under the pointer.
 */
#include "mrvHelper/TipLabelX.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QtMath>

namespace MrvHelper {

TipLabelX* TipLabelX::instance = nullptr;

namespace {
const int kHideDelayMs = 300;
const int kLeaveCheckMs = 1000;
}

TipLabelX::TipLabelX(const QString& text, QWidget* w, int msecDisplayTime, Qt::WindowFlags flags,
                     QTextDocument* textDocument)
    : QLabel(w, flags | Qt::Popup | Qt::BypassGraphicsProxyWidget)
{
    // Deleting the old instance runs its destructor, which clears the static pointer before this
    // label takes its place.
    delete instance;
    instance = this;

    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    ensurePolished();
    // The margin is the style's tool-tip frame width plus one.
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    // The filter sees the events of every object, so scrolling the wheel anywhere closes the tip.
    qApp->installEventFilter(this);
    // The style hint runs from 0 to 255 and is scaled to an opacity from 0 to 1; for example, 242
    // gives about 0.95.
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    setMouseTracking(true);

    reuseTip(text, msecDisplayTime, textDocument);
    setOpenExternalLinks(true);
    // A QBasicTimer repeats until stopped, so the leave check runs every second for as long as the
    // label exists.
    m_leaveCheckTimer.start(kLeaveCheckMs, this);
}

TipLabelX::~TipLabelX()
{
    // The pointer is cleared only when it still points here, so a newer label's registration
    // survives.
    if (instance == this)
        instance = nullptr;
    m_hideTimer.stop();
    m_expireTimer.stop();
    m_leaveCheckTimer.stop();
}

void TipLabelX::showText(const QPoint& pos, const QString& text, QWidget* w, const QRect& rect,
                         int msecDisplayTime, QObject* receiver, const char* member,
                         Qt::WindowFlags flags, QTextDocument* textDocument)
{
    // An invisible instance is never reused; a new label replaces it.
    if (instance && instance->isVisible()) {
        if (text.isEmpty()) {
            instance->hideTip();
            return;
        }
        const QPoint localPos = w ? w->mapFromGlobal(pos) : pos;
        // The same text, the same widget and a point still inside the rect leave the tip
        // untouched, with its timers running on.
        if (!instance->tipChanged(localPos, text, w))
            return;
        instance->reuseTip(text, msecDisplayTime, textDocument);
        instance->setTipRect(w, rect);
        instance->placeTip(pos, w);
        return;
    }
    if (text.isEmpty())
        return;

    auto* label = new TipLabelX(text, w, msecDisplayTime, flags, textDocument);
    label->setTipRect(w, rect);
    label->placeTip(pos, w);
    label->setObjectName(QStringLiteral("qtooltip_label"));
    if (member) {
        // member is a SLOT() string. Link clicks then go to that slot, and opening links
        // externally is switched off.
        connect(label, SIGNAL(linkActivated(const QString&)), receiver, member);
        label->setOpenExternalLinks(false);
    }
    label->showNormal();
}

void TipLabelX::hideText()
{
    if (instance) {
        instance->close();
        // The static pointer stays set until the deferred delete runs the destructor.
        instance->deleteLater();
    }
}

void TipLabelX::hideTip()
{
    // A pending hide is not restarted, so repeated empty texts do not postpone it.
    if (!m_hideTimer.isActive())
        m_hideTimer.start(kHideDelayMs, this);
}

void TipLabelX::hideTipImmediately()
{
    close();
    deleteLater();
}

void TipLabelX::reuseTip(const QString& text, int msecDisplayTime, QTextDocument* textDocument)
{
    m_textDocument = textDocument;
    // Only rich text wraps; plain text keeps its own line breaks.
    setWordWrap(Qt::mightBeRichText(text));
    setText(text);
    const QFontMetrics fm(font());
    QSize extra(1, 0);
    // Some fonts cut the descenders of the last line without one more row.
    if (fm.descent() == 2 && fm.ascent() >= 11)
        extra.setHeight(1);
    resize(sizeHint() + extra);
    restartExpireTimer(msecDisplayTime);
}

void TipLabelX::restartExpireTimer(int msecDisplayTime)
{
    // The default is 10 s plus 40 ms for each character beyond 100. A 250-character text stays
    // 10000 + 40×150 = 16000 ms.
    const int ms = msecDisplayTime > 0 ? msecDisplayTime
                                       : 10000 + 40 * qMax(0, text().length() - 100);
    m_expireTimer.start(ms, this);
    // Stopping the hide timer lets an updated tip cancel a pending delayed hide.
    m_hideTimer.stop();
}

void TipLabelX::setTipRect(QWidget* w, const QRect& r)
{
    // The rect is in w's coordinates, so it needs a widget. In this error case the previous widget
    // and rect are kept.
    if (!r.isNull() && !w) {
        qWarning("QToolTip::setTipRect: Cannot pass null widget if rect is set");
        return;
    }
    m_widget = w;
    m_rect = r;
}

bool TipLabelX::tipChanged(const QPoint& pos, const QString& text, QObject* o) const
{
    if (QLabel::text() != text)
        return true;
    if (o != m_widget)
        return true;
    // pos is in the widget's coordinates, because showText maps it before calling here.
    if (!m_rect.isNull())
        return !m_rect.contains(pos);
    return false;
}

QScreen* TipLabelX::tipScreen(const QPoint& pos, QWidget* w)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    // On a multi-screen virtual desktop, the screen under pos wins. If no screen lies there, the
    // primary screen is used.
    if (primary && primary->virtualSiblings().size() > 1) {
        if (QScreen* s = QGuiApplication::screenAt(pos))
            return s;
    } else if (w && w->screen()) {
        return w->screen();
    }
    return primary;
}

int TipLabelX::getTipScreen(const QPoint& pos, QWidget* w)
{
    // Returns -1 when no screen is found.
    return QGuiApplication::screens().indexOf(tipScreen(pos, w));
}

void TipLabelX::placeTip(const QPoint& pos, QWidget* w)
{
    QScreen* screen = tipScreen(pos, w);
    // Without any screen, the bounds are a square of 2^20 pixels starting at the origin.
    const QRect sr = screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
    const int tw = width();
    const int th = height();

    // The default place is 2 px right of and 16 px below the pointer. If the right edge runs past
    // the screen, the tip flips to the left of pos: with a screen ending at 1920, pos.x at 1800
    // and a width of 300, 1802+300 > 1920 gives x = 1498. A bottom overflow puts the tip 8 px
    // above pos.
    QPoint p = pos + QPoint(2, 16);
    if (p.x() + tw > sr.x() + sr.width())
        p.rx() = pos.x() - 2 - tw;
    if (p.y() + th > sr.y() + sr.height())
        p.ry() = pos.y() - 8 - th;
    // The flips can still leave the tip off screen, so clamps follow. For a tip wider than the
    // screen, the left clamp comes last and wins; for a tip taller than the screen, the bottom
    // clamp comes last and wins.
    if (p.y() < sr.y())
        p.setY(sr.y());
    if (p.x() + tw > sr.x() + sr.width())
        p.setX(sr.x() + sr.width() - tw);
    if (p.x() < sr.x())
        p.setX(sr.x());
    if (p.y() + th > sr.y() + sr.height())
        p.setY(sr.y() + sr.height() - th);
    move(p);
}

QSize TipLabelX::sizeHint() const
{
    // With a text document, the size is the widest block and the sum of block heights, plus
    // margins, twice the frame width and 9 px.
    if (!m_textDocument)
        return QLabel::sizeHint();
    QAbstractTextDocumentLayout* layout = m_textDocument->documentLayout();
    int w = 0;
    int h = 0;
    for (QTextBlock b = m_textDocument->begin(); b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        w = qMax(w, qRound(br.width()));
        h += qRound(br.height());
    }
    const QMargins m = contentsMargins();
    const int fw = frameWidth();
    return QSize(w + m.left() + m.right() + 2 * fw + 9, h - 1 + m.top() + m.bottom() + 2 * fw + 9);
}

bool TipLabelX::pointerInside() const
{
    const QPoint gp = QCursor::pos();
    if (m_widget) {
        // A null rect means the whole widget counts.
        const QRect area = m_rect.isNull() ? m_widget->rect() : m_rect;
        if (area.contains(m_widget->mapFromGlobal(gp)))
            return true;
    }
    return frameGeometry().contains(gp);
}

void TipLabelX::timerEvent(QTimerEvent* e)
{
    // The hide timer and the expiry timer both end the tip, and both are stopped before the label
    // is deleted.
    if (e->timerId() == m_hideTimer.timerId() || e->timerId() == m_expireTimer.timerId()) {
        m_hideTimer.stop();
        m_expireTimer.stop();
        hideTipImmediately();
        return;
    }
    if (e->timerId() == m_leaveCheckTimer.timerId()) {
        // Leave check: nothing happens while the pointer is over the widget area or over the label
        // itself.
        if (pointerInside())
            return;
        QWidget* w = m_widget;
        hideTipImmediately();
        // A widget with hover tracking gets a HoverLeave at the current cursor position as the tip
        // goes away.
        if (w && w->testAttribute(Qt::WA_Hover)) {
            const QPoint gp = QCursor::pos();
            QHoverEvent leave(QEvent::HoverLeave, gp, gp, Qt::NoModifier);
            QApplication::sendEvent(w, &leave);
        }
        return;
    }
    QLabel::timerEvent(e);
}

bool TipLabelX::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Only the label's own mouse events are checked. A point outside its rect is ignored, and
        // a press there closes the tip.
        if (o == this) {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint local = mapFromGlobal(me->screenPos().toPoint());
            if (!rect().contains(local)) {
                e->ignore();
                if (e->type() == QEvent::MouseButtonPress)
                    hideTipImmediately();
            }
        }
        break;
    case QEvent::Wheel:
        hideTipImmediately();
        break;
    default:
        break;
    }
    // Returning false lets every event continue to its target.
    return false;
}

void TipLabelX::mouseMoveEvent(QMouseEvent* e)
{
    QLabel::mouseMoveEvent(e);
}

void TipLabelX::paintEvent(QPaintEvent* e)
{
    {
        // The style painter lives in its own scope because a widget can have only one active
        // painter at a time.
        QStylePainter p(this);
        QStyleOptionFrame opt;
        opt.initFrom(this);
        p.drawPrimitive(QStyle::PE_PanelTipLabel, opt);
    }
    // With a document, its contents are drawn directly; otherwise QLabel paints its text.
    if (m_textDocument) {
        QPainter p(this);
        m_textDocument->drawContents(&p);
    } else {
        QLabel::paintEvent(e);
    }
}

void TipLabelX::resizeEvent(QResizeEvent* e)
{
    QStyleHintReturnMask frameMask;
    QStyleOption option;
    option.initFrom(this);
    // Styles that give tool tips a shape get the mask again on each resize.
    if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &frameMask))
        setMask(frameMask.region);
    QLabel::resizeEvent(e);
}

} // namespace MrvHelper
