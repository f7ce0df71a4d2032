/*
 * Builds the widgets of the light main surface in code and keeps them as public members. On the
 * left is a tab widget inside a ShrinkableScrollArea holding the Start, Noten and Taktstriche
 * pages; on the right is a column with a title and undo/redo row, the ScoreMiniPreview and a save
 * row. setupUi creates everything and ends by calling retranslateUi, which sets the texts and
 * addresses the tabs by index, so its indices follow the order of addTab. Some barline-page
 * controls are copied into members of their own so the tab order can be set here.
 */
#include "gui/workSurface/Ui_MainWidgetLight.h"

#include "gui/managers/HelpField.h"
#include "gui/workSurface/BarlineTabPage.h"
#include "gui/workSurface/ScoreMiniPreview.h"
#include "gui/workSurface/ScoreTabPage.h"
#include "gui/workSurface/ShrinkableScrollArea.h"
#include "mrvHelper/ActionToolButton.h"
#include "mrvHelper/FileListWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Translates in the context MainWidgetLight, so these texts are looked up under that context and
// not under the class of any widget.
QString tr(const char* text)
{
    return QCoreApplication::translate("MainWidgetLight", text);
}

QFrame* plainFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

} // namespace

// Returns the new page and hands back its layout through the reference, which every later addition
// to that page uses.
QWidget* Ui_MainWidgetLight::addPage(const char* objectName, QVBoxLayout*& layout)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(objectName));
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 16, 12, 8);
    layout->setSpacing(10);
    return page;
}

// Appends a row with an auto-raised help button at the left and a stretch to its right, and
// returns the button for the caller to keep.
QToolButton* Ui_MainWidgetLight::finishPage(QWidget* page, QVBoxLayout* layout, const char* helpName)
{
    auto* row = new QHBoxLayout;
    auto* help = new QToolButton(page);
    help->setObjectName(QLatin1String(helpName));
    help->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    help->setAutoRaise(true);
    row->addWidget(help);
    row->addStretch(1);
    layout->addLayout(row);
    return help;
}

