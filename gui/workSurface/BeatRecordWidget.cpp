/*
 * Builds the four tapping steps in a side-panel form. Each step gets a number, a wrapped text and,
 * where it names a sound-bar button, that button's icon. A hint and a tempo tip follow the steps.
 * The texts are fixed; adapt only binds the page through bindSidePage with the bar-line mode.
 */
#include "gui/workSurface/BeatRecordWidget.h"

#include "gui/managers/IconManager.h"
#include "gui/workSurface/sidePageEdit.h"
#include "gui/workSurface/tabPageTools.h"
#include "mrvHelper/IconLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

MrvHelper::IconLabel* iconLabel(const char* name, const char* iconName, QWidget* parent)
{
    auto* label = named(new MrvHelper::IconLabel(parent), name);
    label->setMinimumSize(16, 16);
    // Without an icon manager the label gets no icon but keeps its 16 by 16 minimum size.
    if (IconManager* icons = IconManager::current())
        label->setIcon(icons->icon(QLatin1String(iconName)));
    return label;
}

QLabel* wrappedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    // Expanding width lets the text take the row's free space next to its number and icon.
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

} // namespace

BeatRecordWidget::BeatRecordWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    setObjectName(QStringLiteral("BeatRecordWidget"));
    setWindowTitle(QStringLiteral("Form"));
    struct Step {
        const char* numberName;
        const char* textName;
        QString text;
        const char* iconObject;
        const char* iconName;
    };
    // Each step names the objects for its number label and text label; a null icon object means
    // the step has no icon.
    const Step steps[] = {
        {"label", "label_2", tr("Kontrollieren Sie die Taktstriche und Schläge akustisch mit dem <b>Metronom</b>."),
         "icPlay", "soundPlay-green"},
        {"label_3", "label_4", tr("Navigieren Sie zu einer <b>fehlerhaften Stelle</b>."), nullptr, nullptr},
        {"label_5", "label_6", tr("Starten Sie das <b>Taktschläge-Klopfen</b> und folgen Sie den Anweisungen."),
         "icRecordBeats", "soundRecordBeats"},
        {"label_9", "label_7", tr("<b>Wiederholen</b> Sie die Schritte, bis alles stimmt."), nullptr, nullptr},
    };
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    for (int row = 0; row < 4; ++row) {
        // The number is written as row + 1, so row 0 shows "1.".
        auto* number = named(new QLabel(QStringLiteral("%1.").arg(row + 1), this), steps[row].numberName);
        auto* text = wrappedLabel(steps[row].textName, steps[row].text, this);
        // The last step's texts keep the layout's default alignment.
        const Qt::Alignment align = row < 3 ? topLeft : Qt::Alignment();
        number->setAlignment(align);
        text->setAlignment(align);
        grid->addWidget(number, row, 0, align);
        grid->addWidget(text, row, 1);
        // The icon goes in column 2, aligned top-left so it stays level with the first line of a
        // wrapped text.
        if (steps[row].iconObject)
            grid->addWidget(iconLabel(steps[row].iconObject, steps[row].iconName, this), row, 2, topLeft);
    }
    layout->addLayout(grid);
    layout->addWidget(wrappedLabel("label_8",
                                   tr("Meist ist es ausreichend, einige wenige Takte zu klopfen. Z.B. einen Takt "
                                      "in der Nähe des Stückanfangs, einen in der Mitte und einen am Ende."),
                                   this));
    auto* tipRow = new QHBoxLayout;
    tipRow->addWidget(wrappedLabel(
        "label_22", tr("Tipp: Wenn Ihnen das Klopfen zu schnell oder langsam geht, ändern Sie das Tempo."), this));
    // The tempo icon is added without an alignment, unlike the step icons.
    tipRow->addWidget(iconLabel("icTempo", "tempo-green", this));
    layout->addLayout(tipRow);
    setRubricTitle(tr("Taktschläge-Klopfen"));
    setRubricExpanded(true);
    // Starts hidden; adapt passes the page and the bar-line mode to bindSidePage.
    hide();
}

void BeatRecordWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // The result of bindSidePage is not needed, because nothing on the page depends on the view's
    // data.
    bindSidePage(this, view, RecogView::DisplayBarLines, m_view, m_doc);
}
