// The recognition view's structure: construction, the widget tree, the axes, the display
// modes with their layout, titles and show actions, and the split between tone and score row.

#include "gui/recogView/RecogView.h"

#include "gui/recogView/BeatWidget.h"
#include "gui/recogView/DoubleToneSplit.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ScoreSignatureWidget.h"
#include "gui/recogView/ScoreWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ShowBackgrMenu.h"
#include "gui/recogView/ShowBeatMenu.h"
#include "gui/recogView/ShowTonesMenu.h"
#include "gui/recogView/SpecScaleWidget.h"
#include "gui/recogView/SpecWidget.h"
#include "gui/recogView/SplitWidget.h"
#include "gui/recogView/TempoScaleWidget.h"
#include "gui/recogView/TitleWidget.h"
#include "gui/recogView/TonePitchWidget.h"
#include "gui/recogView/ToneScaleWidget.h"
#include "gui/recogView/ToneWidget.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/VoiceWidget.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/keyTools.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include "mrvHelper/QMenuX.h"
#include "mrvHelper/QStackedWidgetX.h"

#include "wave/CWaveSpectrum.h"

#include "ERR.h"

#include <QAction>
#include <QGridLayout>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Grid rows and columns of the view's panes.
enum GridRow { RowTitle = 0, RowTone = 1, RowBeat = 2, RowBeatTitle = 3, RowSplit = 4, RowScore = 5, RowScoreTitle = 6, RowTimeAxis = 7 };

// Without a current IconManager an empty icon is returned, so actions are still built.
QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    return icons ? icons->icon(QString::fromLatin1(name)) : QIcon();
}

