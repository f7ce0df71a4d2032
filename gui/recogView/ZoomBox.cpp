/*
 * Keeps a line edit in step with a view's zoom and turns typed entries into zoom changes on that
 * view. adaptToView stores the view, shows calcText and disables the box when that text is empty.
 * on_editingFinished parses the entry, applies it to the RecogView and then calls adaptToView
 * again, so the shown text always comes from the view. ZoomBoxAction creates one ZoomBox per
 * container and forwards adaptToView to each box it created.
 */
#include "gui/recogView/ZoomBox.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QRegularExpression>

#include <cmath>

ZoomBox::ZoomBox(QMenu* menu, QWidget* parent)
    : QLineEdit(parent), m_meanSign(QStringLiteral("Ø")), m_menu(menu), m_actArrow(new QAction(this))
{
    // Without an icon manager the arrow action has no icon but stays connected.
    if (IconManager* icons = IconManager::current())
        m_actArrow->setIcon(icons->icon(QStringLiteral("popupArrowSmall-green")));
    connect(m_actArrow, &QAction::triggered, this, &ZoomBox::on_actArrow);
    addAction(m_actArrow, QLineEdit::TrailingPosition);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAlignment(Qt::AlignCenter);
    setToolTip(tr("<p>Zoom</p><p>Wenn einzelne Achsen verschiedene Zoomwerte haben, wird der "
                  "Durchschnitt angezeigt (%1).</p>")
                   .arg(m_meanSign));
    setStatusTip(tr("Zoom einstellen. Bei unterschiedlichen Zoomwerten in den Achsen wird der "
                    "Durchschnitt angezeigt (%1).")
                     .arg(m_meanSign));
    connect(this, &QLineEdit::editingFinished, this, &ZoomBox::on_editingFinished);
    // With no view the box starts empty and disabled.
    adaptToView(nullptr);
}

// Example: a mean of 150 gives "150%", or "Ø 150%" when the axes differ. The result is empty when
// there is no RecogView or no axis is visible.
QString ZoomBox::calcText() const
{
    if (!m_recogView)
        return QString();
    QVector<int> percents;
    int mean = -1;
    bool differ = false;
    m_recogView->getZoomPercValues(percents, mean, differ);
    if (mean < 0)
        return QString(); // no axis visible
    const QString text = QStringLiteral("%1%").arg(mean);
    return differ ? m_meanSign + QLatin1Char(' ') + text : text;
}

QString ZoomBox::calcMaxText() const
{
    // "Ø 999%" with each digit turned into '0' gives "Ø 000%", the widest text calcText can make
    // for three digits when measured with zeros.
    QString text = m_meanSign + QLatin1Char(' ') + QStringLiteral("%1%").arg(999);
    return text.replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("0"));
}

void ZoomBox::adaptToView(AbstractView* view)
{
    m_view = view;
    m_recogView = qobject_cast<RecogView*>(view);
    const QString text = calcText();
    setEnabled(!text.isEmpty());
    setText(text);
}

void ZoomBox::on_editingFinished()
{
    QString input = text();
    // Focus leaving an untouched box also ends editing; an unchanged text must not reset zooms
    // that were merely rounded for display.
    if (input == calcText())
        return;
    input = input.trimmed();
    while (input.endsWith(QLatin1Char('%')) || input.endsWith(QLatin1Char(' ')))
        input.chop(1);
    // Example: "Ø 200 %" keeps the mean sign and reduces to "200". With a current mean of 1.6,
    // every zoom is scaled by 2.0 / 1.6 = 1.25, so the ratios between axes stay the same. Without
    // the sign, "120" sets every axis to 1.2.
    const bool withMean = input.startsWith(m_meanSign);
    while (input.startsWith(m_meanSign) || input.startsWith(QLatin1Char(' ')))
        input.remove(0, 1);
    bool ok = false;
    const int percent = input.toInt(&ok);
    if (ok && percent > 0 && m_recogView) {
        // Without a visible axis there is no mean (-1) to scale from.
        const double mean = m_recogView->meanZoom();
        if (!withMean)
            m_recogView->setAllZooms(percent / 100.0);
        else if (mean > 0)
            m_recogView->scaleAllZooms((percent / 100.0) / mean);
    }
    // Also puts the computed text back after an unusable entry.
    adaptToView(m_view);
}

void ZoomBox::on_actArrow()
{
    if (m_menu)
        execWidgetMenuTimeLock(this, m_menu, true, 1);
}

QSize ZoomBox::sizeHint() const
{
    const int height = QLineEdit::sizeHint().height();
    // The extra 'W' adds slack to the text width, and 1.3 times the line height leaves room for
    // the trailing arrow action; for example, a height of 20 adds 26 pixels.
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('W') + calcMaxText());
    return QSize(width + qRound(1.3 * height), height);
}

QSize ZoomBox::minimumSizeHint() const
{
    // A width of 0 lets a crowded tool bar shrink the box below its preferred width.
    return QSize(0, QLineEdit::sizeHint().height());
}

ZoomBoxAction::ZoomBoxAction(QMenu* menu, QObject* parent) : QWidgetAction(parent), m_menu(menu)
{
}

void ZoomBoxAction::adaptToView(AbstractView* view)
{
    for (QWidget* widget : createdWidgets())
        if (auto* box = qobject_cast<ZoomBox*>(widget))
            box->adaptToView(view);
}

QWidget* ZoomBoxAction::createWidget(QWidget* parent)
{
    // Every box shares the one menu given to the action.
    return new ZoomBox(m_menu, parent);
}
