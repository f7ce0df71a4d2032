/*
 * Builds a fixed-size dialog with one progress bar and one label per step text. It updates a
 * single step at a time from exchange(), which the running job calls; because the job blocks the
 * event loop, exchange() processes events itself so that Cancel can be seen.
 */
#include "gui/managers/BackgrWorkGroupDlg.h"

#include "gui/managers/IncludeIconProvider.h"
#include "gui/managers/guiTools.h"
#include "sysTools.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

BackgrWorkGroupDlg::BackgrWorkGroupDlg(const QVector<QString>& texts, const QString& heading, QWidget* parent)
    : QDialog(parent)
{
    // The icon size sets the label's height and the floor of its width, so the tick pixmap fits.
    m_iconSize = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize);
    setWindowTitle(tr("Bitte warten"));
    removeHelpField(this);

    m_heading = new QLabel(heading, this);
    m_heading->setVisible(!heading.isEmpty());

    QGridLayout* grid = new QGridLayout;
    for (int k = 0; k < texts.size(); ++k) {
        QProgressBar* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        // The bar shows the step's text instead of a percentage.
        bar->setFormat(QStringLiteral("  ") + texts[k]);
        bar->setTextVisible(true);
        bar->setValue(1);
        bar->setValue(0);
        const int textWidth = QFontMetrics(bar->font()).horizontalAdvance(bar->format());
        // A bar is at least 300 pixels wide or 1.5 times its text width, rounded: a 240-pixel text
        // gives 360.
        bar->setMinimumWidth(std::max(300, int(std::floor(1.5 * textWidth + 0.5))));

        // The label is sized with "100%", its widest text, so it does not resize as percentages
        // change; the text is cleared at the end of the constructor.
        QLabel* label = new QLabel(QStringLiteral("100%"), this);
        label->setFixedWidth(std::max(m_iconSize, label->sizeHint().width()));
        label->setMinimumHeight(m_iconSize);
        label->setAlignment(Qt::AlignCenter);

        grid->addWidget(bar, k, 0);
        grid->addWidget(label, k, 1);
        m_bars.append(bar);
        m_labels.append(label);
    }

    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &BackgrWorkGroupDlg::reject);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLabel* label : qAsConst(m_labels))
        label->setText(QString());
}

double BackgrWorkGroupDlg::now() const
{
    return getTickSecs();
}

bool BackgrWorkGroupDlg::exchange(int step, double value)
{
    const double t = now();
    // Out-of-range steps are ignored. Exactly 0 or 1 always redraws, so the start and end of a
    // step are never skipped; other values redraw only after more than 0.05 s since the last
    // redraw, so a report 0.03 s after one is dropped.
    if (step >= 0 && step < m_bars.size() && (value == 0 || value == 1 || t > m_lastUpdate + 0.05)) {
        // Rounded to whole percent: 0.456 gives 46.
        const int p = int(std::floor(100 * value + 0.5));
        m_bars[step]->setValue(p);
        if (value < 1)
            m_labels[step]->setText(QStringLiteral("%1%").arg(p));
        else
            m_labels[step]->setPixmap(getIncludeIcon(QStringLiteral("accept")).pixmap(m_iconSize, m_iconSize));
        // The repaint and the event processing run now because the job blocks the event loop;
        // processing events is also how a Cancel click reaches reject().
        repaint();
        QCoreApplication::processEvents();
        m_lastUpdate = t;
    }
    return !m_cancelled;
}

void BackgrWorkGroupDlg::reject()
{
    // The dialog stays open; only the flag changes, and exchange() and isCancelled() read it.
    m_cancelled = true;
}
