#pragma once
// The constants that painters, the style-sheet manager, the help manager and the settings owners
// share: the palette of named colours, the help names and the settings groups.
//
// Code uses the names, never the values, so the whole look changes in one place. Each unit that
// includes this header holds its own copies, built before main(); a copy is taken from a colour
// declared above it in the same unit, so no cross-unit initialisation order is involved.
// The colours the style sheet receives as template variables are listed in styleSheetColors().

#include "identity.h"
#include "gui/managers/paintTools.h"

#include <QColor>
#include <QString>

namespace guiConstantsDetail {
// "#rrggbb" opaque, or "#aarrggbb" with the alpha byte first.
inline QColor namedColor(const char* hex)
{
    QColor c;
    c.setNamedColor(QLatin1String(hex));
    return c;
}
} // namespace guiConstantsDetail

// ---- The program colour and its steps ---------------------------------------------------------
static const QColor COL_PRG = guiConstantsDetail::namedColor("#004d33");
static const QColor COL_PRG_TR1 = guiConstantsDetail::namedColor("#80004d33");
static const QColor COL_PRG_TR2 = guiConstantsDetail::namedColor("#c8004d33");
static const QColor COL_PRG_L1 = guiConstantsDetail::namedColor("#008757");
static const QColor COL_PRG_L2 = guiConstantsDetail::namedColor("#00ad6d");
static const QColor COL_PRG_L3 = guiConstantsDetail::namedColor("#9fd2c0");
static const QColor COL_PRG_L4 = guiConstantsDetail::namedColor("#d5ebe4");
static const QColor COL_PRG_D1 = guiConstantsDetail::namedColor("#002616");
static const QColor COL_BLUE = guiConstantsDetail::namedColor("#0058b0");

// ---- Greys ------------------------------------------------------------------------------------
static const QColor COL_GRAY0 = guiConstantsDetail::namedColor("#666666");
static const QColor COL_GRAY1 = guiConstantsDetail::namedColor("#909090");
static const QColor COL_GRAY2 = guiConstantsDetail::namedColor("#c0c0c0");
static const QColor COL_GRAY3 = guiConstantsDetail::namedColor("#d8d8d8");
static const QColor COL_GRAY4 = guiConstantsDetail::namedColor("#e8e8e8");
static const QColor COL_GRAY5 = guiConstantsDetail::namedColor("#eaeaea");
static const QColor COL_GRAY6 = guiConstantsDetail::namedColor("#f7f7f7");
static const QColor COL_GRAY2_TR = guiConstantsDetail::namedColor("#80c0c0c0");
static const QColor COL_WHITE_TR1 = guiConstantsDetail::namedColor("#64ffffff");
static const QColor COL_BLACK = guiConstantsDetail::namedColor("#222524");