// The argument types of the view's signals, for queued connections and signal spies.
void registerSignalTypes()
{
    // The static local's initialiser makes the registrations run only once, however many views are
    // built.
    static const bool registered = [] {
        qRegisterMetaType<RecogView::DisplayMode>();
        qRegisterMetaType<RecogView::ZoomKind>();
        qRegisterMetaType<RecogView::IntensityKind>();
        qRegisterMetaType<RecogViewSettings>();
        qRegisterMetaType<RecogViewForschSettings>();
        qRegisterMetaType<RhythmTScaleState>();
        qRegisterMetaType<SoundSettings>();
        qRegisterMetaType<RecogSel>();
        qRegisterMetaType<ToneEditSettings>();
        qRegisterMetaType<QVector<RecogSelTone>>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

RecogView::RecogView(RecogDoc* doc)
    : AbstractView(doc)
    , m_lightingCol(COL_HOVER)
{
    registerSignalTypes();
    // The selection is adapted to this view before the content is recorded from it.
    adaptSelToView(m_sel);
    m_selContent.set(m_sel, doc);
    m_doubleToneSplit.reset(new DoubleToneSplit(this));
    // The split info is computed before any pane is built, because rectForTone reads it for every
    // tone box.
    m_doubleToneSplit->calc();

    connect(doc, &AbstractDoc::si_changed, this, &RecogView::on_docChanged);
    connect(doc, &RecogDoc::si_playCursorChanged, this, &RecogView::on_playCursorChanged);
    connect(doc->editor.get(), &RecogEditor::si_finishingChanged, this, &RecogView::on_docFinishingChanged);
    connect(&ViewServices::instance(), &ViewServices::si_currViewChanged, this, &RecogView::on_currViewChanged);

    // Order matters: createWidgets adds the show actions to a title bar and passes axis pointers
    // to the panes, and createGrid places the widgets, so actions and axes must exist first.
    createActionsAndMenus();
    createAxes();
    createWidgets();
    createGrid();

    // The first layout is applied directly, with no right edge to keep.
    adaptDisplayLayout(false);
    adaptActionsAndMenus();
    setFocusPolicy(Qt::ClickFocus);
    // The view registers with ViewServices only once it is complete, and takes its timer after
    // that.
    ViewServices::instance().registerView(this);
    connect(&ViewServices::instance(), &ViewServices::si_timer, this, &RecogView::on_timer);
}

RecogView::~RecogView()
{
    // A drag in one of the panes ends while the view is still whole, so that it gives back what
    // it holds of the view, the mouse cursor and the document's editor.
    ObjManager* dragging = ObjManager::trackingManag();
    // Only a drag whose host lies inside this view is cancelled; a drag in another view goes on.
    if (dragging && isAncestorOf(dragging->host()))
        dragging->cancelTracking();
    // The score pane's own tone drag is ended too.
    m_scoreWidget->cancelToneTracking();
    ViewServices::instance().unregisterView(this);
}

// The view is built with a RecogDoc, so the document pointer is cast without a check.
RecogDoc* RecogView::doc() const { return static_cast<RecogDoc*>(AbstractView::doc()); }

void RecogView::createAxes()
{
    struct AxisDef {
        Qt::Orientation orientation;
        ScrollZoomWidget::UnderZoomMode underZoom;
    };
    // One entry per slot of m_axes: the first is horizontal and the other three vertical, each
    // with its under-zoom mode.
    const AxisDef defs[4] = {{Qt::Horizontal, ScrollZoomWidget::UnderZoomAtStart},
                             {Qt::Vertical, ScrollZoomWidget::UnderZoomAtEnd},
                             {Qt::Vertical, ScrollZoomWidget::UnderZoomAtEnd},
                             {Qt::Vertical, ScrollZoomWidget::UnderZoomAtStart}};
    for (int kind = 0; kind < 4; ++kind) {
        ScrollZoomWidget* a = new ScrollZoomWidget(this);
        a->setOrientation(defs[kind].orientation);
        a->setUnderZoomMode(defs[kind].underZoom);
        configScrollZoomWidget(a);
        // Each axis starts at scroll 0 and zoom 1.0 until adaptScrZ gives it its real total.
        a->setScrollZoom(0, 1.0);
        m_axes[kind] = a;
    }
    adaptScrZ();
    // Connections come after the initial totals are set, so the setup sends no updates to the
    // view; adaptAxes is then called directly.
    for (ScrollZoomWidget* a : m_axes)
        connect(a, &ScrollZoomWidget::si_update, this, &RecogView::on_scrZUpdate);
    adaptAxes();
}

void RecogView::createWidgets()
{
    m_voiceWidget = new VoiceWidget(this);
    // Panes that show the same dimension get the same axis object, so scrolling or zooming one
    // moves them all together.
    m_toneWidget = new ToneWidget(this, axis(ZoomTime), axis(ZoomPitch));
    m_toneScaleWidget = new ToneScaleWidget(this, axis(ZoomPitch));
    m_tempoScaleWidget = new TempoScaleWidget(this, axis(ZoomPitch));
    m_tonePitchWidget = new TonePitchWidget(this, axis(ZoomPitch));
    m_specWidget = new SpecWidget(this, axis(ZoomTime), axis(ZoomFrq));
    m_specScaleWidget = new SpecScaleWidget(this, axis(ZoomFrq));
    m_beatWidget = new BeatWidget(this, axis(ZoomTime));
    m_beatLWidget = new QFrame(this);
    m_beatLWidget->setObjectName("beatLWidget");
    m_beatRWidget = new QFrame(this);
    m_beatRWidget->setObjectName("beatRWidget");
    m_scoreWidget = new ScoreWidget(this, axis(ZoomTime), axis(ZoomScore));
    m_scoreSigWidget = new ScoreSignatureWidget(this, axis(ZoomScore));

    m_toneSpecTitle = new TitleWidget(this);
    m_toneSpecTitle->setObjectName("toneSpecTitleW");
    // The three show actions sit in the title bar above the tone or spectrum pane.
    for (QAction* action : {m_actShowBackgr, m_actShowBeat, m_actShowTones})
        m_toneSpecTitle->addAction(action, true);
    m_vertAxisTitle = new TitleWidget(this);
    m_tonePitchTitle = new TitleWidget(this);
    m_beatTitle = new TitleWidget(this);
    m_beatTitle->setObjectName("beatTitleW");
    m_scoreTitle = new TitleWidget(this);
    m_scoreTitle->setObjectName("scoreTitleW");

    m_splitWidget = new SplitWidget(this);
    connect(m_splitWidget, &SplitWidget::si_splitStart, this, &RecogView::on_splitStart);
    connect(m_splitWidget, &SplitWidget::si_splitMove, this, &RecogView::on_splitMove);
    connect(m_splitWidget, &SplitWidget::si_splitEnd, this, &RecogView::on_splitEnd);

    // Each stack holds the alternatives for one grid cell; applyLayoutOfMode picks the current
    // page per display mode.
    m_mainStack = new MrvHelper::QStackedWidgetX(this);
    m_mainStack->addWidget(m_toneWidget);
    m_mainStack->addWidget(m_specWidget);
    m_scaleStack = new MrvHelper::QStackedWidgetX(this);
    m_scaleStack->setAutoResize(true);
    m_scaleStack->addWidget(m_toneScaleWidget);
    m_scaleStack->addWidget(m_tempoScaleWidget);
    m_scaleStack->addWidget(m_specScaleWidget);
    m_vertAxisStack = new MrvHelper::QStackedWidgetX(this);
    m_vertAxisStack->setAutoResize(true);
    m_vertAxisStack->addWidget(axis(ZoomPitch));
    m_vertAxisStack->addWidget(axis(ZoomFrq));
}

// Four columns: 0 the scales, 1 the pitch ranges, 2 the main content, 3 the vertical axes. Rows
// follow GridRow, and the spanning widgets cover columns 0 to 3.
void RecogView::createGrid()
{
    m_gridWidget = new QWidget(this);
    m_grid = new QGridLayout(m_gridWidget);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->addWidget(m_vertAxisTitle, RowTitle, 0);
    m_grid->addWidget(m_tonePitchTitle, RowTitle, 1);
    m_grid->addWidget(m_toneSpecTitle, RowTitle, 2, 1, 2);
    m_grid->addWidget(m_scaleStack, RowTone, 0);
    m_grid->addWidget(m_tonePitchWidget, RowTone, 1);
    m_grid->addWidget(m_mainStack, RowTone, 2);
    m_grid->addWidget(m_vertAxisStack, RowTone, 3);
    m_grid->addWidget(m_beatLWidget, RowBeat, 0, 1, 2);
    m_grid->addWidget(m_beatWidget, RowBeat, 2);
    m_grid->addWidget(m_beatRWidget, RowBeat, 3);
    m_grid->addWidget(m_beatTitle, RowBeatTitle, 0, 1, 4);
    m_grid->addWidget(m_splitWidget, RowSplit, 0, 1, 4);
    m_grid->addWidget(m_scoreSigWidget, RowScore, 0, 1, 2);
    m_grid->addWidget(m_scoreWidget, RowScore, 2);
    m_grid->addWidget(axis(ZoomScore), RowScore, 3);
    m_grid->addWidget(m_scoreTitle, RowScoreTitle, 0, 1, 4);
    m_grid->addWidget(axis(ZoomTime), RowTimeAxis, 0, 1, 4);
    // Only the content column stretches; the others keep their own widths.
    m_grid->setColumnStretch(2, 1);

    // The voice widget sits left of the grid with a 1:2 stretch and cannot be collapsed by the
    // splitter.
    m_voiceSplitter = new QSplitter(Qt::Horizontal, this);
    m_voiceSplitter->setChildrenCollapsible(false);
    m_voiceSplitter->addWidget(m_voiceWidget);
    m_voiceSplitter->addWidget(m_gridWidget);
    m_voiceSplitter->setStretchFactor(0, 1);
    m_voiceSplitter->setStretchFactor(1, 2);

    QVBoxLayout* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The display-mode bar is added only when ViewServices provides one for this view.
    if (QWidget* bar = ViewServices::instance().displayModeBar(this))
        box->addWidget(bar);
    box->addWidget(m_voiceSplitter);
}

void RecogView::createActionsAndMenus()
{
    struct ActionDef {
        QAction*& action;
        const char* icon;
        void (RecogView::*slot)(bool);
        MrvHelper::PopupWidget* menu;
    };
    m_showBackgrMenu = new ShowBackgrMenu;
    m_showBeatMenu = new ShowBeatMenu;
    m_showTonesMenu = new ShowTonesMenu;
    // Each action is checkable and carries an icon, its popup menu and the slot that its toggled
    // signal drives.
    const ActionDef defs[3] = {{m_actShowBackgr, "specCarpet", &RecogView::on_actShowBackgr, m_showBackgrMenu},
                               {m_actShowBeat, "beat", &RecogView::on_actShowBeat, m_showBeatMenu},
                               {m_actShowTones, "tones", &RecogView::on_actShowTones, m_showTonesMenu}};
    for (const ActionDef& def : defs) {
        // The actions start without text; the background action's text depends on the display mode
        // and is set in adaptActionsAndMenus.
        def.action = new QAction(namedIcon(def.icon), QString(), this);
        def.action->setCheckable(true);
        def.action->setMenu(MrvHelper::createWidgetMenuX(def.menu, this));
        connect(def.action, &QAction::toggled, this, def.slot);
    }
    m_actShowBeat->setText(tr("Anzeige Ta&ktelemente"));
    m_actShowBeat->setStatusTip(tr("Anzeige-Einstellungen zu den Taktelementen"));
    m_actShowTones->setText(tr("Anzeige &erkannte Töne"));
    m_actShowTones->setStatusTip(tr("Anzeige-Einstellungen zu den erkannten Tönen"));
}

void RecogView::adaptActionsAndMenus()
{
    const bool spec = m_displayMode == DisplayAudioEditSpec;
    m_actShowBackgr->setText(spec ? tr("Anzeige &Spektrum") : tr("Anzeige &Tonteppich"));
    m_actShowBackgr->setStatusTip(spec ? tr("Anzeige-Einstellungen zum Spektrum")
                                       : tr("Anzeige-Einstellungen zum Tonteppich"));
    m_actShowBackgr->setToolTip(QString());
    appendShortcutsToTooltip(m_actShowBackgr, QString(), -1);

    // The checks are set under a QSignalBlocker, so syncing from the settings does not fire
    // toggled and write the same settings back through setViewFlag.
    const QPair<QAction*, bool> checks[3] = {{m_actShowBackgr, m_viewSettings.showBackgr},
                                             {m_actShowBeat, m_viewSettings.showBeatElems},
                                             {m_actShowTones, m_viewSettings.showTones}};
    for (const auto& check : checks) {
        const QSignalBlocker blocker(check.first);
        check.first->setChecked(check.second);
    }
    // The tones action is shown only in the modes where tones are visible.
    m_actShowTones->setVisible(areTonesVisible());
    m_showBackgrMenu->adaptToView(this);
    m_showBeatMenu->adaptToView(this);
    m_showTonesMenu->adaptToView(this);
}

// ---- Display modes --------------------------------------------------------------------------

void RecogView::setDisplayMode(DisplayMode mode)
{
    // Values outside DisplayVoices..DisplayAudioEditSpec are reported through ERR.
    if (mode < DisplayVoices || mode > DisplayAudioEditSpec)
        ERR("RecogView::setDisplayMode - Invalid display mode");
    // Setting the current mode again does nothing, not even a layout pass.
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    // The last audio-edit mode is remembered whenever one of the two is entered.
    if (mode == DisplayAudioEditCarpet || mode == DisplayAudioEditSpec)
        m_lastAudioEditMode = mode;
    adaptDisplayLayout(true);
    adaptActionsAndMenus();
    emit si_displayModeChanged(mode);
    // Entering bar-lines mode switches on beat elements, bar lines and beat lines.
    if (mode == DisplayBarLines) {
        RecogViewSettings settings = m_viewSettings;
        settings.showBeatElems = true;
        settings.showBarLines = true;
        settings.showBeatLines = true;
        setViewSettings(settings);
    }
    setSelection(m_sel, false, ScrollAllButAlways);
}

void RecogView::setLastAudioEditMode(DisplayMode mode)
{
    // While an audio-edit mode is active, the current mode stands and the call is ignored.
    if (m_displayMode != DisplayAudioEditCarpet && m_displayMode != DisplayAudioEditSpec)
        m_lastAudioEditMode = mode;
}

bool RecogView::areTonesRelevant() const
{
    return m_displayMode == DisplayVoices || m_displayMode == DisplayRecog || m_displayMode == DisplayPostProcess;
}

bool RecogView::areTonesVisible() const
{
    return m_displayMode == DisplayRecog || m_displayMode == DisplayPostProcess;
}

bool RecogView::isVoiceWidgetVisible() const
{
    return m_displayMode == DisplayVoices || m_viewSettings.voicesAlwaysVisible;
}

bool RecogView::isBeatWidgetVisible() const
{
    // The beat pane shows always in bar-lines mode, and in every mode except voices when bar lines
    // are always editable.
    return m_displayMode == DisplayBarLines ||
           (m_displayMode != DisplayVoices && m_viewSettings.barLinesAlwaysEditable);
}

bool RecogView::isScoreWidgetVisible() const { return areTonesVisible(); }

void RecogView::adaptDisplayLayout(bool keepRightEdge)
{
    // When updates are already off, as while an earlier call's timer is pending, the layout is
    // applied directly and that timer restores the edge and updates.
    if (!keepRightEdge || !updatesEnabled()) {
        applyLayoutOfMode();
        return;
    }
    setUpdatesEnabled(false);
    // The time axis's right edge is kept across the layout change and restored once the new sizes
    // are known.
    const double x2 = axis(ZoomTime)->x2();
    applyLayoutOfMode();
    // The new layout has its sizes only after the pending layout requests ran.
    QTimer::singleShot(50, this, [this, x2]() {
        scrollXToX2(x2);
        setUpdatesEnabled(true);
    });
}

void RecogView::applyLayoutOfMode()
{
    const DisplayMode mode = m_displayMode;
    // The voices mode hides the whole grid and shows only the voice widget.
    if (mode == DisplayVoices) {
        m_gridWidget->hide();
        m_voiceWidget->show();
        adaptTitles();
        return;
    }
    const bool tones = areTonesVisible();
    const bool spec = mode == DisplayAudioEditSpec;
    // The pitch-range pane and its title show only in recognition mode; the score, its title and
    // the split bar show wherever tones are visible.
    m_tonePitchTitle->setVisible(mode == DisplayRecog);
    m_tonePitchWidget->setVisible(mode == DisplayRecog);
    m_beatTitle->setVisible(mode == DisplayBarLines);
    m_scoreTitle->setVisible(tones);
    m_splitWidget->setVisible(tones);

    m_mainStack->setCurrentWidget(spec ? static_cast<QWidget*>(m_specWidget) : m_toneWidget);
    // The spectrum mode uses the frequency scale; bar-lines mode with the tempo curve uses the
    // tempo scale; all others use the tone scale.
    if (spec)
        m_scaleStack->setCurrentWidget(m_specScaleWidget);
    else if (mode == DisplayBarLines && m_viewSettings.showTempoCurve)
        m_scaleStack->setCurrentWidget(m_tempoScaleWidget);
    else
        m_scaleStack->setCurrentWidget(m_toneScaleWidget);
    m_vertAxisStack->setCurrentWidget(axis(spec ? ZoomFrq : ZoomPitch));

    const bool beat = isBeatWidgetVisible();
    // The beat pane and its two corner frames show and hide together, so the columns stay aligned.
    for (QWidget* w : {static_cast<QWidget*>(m_beatWidget), static_cast<QWidget*>(m_beatLWidget), static_cast<QWidget*>(m_beatRWidget)})
        w->setVisible(beat);
    adaptSplitLayout();
    m_scoreWidget->setVisible(tones);
    m_scoreSigWidget->setVisible(tones);
    // The axis' own setVisible(a, b) hides the widget's.
    static_cast<QWidget*>(axis(ZoomScore))->setVisible(tones);
    // Outside the voices mode the voice widget shows only when the setting keeps it always
    // visible.
    m_voiceWidget->setVisible(m_viewSettings.voicesAlwaysVisible);
    m_gridWidget->show();
    adaptTitles();
}

void RecogView::adaptTitles()
{
    const DisplayMode mode = m_displayMode;
    QString title;
    QString help;
    switch (mode) {
    case DisplayRecog:
    case DisplayPostProcess:
        // The recognition and post-processing modes share one title and help text.
        title = tr("↓ Tonteppich und erkannte Töne");
        help = tr("<p>Der <b>Tonteppich</b> ist eine passive Hintergrundgrafik, die das Tongewebe in der Musik zeigt.</p>"
                  "<p>Auf ihm liegen die <b>erkannten Töne</b> (Tonkästchen): Dies sind Objekte, die veränderbar sind "
                  "(durch die Erkennung oder Nachbearbeitung). Sie haben einen zeitlichen Anfang und Ende und "
                  "entsprechen dem angezeigten Notenbild.</p>");
        break;
    case DisplayAudioEditSpec:
        title = tr("↓ Spektrum");
        help = tr("<p>Das <b>Spektrum</b> zeigt den Klang in der Musik (zeigt im Unterschied zum Tonteppich auch "
                  "Obertöne).</p><p>Sie können <b>Boxen</b> auf das Spektrum legen, um den Klang zu verändern.</p>");
        break;
    case DisplayBarLines:
        title = tr("↓ Tonteppich und Schläge");
        help = tr("<p>Der <b>Tonteppich</b> zeigt das Tongewebe in der Musik.</p><p>Außerdem sehen Sie "
                  "<b>Taktstriche</b> und <b>Schläge</b>, die Sie durch die Marken in der unteren Leiste beeinflussen "
                  "können.</p>");
        break;
    case DisplayAudioEditCarpet:
        title = tr("↓ Tonteppich");
        help = tr("<p>Der <b>Tonteppich</b> zeigt das Tongewebe in der Musik.</p><p>Sie können <b>Boxen</b> auf "
                  "den Tonteppich legen, um den Klang zu verändern.</p>");
        break;
    case DisplayVoices:
        // The voices mode sets a title but leaves the help text empty.
        title = tr("↓ Tonteppich");
        break;
    }
    m_toneSpecTitle->setTitle(title);
    m_toneSpecTitle->setHelpText(help);

    // The vertical-axis title follows the same choice as the scale stack in applyLayoutOfMode.
    if (mode == DisplayBarLines && m_viewSettings.showTempoCurve)
        m_vertAxisTitle->setTitle(tr("↓ Tempo"));
    else if (mode == DisplayAudioEditSpec)
        m_vertAxisTitle->setTitle(tr("↓ Frequenz"));
    else
        m_vertAxisTitle->setTitle(tr("↓ Tonhöhe"));

    m_tonePitchTitle->setTitle(tr("↓ ...bereiche"));
    m_tonePitchTitle->setHelpText(tr("<p><b>Tonhöhenbereiche</b> der Stimmen</p><p>Helfen Sie sonarium bei der "
                                     "Aufteilung der Töne auf die Stimmen, indem Sie die Bereiche sinnvoll "
                                     "anpassen.</p>"));
    m_beatTitle->setTitle(tr("↑ Schlagmarken"));
    m_beatTitle->setHelpText(tr("<p>Die <b>Schlagmarken</b> beeinflussen die zeitliche Position der Taktstriche "
                                "und Schläge.</p>"));
    m_scoreTitle->setTitle(tr("↑ Notenbild"));
    m_scoreTitle->setHelpText(tr("<p>Das <b>Notenbild</b> entsteht aus den erkannten Tönen (Tonkästchen), die Sie "
                                 "im oberen Fenster sehen.</p><p>Indem Sie dort die Kästchen ändern, passt sich "
                                 "automatisch das Notenbild an - und umgekehrt.</p>"));
}

QWidget* RecogView::mainStackPage() const { return m_mainStack->currentWidget(); }

QWidget* RecogView::scaleStackPage() const { return m_scaleStack->currentWidget(); }

QWidget* RecogView::vertAxisStackPage() const { return m_vertAxisStack->currentWidget(); }

// ---- Show actions ------------------------------------------------------------------------------

void RecogView::on_actShowBackgr(bool bShow) { setViewFlag(&RecogViewSettings::showBackgr, bShow); }

void RecogView::on_actShowBeat(bool bShow) { setViewFlag(&RecogViewSettings::showBeatElems, bShow); }

void RecogView::on_actShowTones(bool bShow) { setViewFlag(&RecogViewSettings::showTones, bShow); }

void RecogView::setViewFlag(bool RecogViewSettings::*flag, bool on)
{
    // The whole settings object is copied, changed in one member through the pointer to member,
    // and passed on, so setViewSettings sees a single change.
    RecogViewSettings settings = m_viewSettings;
    settings.*flag = on;
    setViewSettings(settings);
}

// ---- Split between tone row and score row ------------------------------------------------------

void RecogView::adaptSplitLayout()
{
    // In voices mode the grid is hidden, so its stretches are left as they are.
    if (m_displayMode == DisplayVoices)
        return;
    m_grid->setRowStretch(RowTone, m_toneRowStretch);
    // The score row gets no stretch while the score is hidden, so the tone row takes all the
    // height.
    m_grid->setRowStretch(RowScore, areTonesVisible() ? m_scoreRowStretch : 0);
}

int RecogView::gridToneRowStretch() const { return m_grid->rowStretch(RowTone); }

int RecogView::gridScoreRowStretch() const { return m_grid->rowStretch(RowScore); }

void RecogView::on_splitStart()
{
    // The pane heights in pixels at the start of a split drag; the moves use them as stretch
    // factors.
    m_splitStartToneH = m_mainStack->height();
    m_splitStartScoreH = m_scoreWidget->height();
}

void RecogView::on_splitMove(int dy)
{
    // Using pixel heights as stretches makes the ratio match the wanted heights, e.g. tone 300 and
    // score 200 with dy 50 give 350:150. Each stretch stays at least 1; from dy 200 on the score
    // row keeps stretch 1.
    m_toneRowStretch = std::max(1, m_splitStartToneH + dy);
    m_scoreRowStretch = dy < m_splitStartScoreH ? m_splitStartScoreH - dy : 1;
    adaptSplitLayout();
}

void RecogView::on_splitEnd() {}

// ---- Other widgets ------------------------------------------------------------------------------

void RecogView::setClef(int staff, const Clef& clef) { m_voiceWidget->setClef(staff, clef); }

Clef RecogView::clef(int staff) const { return m_voiceWidget->clef(staff); }

DoubleToneSplitInfo RecogView::doubleToneSplitInfo(int voice, int index, bool onRhythmTime) const
{
    return onRhythmTime ? m_doubleToneSplit->splitInfoRhythmT(voice, index)
                        : m_doubleToneSplit->splitInfoSample(voice, index);
}

bool RecogView::isOnScreen(const QWidget* widget) const { return widget->isVisible(); }

// ---- Axes -----------------------------------------------------------------------------------------

void RecogView::adaptScrZ()
{
    const RecogDoc* d = doc();
    const CWaveSpectrum* spec = d->spectra[0].get();
    // An axis refuses an empty range; a document always has frames and keys, but the view must
    // not end the program should one arrive without.
    axis(ZoomTime)->setTotalX(0, std::max(1, d->numSamples), ScrollZoomWidget::ConserveX1);
    // The pitch axis has 10 units per key.
    axis(ZoomPitch)->setTotalX(0, std::max(1, d->numKeys) * 10, ScrollZoomWidget::ConserveCenter);
    axis(ZoomFrq)->setTotalX(0, std::max(1, spec ? spec->getNumFrqs() : 1), ScrollZoomWidget::ConserveCenter);
    const double systemMm = d->voiceTable.systemHeightMm(false, false);
    // The score axis covers the system height plus 20 mm, converted to pixels.
    axis(ZoomScore)->setTotalX(0, (systemMm + 20) * PIX_PER_MM, ScrollZoomWidget::ConserveCenter);
}

void RecogView::adaptAxes()
{
    const RecogDoc* d = doc();
    int offset = 0, end = 0, length = 0;

    axis(ZoomTime)->getPixelValues(offset, end, length);
    // The time scale maps sample 0..numSamples onto pixels 0..length of the whole content;
    // scrollPix keeps the scroll offset.
    m_timeScale.scale.init(0, std::max(1, d->numSamples), 0, std::max(1, length));
    m_timeScale.scrollPix = offset;

    axis(ZoomPitch)->getPixelValues(offset, end, length);
    // The pitch scale runs downward: maxPitch + 0.5 at pixel 0 and minPitch - 0.5 at the bottom,
    // matching the row edges at pitch ± 0.5.
    m_pitchScale.scale.init(d->maxPitch + 0.5, d->minPitch - 0.5, 0, std::max(1, length));
    m_pitchScale.scrollPix = offset;

    const CWaveSpectrum* spec = d->spectra[0].get();
    double topFrq = 0;
    // The top frequency is the spectrum's maximum plus getFrq(1); without a spectrum or with fewer
    // than two frequencies it falls back to 1.0.
    if (spec && spec->getNumFrqs() > 1)
        topFrq = spec->getMaxFrq() + spec->getFrq(1);
    axis(ZoomFrq)->getPixelValues(offset, end, length);
    m_frqScale.scale.init(topFrq > 0 ? topFrq : 1.0, 0, 0, std::max(1, length));
    m_frqScale.scrollPix = offset;

    int top = 0, bottom = 0;
    axis(ZoomPitch)->getPixelContentArea(top, bottom);
    // The tempo scale keeps a margin of 20 % of the pitch content height, at most 80 px, at top
    // and bottom, and maps 300 at top2 down to 50 at bottom2. E.g. content 0..300 gives margin 60,
    // top2 60, bottom2 240; bottom2 stays at least top2 + 1 in tiny panes.
    const int margin = std::min(80, qRound(0.2 * (bottom - top)));
    const int top2 = top + margin;
    const int bottom2 = std::max(bottom - margin, top2 + 1);
    m_tempoScale.init(300, 50, top2, bottom2);
}

void RecogView::on_scrZUpdate()
{
    // The pixel scales are rebuilt first on every axis update, before adaptZoom and openOnTones
    // run.
    adaptAxes();
    adaptZoom();
    openOnTones();
}