void Ui_MainWidgetLight::setupUi(QWidget* surface)
{
    // A name the caller has already set is kept.
    if (surface->objectName().isEmpty())
        surface->setObjectName(QStringLiteral("MainWidgetLight"));
    auto* top = new QVBoxLayout(surface);
    top->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    top->addLayout(row);

    tabMain = new QTabWidget(surface);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    tabMain->setUsesScrollButtons(false);
    tabMain->setElideMode(Qt::ElideNone);
    // The style sheet draws the tab texts bold; the tab bar measures them in the same font.
    QFont tabFont = tabMain->tabBar()->font();
    tabFont.setBold(true);
    tabMain->tabBar()->setFont(tabFont);
    // The tallest and the widest page would set the window's least size; on a small screen the pages
    // scroll instead, and the preview column with its buttons stays in reach.
    auto* tabScroll = new ShrinkableScrollArea(tabMain, surface);
    tabScroll->setObjectName(QStringLiteral("scrTabMain"));
    row->addWidget(tabScroll);

    // Filled by addPage for each page built here.
    QVBoxLayout* layout = nullptr;
    tabPageStart = addPage("tabPageStart", layout);
    label_10 = new QLabel(tabPageStart);
    label_10->setObjectName(QStringLiteral("label_10"));
    label_10->setWordWrap(true);
    layout->addWidget(label_10);
    layout->addSpacing(8);
    buFileOpen = new MrvHelper::ActionToolButton(tabPageStart);
    buFileOpen->setObjectName(QStringLiteral("buFileOpen"));
    buFileOpen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(buFileOpen, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    groupBox_14 = new QGroupBox(tabPageStart);
    groupBox_14->setObjectName(QStringLiteral("groupBox_14"));
    auto* groupLayout = new QVBoxLayout(groupBox_14);
    liRecentFiles = new MrvHelper::FileListWidget(groupBox_14);
    liRecentFiles->setObjectName(QStringLiteral("liRecentFiles"));
    // The recent-files list takes no focus, selects nothing and never shows a horizontal scroll
    // bar; long entries are shortened in the middle.
    liRecentFiles->setFocusPolicy(Qt::NoFocus);
    liRecentFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liRecentFiles->setSelectionMode(QAbstractItemView::NoSelection);
    liRecentFiles->setTextElideMode(Qt::ElideMiddle);
    groupLayout->addWidget(liRecentFiles);
    // With stretch 1 the list takes the page's spare height.
    layout->addWidget(groupBox_14, 1);
    buHelpStart = finishPage(tabPageStart, layout, "buHelpStart");
    tabMain->addTab(tabPageStart, QString());

    // The Noten page builds its own controls; like every tab it is added without text and named in
    // retranslateUi.
    tabPageScore = new ScoreTabPage;
    tabMain->addTab(tabPageScore, QString());

    tabPageBarlines = new BarlineTabPage;
    tabPageBarlines->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // These aliases let the tab order below reach into the barline page.
    spMusicTimeNum = tabPageBarlines->spMusicTimeNum;
    cbMusicTimeDenom = tabPageBarlines->cbMusicTimeDenom;
    buDeleteMarkers = tabPageBarlines->buDeleteMarkers;
    buHelpBarlines = tabPageBarlines->buHelpBarlines;
    tabMain->addTab(tabPageBarlines, QString());

    // The Layout, Tempo and Export pages are made by the surface around its export settings.

    // The preview column takes all extra width.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    row->addLayout(column, 1);

    // The title row centres its label between two stretches, with undo and redo at its right end.
    frmPreviewTop = plainFrame(surface, "frmPreviewTop");
    auto* topRow = new QHBoxLayout(frmPreviewTop);
    topRow->setContentsMargins(0, 4, 0, 4);
    topRow->addStretch(1);
    label = new QLabel(frmPreviewTop);
    label->setObjectName(QStringLiteral("label"));
    topRow->addWidget(label);
    topRow->addStretch(1);
    buUndo = new MrvHelper::ActionToolButton(frmPreviewTop);
    buUndo->setObjectName(QStringLiteral("buUndo"));
    buUndo->setAutoRaise(true);
    topRow->addWidget(buUndo);
    buRedo = new MrvHelper::ActionToolButton(frmPreviewTop);
    buRedo->setObjectName(QStringLiteral("buRedo"));
    buRedo->setAutoRaise(true);
    topRow->addWidget(buRedo);
    column->addWidget(frmPreviewTop);

    frmPreview = plainFrame(surface, "frmPreview");
    // Expanding, together with stretch 1 in the column, gives the preview all the column's spare
    // height; the rows above and below keep their own height.
    frmPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* previewLayout = new QVBoxLayout(frmPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    viewPreview = new ScoreMiniPreview(frmPreview);
    viewPreview->setObjectName(QStringLiteral("viewPreview"));
    previewLayout->addWidget(viewPreview);
    column->addWidget(frmPreview, 1);

    frame = plainFrame(surface, "frame");
    auto* bottomRow = new QHBoxLayout(frame);
    bottomRow->setContentsMargins(0, 8, 0, 0);
    // The leading stretch pushes the help field and the save button to the right.
    bottomRow->addStretch(1);
    hfFileSave = new HelpField(frame);
    hfFileSave->setObjectName(QStringLiteral("hfFileSave"));
    hfFileSave->setMinimumSize(16, 16);
    bottomRow->addWidget(hfFileSave);
    buFileSave = new MrvHelper::ActionToolButton(frame);
    buFileSave->setObjectName(QStringLiteral("buFileSave"));
    buFileSave->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bottomRow->addWidget(buFileSave);
    frameLayout = bottomRow;
    column->addWidget(frame);

    // Two chains are set: the Start and barline controls after the tab bar, and the preview column
    // from undo to save. The preview has no focus policy from its own constructor, so tabbing
    // passes over it.
    QWidget::setTabOrder(tabMain, buFileOpen);
    QWidget::setTabOrder(buFileOpen, buHelpStart);
    QWidget::setTabOrder(buHelpStart, spMusicTimeNum);
    QWidget::setTabOrder(spMusicTimeNum, cbMusicTimeDenom);
    QWidget::setTabOrder(cbMusicTimeDenom, buDeleteMarkers);
    QWidget::setTabOrder(buDeleteMarkers, buHelpBarlines);
    QWidget::setTabOrder(buUndo, buRedo);
    QWidget::setTabOrder(buRedo, viewPreview);
    QWidget::setTabOrder(viewPreview, buFileSave);

    // The texts are set only now, when every widget they go to exists.
    retranslateUi(surface);
    // The surface opens on the Start page.
    tabMain->setCurrentIndex(0);
}

void Ui_MainWidgetLight::retranslateUi(QWidget*)
{
    // Indices 0 to 2 are the three pages added in setupUi; pages the surface adds later are not
    // named here.
    tabMain->setTabText(0, tr("Start"));
    tabMain->setTabText(1, tr("Noten"));
    tabMain->setTabText(2, tr("Taktstriche"));

    label_10->setText(tr("<i>morvane notara</i> erkennt den Inhalt von Audio-Dateien und setzt ihn in Noten um."));
    buFileOpen->setText(tr("Audio-Datei oder Projekt &öffnen..."));
    groupBox_14->setTitle(tr("Zuletzt geöffnet"));

    buHelpStart->setText(tr("Hilfe"));

    label->setText(tr("<b>Ergebnis</b>"));
    buUndo->setText(QStringLiteral("..."));
    buRedo->setText(QStringLiteral("..."));
    buFileSave->setText(tr("Projekt speichern"));
}