// ---- Painted elements -------------------------------------------------------------------------
static const QColor COL_TONES_CLAV_BACKGR = guiConstantsDetail::namedColor("#e6e6e6");
static const QColor COL_TONES_CARPET = COL_PRG_L2;
static const QColor COL_TONES_ONSET_MARK = guiConstantsDetail::namedColor("#a0ff0000");
static const QColor COL_CLAV_LINE = COL_PRG;
static const QColor COL_CLAV_OVERLAY = guiConstantsDetail::namedColor("#90ffffff");
static const QColor COL_CLAV_KEY_MARK = COL_PRG_TR1;
static const QColor COL_CLAV_CMARKER = guiConstantsDetail::namedColor("#000000");
static const QColor COL_TONEPITCH_BACKGR = guiConstantsDetail::namedColor("#80d0d0d0");
static const QColor COL_TONES_BORDER = guiConstantsDetail::namedColor("#c0000000");
static const QColor COL_TONES_FILL = guiConstantsDetail::namedColor("#ffffffff");
static const QColor COL_CLAV_EDGE = COL_GRAY0;
static const QColor COL_SPECSCALE_BACKGR = COL_GRAY5;
static const QColor COL_SPECSCALE_LINE = COL_GRAY0;
static const QColor COL_PLAY_CURSOR = COL_PRG_L1;
static const QColor COL_TIMEELEMS_1 = COL_PRG_L1;
static const QColor COL_BARNUMBER_BACKGR = COL_BLUE;
static const QColor COL_BARNUMBER_TEXT = guiConstantsDetail::namedColor("#ffffff");
static const QColor COL_BEATELEMS_1 = COL_BLUE;
static const QColor COL_BEATELEMS_2 = guiConstantsDetail::namedColor("#a0000000");
static const QColor COL_TIMEELEMS_2 = guiConstantsDetail::namedColor("#a0000000");
static const QColor COL_TIMEELEMS_3 = guiConstantsDetail::namedColor("#20000000");
static const QColor COL_SCORE_PAPER = guiConstantsDetail::namedColor("#ffffff");
static const QColor COL_SCORESIG_PAPER = COL_GRAY5;
static const QColor COL_SCORESIG_LINE = COL_GRAY0;
static const QColor COL_SCORE_SELADJUST = guiConstantsDetail::namedColor("#24000000");
static const QColor COL_BEATW_BACKGR = guiConstantsDetail::namedColor("#ffffff");
static const QColor COL_BEATMARKER_LINE = COL_GRAY0;
static const QColor COL_BEATMARKER_FILL = COL_BLUE;
static const QColor COL_BEATMARKER_FILL2 = COL_GRAY5;
static const QColor COL_BEATELEMS_3 = guiConstantsDetail::namedColor("#a0000000");
static const QColor COL_BEATELEMS_4 = guiConstantsDetail::namedColor("#b000ad6d");
static const QColor COL_TEMPOSCALE_BACKGR = COL_GRAY5;
static const QColor COL_TEMPOSCALE_LINE = COL_GRAY0;
static const QColor COL_BEATELEMS_5 = COL_BLUE;
static const QColor COL_BEATELEMS_6 = COL_BLUE;
static const QColor COL_RHYTHMSCALE_BACKGR = guiConstantsDetail::namedColor("#e0ffffff");
static const QColor COL_RHYTHMSCALE_LINE = COL_GRAY0;
static const QColor COL_RHYTHMSCALE_2 = guiConstantsDetail::namedColor("#a0000000");
static const QColor COL_RHYTHMSCALE_3 = COL_BLACK;
static const QColor COL_RHYTHMSCALE_SHADE = guiConstantsDetail::namedColor("#20000000");
static const QColor COL_RECBEATS_LINE = COL_GRAY0;
static const QColor COL_RECBEATS_FILL = guiConstantsDetail::namedColor("#ffffff");
static const QColor COL_RECBEATS_FILL_CURR = COL_PRG;
static const QColor COL_RECBEATS_PEN = COL_GRAY0;
static const QColor COL_RECBEATS_PEN_CURR = guiConstantsDetail::namedColor("#ffffff");
static const QColor COL_UNDERZOOM_BACKR = COL_GRAY2;
static const QColor COL_UNDERZOOM_BORDER = COL_GRAY0;
static const QColor COL_HOVER = guiConstantsDetail::namedColor("#20000000");
static const QColor COL_SELECTION = guiConstantsDetail::namedColor("#f0ffc600");
static const QColor COL_HELP_FIEDLS = guiConstantsDetail::namedColor("#eff7ff");
static const QColor COL_OK_BACKGR = guiConstantsDetail::namedColor("#c8ffc8");
static const QColor COL_ERROR_BACKGR = guiConstantsDetail::namedColor("#ffc8c8");
static const QColor COL_HOVER_DIFF = guiConstantsDetail::namedColor("#38ff0000");
static const QColor COL_WARNING_BACKGR = guiConstantsDetail::namedColor("#fffa66");
static const QColor COL_WARNING_TEXT = guiConstantsDetail::namedColor("#eb4655");

// ---- Help -------------------------------------------------------------------------------------
// The help viewer program, run from "<name>.app/Contents/MacOS" in the help-viewer folder.
static const QString HELP_EXE_NAME = QStringLiteral("RuZaRizidu");
// A manual page in the help collection: %1 the build variant, %2 the GUI language. The host part
// is the collection's namespace and must match the shipped collection.
static const QString HELP_URL_PATTERN = QStringLiteral("qthelp://example.morvane-software.mrvSonarium-%1-%2/doc/mrvSonarium-%1-%2.html");
// The help viewer's cache folder, relative to its data location.
static const QString HELP_CACHE_DIR = ORG_NAME + QStringLiteral("/") + PRG_NAME + QStringLiteral(" ")
                                      + QString::number(PRG_MAJOR_VERSION.toInt()) + QStringLiteral("/doc");

// ---- Settings groups --------------------------------------------------------------------------
static const QString SETTINGS_GUI = QStringLiteral("gui");
static const QString SETTINGS_GUI_DOC_MANAGER = SETTINGS_GUI + QStringLiteral("/guiDocManager");
static const QString SETTINGS_MAIN_WINDOW = SETTINGS_GUI + QStringLiteral("/mainWindow");
static const QString SETTINGS_VOICE_WIDGET = SETTINGS_GUI + QStringLiteral("/voiceWidget");
static const QString SETTINGS_MAIN_WIDGET_LIGHT = SETTINGS_GUI + QStringLiteral("/mainWidgetLight");
static const QString SETTINGS_DIALOGS = SETTINGS_GUI + QStringLiteral("/dialogs");
