/*
 * Builds two switches with help fields and maps each switch onto one flag of the bound view's
 * RecogViewSettings. adapt binds the page through bindSidePage and copies the view's flags into
 * the switches. A toggle goes the other way through setViewFlag, which writes the whole settings
 * back to the view.
 */
#include "gui/workSurface/BeatHelperWidget.h"

#include "gui/managers/HelpField.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/sidePageEdit.h"
#include "gui/workSurface/tabPageTools.h"
#include "mrvHelper/Switch.h"

#include <QGridLayout>
#include <QSignalBlocker>

BeatHelperWidget::BeatHelperWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    setObjectName(QStringLiteral("BeatHelperWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto* grid = new QGridLayout(this);
    // Each call fills one grid row: the switch in column 0 and its help field in column 1. The
    // stretch on column 2 keeps both at the left.
    auto addRow = [this, grid](int row, const char* switchName, const QString& text, const char* fieldName,
                               const QString& help, MrvHelper::Switch*& sw, HelpField*& field) {
        sw = named(new MrvHelper::Switch(text, this), switchName);
        field = named(new HelpField(this), fieldName);
        field->setMinimumSize(16, 16);
        field->setHelpText(help);
        grid->addWidget(sw, row, 0);
        grid->addWidget(field, row, 1);
        grid->setColumnStretch(2, 1);
    };
    addRow(0, "chkMusicAccents", tr("Musikalische Akzente"), "hfMusicAccents",
           tr("<p>Zeigt musikalische Akzente an, bei denen sich vermutlich eine Schlaggrenze oder ein Taktstrich "
              "befindet</p>"),
           chkMusicAccents, hfMusicAccents);
    addRow(1, "chkTempoCurve", tr("Tempokurve"), "hfTempoCurve", tr("<p>Zeigt den zeitlichen Tempoverlauf an</p>"),
           chkTempoCurve, hfTempoCurve);
    connect(chkMusicAccents, &MrvHelper::Switch::toggled, this, &BeatHelperWidget::on_chkMusicAccents);
    connect(chkTempoCurve, &MrvHelper::Switch::toggled, this, &BeatHelperWidget::on_chkTempoCurve);
    setRubricTitle(tr("Grafische Hilfen"));
    setRubricExpanded(true);
    // Starts hidden; adapt passes the page and the bar-line mode to bindSidePage.
    hide();
}

void BeatHelperWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // When bindSidePage answers false, nothing more is read from the view.
    if (!bindSidePage(this, view, RecogView::DisplayBarLines, m_view, m_doc))
        return;
    const RecogViewSettings& settings = view->viewSettings();
    // The blockers keep setChecked from firing the slots, which would write the same settings
    // straight back to the view.
    const QSignalBlocker blockAccents(chkMusicAccents);
    const QSignalBlocker blockTempo(chkTempoCurve);
    chkMusicAccents->setChecked(settings.showMusicAccents);
    chkTempoCurve->setChecked(settings.showTempoCurve);
}

void BeatHelperWidget::on_chkMusicAccents(bool bChecked)
{
    setViewFlag(&RecogViewSettings::showMusicAccents, bChecked);
}

void BeatHelperWidget::on_chkTempoCurve(bool bChecked)
{
    setViewFlag(&RecogViewSettings::showTempoCurve, bChecked);
}

void BeatHelperWidget::setViewFlag(bool RecogViewSettings::*flag, bool on)
{
    if (!m_view)
        return;
    // Copies the settings, changes one flag and writes them back, so the other settings stay as
    // the view has them. Example: on_chkTempoCurve(true) sets only showTempoCurve, whatever
    // showMusicAccents holds.
    RecogViewSettings settings = m_view->viewSettings();
    settings.*flag = on;
    m_view->setViewSettings(settings);
}
