#pragma once
// Side-panel page with two display aids for placing beat markers: the music accents and the
// tempo curve. Both are view settings, not history steps. It shows only in the bar-line
// display mode.

#include "mrvHelper/RubricContentWidget.h"

#include "gui/recogView/RecogViewSettings.h"

class HelpField;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class Switch;
}

class BeatHelperWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit BeatHelperWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    MrvHelper::Switch* chkMusicAccents = nullptr;
    HelpField* hfMusicAccents = nullptr;
    MrvHelper::Switch* chkTempoCurve = nullptr;
    HelpField* hfTempoCurve = nullptr;

protected slots:
    void on_chkMusicAccents(bool bChecked);
    void on_chkTempoCurve(bool bChecked);

private:
    void setViewFlag(bool RecogViewSettings::*flag, bool on);

    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
};
