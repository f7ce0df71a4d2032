/*
 * Builds a fixed column of instruction texts and a help label that carries the long rich-text
 * explanation; nothing on this page edits the document. adapt only binds the page to a view
 * through bindSidePage, which is given the bar-line display mode. The page therefore holds no
 * state beyond the bound view and document pointers.
 */
#include "gui/workSurface/BeatManualWidget.h"

#include "gui/workSurface/HelpLabel.h"
#include "gui/workSurface/sidePageEdit.h"
#include "gui/workSurface/tabPageTools.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* wrappedLabel(const char* name, const QString& text, QWidget* parent)
{
    // Word wrap lets the texts follow the side panel's width instead of widening it.
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

BeatManualWidget::BeatManualWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    setObjectName(QStringLiteral("BeatManualWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    // The <b> tags make QLabel detect rich text, so the bold words render instead of showing as
    // tags.
    layout->addWidget(wrappedLabel("label_4", tr("Stellen Sie den <b>Takt</b> ein."), this));
    layout->addWidget(wrappedLabel("label",
                                   tr("Falls nötig: Sorgen Sie für korrekte Taktstriche und Schläge, indem Sie "
                                      "in der unteren Leiste <b>Schlagmarken</b> setzen."),
                                   this));
    layout->addWidget(wrappedLabel(
        "label_2", tr("Verwenden Sie dafür am einfachsten das <b>Taktschläge-Klopfen</b>."), this));
    layout->addWidget(
        wrappedLabel("label_3", tr("Es reicht, wenige Marken zu setzen. Den Rest macht sonarium."), this));
    // The label itself shows only the short bold text; the long HTML below becomes its help text.
    hlDetails = named(new HelpLabel(this), "hlDetails");
    hlDetails->setText(tr("<b>Details</b>"));
    // The embedded style sheet narrows paragraph margins to 0.3em. The whole text goes through tr,
    // so a translation must keep the HTML intact.
    hlDetails->setHelpText(tr(
        "<html><head><style type='text/css'> p {margin-top: 0.3em; margin-bottom: 0.3em;}</style></head><body>"
        "<h3>Grundlagen</h3><p>sonarium versucht automatisch, den Tempoverlauf in der Musik zu erkennen, und "
        "leitet daraus <b>Taktstriche</b> und <b>Schläge</b> ab (oberes Fenster 'Tonteppich und Schläge').</p>"
        "<p>Wenn das Ergebnis nicht in Ordnung ist, können Sie Taktstriche und Schläge beeinflussen, indem Sie "
        "<b>Schlagmarken</b> setzen (untere Leiste).</p><p>Eine Schlagmarke kann entweder einen Taktstrich oder "
        "einen beliebigen Schlag beschreiben (Schlagmarke markieren und Eigenschaften bearbeiten).</p><p><b>Die "
        "von Ihnen gesetzten Schlagmarken führen zu einer Einschränkung der automatisch berechneten "
        "Taktstriche/Schläge, zwingen ihnen also einen neuen Verlauf auf.</b></p><p>Es reicht daher meistens, "
        "wenige unterstützende Marken zu setzen, z.B. je zwei benachbarte Taktstrich-Marken in der Nähe des "
        "Stückanfangs, in der Mitte und am Ende. Den Rest macht sonarium.</p><h3>Schlagmarken setzen</h3><p>Hierzu "
        "haben Sie mehrere Möglichkeiten:</p><p>a) <b>Taktschläge-Klopfen</b> während des Vorspiels</p><p>b) mit "
        "der Maus in der <b>Schlagmarken-Leiste</b> (orientieren Sie sich am Tonteppich und den eingeblendeten "
        "Akzenten)</p><p>c) Ziehen der Taktstriche/Schläge im <b>oberen Fenster</b> (dabei werden automatisch "
        "neue Schlagmarken angelegt)</p><h3>Gehen Sie so vor</h3><p>- Stellen Sie den <b>Takt</b> ein.</p><p>- "
        "<b>Kontrollieren</b> Sie per Vorspiel die Taktstriche und Schläge (Metronom).</p><p>- <b>Bearbeiten</b> "
        "Sie die <b>Schlagmarken</b> so lange (siehe a, b, c), bis das Ergebnis korrekt ist.</p></body></html>"));
    layout->addWidget(hlDetails);
    setRubricTitle(tr("Anleitung"));
    setRubricExpanded(true);
    // Starts hidden; adapt passes the page and the bar-line mode to bindSidePage.
    hide();
}

void BeatManualWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // The result of bindSidePage is not needed here, because the page shows no values from the
    // view.
    bindSidePage(this, view, RecogView::DisplayBarLines, m_view, m_doc);
}
